#!/usr/bin/env bash
# The plan through the whole program at a million strokes: the drawings of
# bench/plan_drawings.h written as HP-GL (write_plan_drawing), each drawn
# with `--batch --pace none --dialect hpgl` in the file's order and with
# --optimize, RUNS times alternating; the median wall time and the peak
# resident memory of each (GNU time). The goal: the plan within twice the
# file order's time plus 2 s, and within 400 MB.
#
#   bench/plan_program.sh [BUILD_DIR [STROKES [RUNS]]]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
strokes=${2:-1000000}
runs=${3:-5}
[ -x "$build/bench/write_plan_drawing" ] || { echo "plan_program: build $build first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for kind in lettering scattered; do
  drawing="$work/$kind.hpgl"
  "$build/bench/write_plan_drawing" "$strokes" "$kind" >"$drawing"
  echo "$kind: $strokes strokes, $(du -m "$drawing" | cut -f1) MB of HP-GL"
  for i in $(seq "$runs"); do
    for order in file plan; do
      options=()
      [ "$order" = plan ] && options=(--optimize)
      /usr/bin/time -f "%e %M" -o "$work/time" \
        "$build/xy4140" --batch --pace none --dialect hpgl "${options[@]}" "$drawing" >"$work/$order.summary"
      read -r seconds kilobytes <"$work/time"
      echo "$seconds" >>"$work/$kind.$order.seconds"
      echo "$kilobytes" >>"$work/$kind.$order.kilobytes"
    done
  done
  for order in file plan; do
    printf '  %-5s %6.2f s (median of %d), peak %6.1f MB\n' "$order" \
      "$(median <"$work/$kind.$order.seconds")" "$runs" \
      "$(sort -n "$work/$kind.$order.kilobytes" | tail -1 | awk '{ print $1 / 1024 }')"
  done
  grep -E "^(plotting time|pen changes|pen-up travel)" "$work/plan.summary" | sed 's/^/  /'
done
