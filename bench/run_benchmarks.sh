#!/usr/bin/env bash
# The benchmarks side by side in one run, for docs/dev/benchmarks.md:
#   1. the preview (--batch --pace none --svg) against hp2xx -m svg on the
#      same large drawing (bench/make_large_drawing.py): median wall time of
#      several alternating runs, their ratio, and both peak memories;
#   2. pulses per second at --pace none (bench/pulses_bench);
#   3. pulse timing at --pace real on the real clock (bench/pulse_timing_bench,
#      about 2 minutes: the sleeping waits against the busy wait, in turn).
#
#   bench/run_benchmarks.sh [BUILD_DIR] [RUNS] [BASELINE_BUILD_DIR]
#
# With BASELINE_BUILD_DIR (a build of an earlier version), its program and
# its pulses benchmark are measured in the same run, alternating with the
# others, and shown beside them.
#
# Needs hp2xx (Debian: apt-get install hp2xx), python3 and GNU time
# (/usr/bin/time). Run it on a quiet machine: the timing figures show every
# interruption of the busy-waiting.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-7}
baseline=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for tool in hp2xx python3 /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "run_benchmarks: $tool is missing" >&2; exit 1; }
done
[ -x "$build/xy4140" ] || { echo "run_benchmarks: build $build first" >&2; exit 1; }
if [ -n "$baseline" ] && [ ! -x "$baseline/xy4140" ]; then
  echo "run_benchmarks: no xy4140 in the baseline $baseline" >&2
  exit 1
fi

python3 bench/make_large_drawing.py >"$work/large.hpg"

. bench/measure.sh

: >"$work/ours" ; : >"$work/theirs" ; : >"$work/before"
for _ in $(seq "$runs"); do
  measure "$build/xy4140" --batch --pace none --svg "$work/preview.svg" "$work/large.hpg" >>"$work/ours"
  measure hp2xx -q -m svg -f "$work/hp2xx.svg" "$work/large.hpg" >>"$work/theirs"
  if [ -n "$baseline" ]; then
    measure "$baseline/xy4140" --batch --pace none --svg "$work/before.svg" "$work/large.hpg" >>"$work/before"
  fi
done
ours_time=$(seconds_of "$work/ours")
theirs_time=$(seconds_of "$work/theirs")
summary=$("$build/xy4140" --batch --pace none "$work/large.hpg")

echo "## Preview against hp2xx ($runs runs each, medians)"
echo
echo "drawing: bench/make_large_drawing.py, $(wc -c <"$work/large.hpg") bytes,"
echo "$(echo "$summary" | grep -E '^(commands|pulses|plotting time):' | paste -sd ';' | sed 's/;/; /g')"
echo
echo "| | wall time | peak memory | ratio to hp2xx | SVG size |"
echo "|---|---|---|---|---|"
row() {  # name, measures, SVG
  awk -v name="$1" -v t="$(seconds_of "$2")" -v m="$(megabytes_of "$2")" -v h="$theirs_time" \
      -v size="$(wc -c <"$3")" \
      'BEGIN { printf "| %s | %s s | %s MB | %.2f | %.1f MB |\n", name, t, m, t / h, size / 1e6 }'
}
[ -n "$baseline" ] && row "xy4140 --batch --pace none --svg, baseline" "$work/before" "$work/before.svg"
row "xy4140 --batch --pace none --svg" "$work/ours" "$work/preview.svg"
row "hp2xx -m svg" "$work/theirs" "$work/hp2xx.svg"
awk -v a="$ours_time" -v b="$theirs_time" 'BEGIN { printf "\nratio (xy4140 / hp2xx): %.2f\n\n", a / b }'

echo "## Pulses per second at --pace none"
echo
pulses() {  # label, benchmark program
  "$2" --benchmark_min_time=1 2>/dev/null |
    awk -v label="$1" '/^BM_/ { line = "- " $1 label ":"
      for (i = 1; i <= NF; ++i) if ($i ~ /_per_second=/) { split($i, v, "="); line = line " " v[1] " " v[2] }
      print line }'
}
[ -n "$baseline" ] && [ -x "$baseline/bench/pulses_bench" ] && pulses " (baseline)" "$baseline/bench/pulses_bench"
pulses "" "$build/bench/pulses_bench"
echo

echo "## Pulse timing at --pace real (microseconds)"
echo
"$build/bench/pulse_timing_bench" 2>/dev/null |
  awk '/^BM_/ { print "- " $1 ":"; for (i = 1; i <= NF; ++i) if ($i ~ /=/) { split($i, v, "="); print "  - " v[1] ": " v[2] } }'
