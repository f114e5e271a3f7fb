#!/usr/bin/env bash
# The plan's estimated saving on the real drawings of tests/data/hpgl:
# each drawn with --dialect hpgl into an SVG preview, whose strokes
# bench/plan_corpus then orders as the file does, nearest next and by the
# plan (an estimate: see plan_corpus.cpp).
#
#   bench/plan_corpus.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[ -x "$build/bench/plan_corpus" ] || { echo "plan_corpus: build $build first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

previews=()
for drawing in tests/data/hpgl/*.hpgl; do
  name=$(basename "$drawing" .hpgl)
  "$build/xy4140" --batch --pace none --dialect hpgl --svg "$work/$name.svg" "$drawing" >"$work/$name.summary"
  previews+=("$name=$work/$name.svg,$work/$name.summary")
done
"$build/bench/plan_corpus" "${previews[@]}"
