# The measuring of the benchmark scripts, sourced by them: $work is their
# scratch folder.

# Wall seconds (to the millisecond: GNU time gives hundredths only) and
# peak kilobytes of one run of a command.
measure() {
  local start=$EPOCHREALTIME
  /usr/bin/time -f "%M" -o "$work/time" "$@" >/dev/null 2>&1
  local end=$EPOCHREALTIME
  awk -v start="$start" -v end="$end" -v memory="$(cat "$work/time")" \
    'BEGIN { printf "%.3f %s\n", end - start, memory }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# Median seconds and peak megabytes (one decimal) of a file of measures.
seconds_of() { cut -d' ' -f1 "$1" | median; }
megabytes_of() { cut -d' ' -f2 "$1" | sort -g | tail -1 | awk '{ printf "%.1f", $1 / 1024 }'; }
