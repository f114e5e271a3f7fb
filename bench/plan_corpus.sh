#!/usr/bin/env bash
# The plan's saving on the real drawings of tests/data/hpgl, through the
# program's drawing run (bench/plan_corpus.cpp): the file's order, plain
# nearest next and the plan. Then the program itself on each drawing, in
# the file's order and with --optimize: its summary's plotting time, which
# the table's must match to the second.
#
#   bench/plan_corpus.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[ -x "$build/bench/plan_corpus" ] || { echo "plan_corpus: build $build first" >&2; exit 1; }
"$build/bench/plan_corpus" tests/data/hpgl/*.hpgl
echo
echo "| drawing | the program's summary: plotting time in the file's order / with --optimize |"
echo "|---|---|"
for drawing in tests/data/hpgl/*.hpgl; do
  file=$("$build/xy4140" --batch --pace none --dialect hpgl "$drawing" | sed -n 's/^plotting time: //p')
  plan=$("$build/xy4140" --batch --pace none --dialect hpgl --optimize "$drawing" | sed -n 's/^plotting time: //p')
  echo "| $(basename "$drawing" .hpgl) | $file / $plan |"
done
