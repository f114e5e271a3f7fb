#!/usr/bin/env bash
# Runs fuzz targets of a fuzz build, each for SECONDS, up to JOBS at a time
# (XY4140_FUZZ_JOBS, default four).
#   fuzz/run.sh BUILD_DIR SECONDS [TARGET...]     (default: every fuzz_* built)
# Each target grows its corpus in BUILD_DIR/fuzz-work/TARGET/corpus, seeded
# from fuzz/seeds/ (and tests/data/, examples/ for the drawing targets) and
# its regressions; its log is fuzz-0.log there. What a run finds lands in
# BUILD_DIR/fuzz-work/TARGET/ as crash-*, timeout-*, oom-* or leak-* files,
# and the script then ends with status 1 and names each one. Findings of an
# earlier run are moved to BUILD_DIR/fuzz-work/TARGET/earlier/ first, so
# that they are kept but a new run is judged by its own.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
build="$(cd "$1" && pwd)"
seconds="$2"
shift 2
jobs="${XY4140_FUZZ_JOBS:-4}"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for binary in "$build"/fuzz/fuzz_*; do targets+=("$(basename "$binary")"); done
fi

seeds_of() {
  case "$1" in
    fuzz_reader|fuzz_drawing)
      echo "$here/seeds/drawing"
      for dir in "$root/tests/data" "$root/examples"; do [ -d "$dir" ] && echo "$dir"; done ;;
    *) echo "$here/seeds/${1#fuzz_}" ;;
  esac
}

findings_in() {
  find "$1" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'timeout-*' -o -name 'oom-*' -o -name 'leak-*' \)
}

run_one() {
  local target="$1" work="$build/fuzz-work/$1"
  mkdir -p "$work/corpus"
  local earlier
  earlier="$(findings_in "$work")"
  if [ -n "$earlier" ]; then
    mkdir -p "$work/earlier"
    echo "$earlier" | xargs -r mv -t "$work/earlier"
  fi
  local seed
  for seed in $(seeds_of "$target"); do
    [ -d "$seed" ] && find "$seed" -maxdepth 1 -type f -exec cp -n {} "$work/corpus/" \; || true
  done
  [ -d "$here/regressions/$target" ] && cp -n "$here/regressions/$target"/* "$work/corpus/" 2>/dev/null || true
  cd "$work"
  "$build/fuzz/$target" -max_total_time="$seconds" -jobs=1 -timeout=20 -max_len=16384 \
    -rss_limit_mb=4096 -artifact_prefix="$work/" corpus >/dev/null 2>&1 || true
  echo "$target: $(grep -E '^#[0-9]+.*(DONE|pulse|NEW)' fuzz-0.log | tail -1)"
  local found
  found="$(findings_in "$work")"
  if [ -n "$found" ]; then
    echo "$found" | sed "s|^|$target: FOUND |"
    return 1
  fi
  echo "$target: nothing found"
}

running=0
failed=0
for target in "${targets[@]}"; do
  run_one "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
if [ "$failed" -ne 0 ]; then
  echo "fuzzing found inputs that fail (above): keep each, once mended, under fuzz/regressions/TARGET/" >&2
  exit 1
fi
