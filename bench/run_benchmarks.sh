#!/usr/bin/env bash
# The benchmarks side by side in one run, for README.md:
#   1. the preview (--batch --pace none --svg) against hp2xx -m svg on the
#      same large drawing (bench/make_large_drawing.py): median wall time of
#      several alternating runs, their ratio, and both peak memories;
#   2. pulses per second at --pace none (bench/pulses_bench);
#   3. pulse timing at --pace real on the real clock (bench/pulse_timing_bench,
#      about 12 s of busy-waiting).
#
#   bench/run_benchmarks.sh [BUILD_DIR] [RUNS]
#
# Needs hp2xx (Debian: apt-get install hp2xx), python3 and GNU time
# (/usr/bin/time). Run it on a quiet machine: the timing figures show every
# interruption of the busy-waiting.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for tool in hp2xx python3 /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "run_benchmarks: $tool is missing" >&2; exit 1; }
done
[ -x "$build/xy4140" ] || { echo "run_benchmarks: build $build first" >&2; exit 1; }

python3 bench/make_large_drawing.py >"$work/large.hpg"

# Wall seconds and peak kilobytes of one run of a command.
measure() {
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>&1
  cat "$work/time"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

: >"$work/ours" ; : >"$work/theirs"
for _ in $(seq "$runs"); do
  measure "$build/xy4140" --batch --pace none --svg "$work/preview.svg" "$work/large.hpg" >>"$work/ours"
  measure hp2xx -q -m svg -f "$work/hp2xx.svg" "$work/large.hpg" >>"$work/theirs"
done
ours_time=$(cut -d' ' -f1 "$work/ours" | median)
theirs_time=$(cut -d' ' -f1 "$work/theirs" | median)
ours_memory=$(cut -d' ' -f2 "$work/ours" | sort -g | tail -1)
theirs_memory=$(cut -d' ' -f2 "$work/theirs" | sort -g | tail -1)
summary=$("$build/xy4140" --batch --pace none "$work/large.hpg")

echo "## Preview against hp2xx ($runs runs each, medians)"
echo
echo "drawing: bench/make_large_drawing.py, $(wc -c <"$work/large.hpg") bytes,"
echo "$(echo "$summary" | grep -E '^(commands|pulses|plotting time):' | paste -sd ';' | sed 's/;/; /g')"
echo
echo "| | wall time | peak memory |"
echo "|---|---|---|"
echo "| xy4140 --batch --pace none --svg | ${ours_time} s | $((ours_memory / 1024)) MB |"
echo "| hp2xx -m svg | ${theirs_time} s | $((theirs_memory / 1024)) MB |"
awk -v a="$ours_time" -v b="$theirs_time" 'BEGIN { printf "\nratio (xy4140 / hp2xx): %.2f\n\n", a / b }'

echo "## Pulses per second at --pace none"
echo
"$build/bench/pulses_bench" --benchmark_min_time=1 2>/dev/null |
  awk '/^BM_/ { for (i = 1; i <= NF; ++i) if ($i ~ /^pulses_per_second=/) { split($i, v, "="); print "- " $1 ": " v[2] } }'
echo

echo "## Pulse timing at --pace real (microseconds)"
echo
"$build/bench/pulse_timing_bench" 2>/dev/null |
  awk '/^BM_/ { print "- " $1 ":"; for (i = 1; i <= NF; ++i) if ($i ~ /=/) { split($i, v, "="); print "  - " v[1] ": " v[2] } }'
