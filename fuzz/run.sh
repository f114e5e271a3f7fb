#!/usr/bin/env bash
# Runs fuzz targets of a fuzz build, each for SECONDS, up to four at a time.
#   fuzz/run.sh BUILD_DIR SECONDS [TARGET...]     (default: every fuzz_* built)
# Each target grows its corpus in BUILD_DIR/fuzz-work/TARGET/corpus, seeded
# from fuzz/seeds/ (and tests/data/, examples/ for the drawing targets);
# what it finds lands in BUILD_DIR/fuzz-work/TARGET/ as crash-*, timeout-*
# or oom-* files, and its log in fuzz-0.log there.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
build="$(cd "$1" && pwd)"
seconds="$2"
shift 2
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

run_one() {
  local target="$1" work="$build/fuzz-work/$1"
  mkdir -p "$work/corpus"
  local seed
  for seed in $(seeds_of "$target"); do
    [ -d "$seed" ] && find "$seed" -maxdepth 1 -type f -exec cp -n {} "$work/corpus/" \; || true
  done
  [ -d "$here/regressions/$target" ] && cp -n "$here/regressions/$target"/* "$work/corpus/" 2>/dev/null || true
  cd "$work"
  "$build/fuzz/$target" -max_total_time="$seconds" -jobs=1 -timeout=20 -max_len=16384 \
    -rss_limit_mb=4096 -artifact_prefix="$work/" corpus >/dev/null 2>&1 || true
  echo "$target: $(grep -E '^#[0-9]+.*(DONE|pulse|NEW)' fuzz-0.log | tail -1)"
  ls "$work" | grep -E '^(crash|timeout|oom|leak|slow-unit)-' || echo "$target: nothing found"
}

running=0
for target in "${targets[@]}"; do
  run_one "$target" &
  running=$((running + 1))
  if [ "$running" -ge 4 ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait
