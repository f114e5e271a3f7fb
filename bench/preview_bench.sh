#!/usr/bin/env bash
# The preview and the summary-only run side by side with an earlier build
# and hp2xx, in one run, at three sizes of bench/make_large_drawing.py:
#   --scale 1 (about 330 k segments), 3 (1 M) and 15 (5 M).
# For each: median wall seconds of RUNS alternating runs and the peak
# memory of
#   - this build:     --batch --pace none --svg (the preview)
#   - the baseline:   the same
#   - hp2xx -m svg
#   - this build and the baseline without --svg (the summary only),
#   - bench/naive_converter of this build, when built: the same drawing
#     read with none of the plotter's rules, as SVG and counted only,
# then the speed-ups against the baseline and the ratio to hp2xx.
#
#   bench/preview_bench.sh BUILD_DIR BASELINE_BUILD_DIR [RUNS] [SCALES]
#
# The baseline is a build of an earlier commit in a folder of its own:
#   git -C /work/baseline worktree add /tmp/before c53b97f   (or any checkout)
#   cmake -S /tmp/before -B /tmp/before-build -G Ninja && cmake --build /tmp/before-build --target xy4140
# Needs hp2xx (Debian: apt-get install hp2xx), python3 and GNU time.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?give the build folder}
baseline=${2:?give the baseline build folder}
runs=${3:-5}
scales=${4:-"1 3 15"}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for tool in hp2xx python3 /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "preview_bench: $tool is missing" >&2; exit 1; }
done
for dir in "$build" "$baseline"; do
  [ -x "$dir/xy4140" ] || { echo "preview_bench: no xy4140 in $dir" >&2; exit 1; }
done

. bench/measure.sh
naive="$build/bench/naive_converter"

echo "| segments | run | wall s | peak MB | SVG MB | against the baseline | ratio to hp2xx |"
echo "|---|---|---|---|---|---|---|"
for scale in $scales; do
  drawing="$work/large-$scale.hpg"
  python3 bench/make_large_drawing.py --scale "$scale" >"$drawing"
  segments=$(tr -cd ',' <"$drawing" | wc -c)
  for name in ours before hp2xx ours_summary before_summary naive naive_summary; do : >"$work/$name"; done
  for _ in $(seq "$runs"); do
    measure "$build/xy4140" --batch --pace none --svg "$work/ours.svg" "$drawing" >>"$work/ours"
    measure "$baseline/xy4140" --batch --pace none --svg "$work/before.svg" "$drawing" >>"$work/before"
    measure hp2xx -q -m svg -f "$work/hp2xx.svg" "$drawing" >>"$work/hp2xx"
    measure "$build/xy4140" --batch --pace none "$drawing" >>"$work/ours_summary"
    measure "$baseline/xy4140" --batch --pace none "$drawing" >>"$work/before_summary"
    if [ -x "$naive" ]; then
      measure "$naive" "$drawing" "$work/naive.svg" >>"$work/naive"
      measure "$naive" "$drawing" >>"$work/naive_summary"
    fi
  done
  if ! cmp -s <("$build/xy4140" --batch --pace none "$drawing") \
              <("$baseline/xy4140" --batch --pace none "$drawing"); then
    echo "preview_bench: the summaries differ at scale $scale" >&2
  fi
  h=$(seconds_of "$work/hp2xx")
  row() {  # label, measures, baseline measures, SVG
    local t b size="-"
    t=$(seconds_of "$work/$2")
    b=$([ -n "$3" ] && seconds_of "$work/$3" || echo "")
    [ -n "$4" ] && size=$(awk -v s="$(wc -c <"$4")" 'BEGIN { printf "%.1f", s / 1048576 }')
    awk -v seg="$segments" -v label="$1" -v t="$t" -v b="$b" -v h="$h" -v m="$(megabytes_of "$work/$2")" \
        -v size="$size" 'BEGIN {
      against = b == "" ? "-" : sprintf("%.2fx faster", b / t)
      printf "| %d | %s | %.3f | %s | %s | %s | %.3f |\n", seg, label, t, m, size, against, t / h }'
  }
  row "xy4140 --svg" ours before "$work/ours.svg"
  row "baseline --svg" before "" "$work/before.svg"
  row "hp2xx -m svg" hp2xx "" "$work/hp2xx.svg"
  row "xy4140, summary only" ours_summary before_summary ""
  row "baseline, summary only" before_summary "" ""
  if [ -x "$naive" ]; then
    row "naive converter, SVG" naive before "$work/naive.svg"
    row "naive converter, counted only" naive_summary before_summary ""
  fi
done
