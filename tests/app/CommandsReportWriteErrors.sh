#!/bin/sh
# The verbs fail with exit code 1 and one line when what they print cannot be written: a
# full device, a reader that goes away. A failed write is never a success summary.
# Usage: CommandsReportWriteErrors.sh RAILBOOK WORKDIR
set -u
railbook=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
failed=0

# NAME EXIT-CODE STDERR-FILE EXPECTED-LINE
check() {
  if [ "$2" != 1 ]; then
    echo "$1: exit code $2, expected 1"
    failed=1
  fi
  if [ "$(cat "$3")" != "$4" ] || [ "$(wc -l < "$3")" != 1 ]; then
    echo "$1: stderr was:"
    cat "$3"
    echo "$1: expected the one line: $4"
    failed=1
  fi
}

"$railbook" simulate --scene Demo --frames 2 > /dev/full 2> "$work/full.err"
check "event log on a full stdout" $? "$work/full.err" \
  "railbook simulate: cannot write the event log to stdout: No space left on device"

# The reader never reads and goes away; the log is far longer than a pipe holds.
{
  "$railbook" simulate --scene Demo --frames 6000 --trace-cars 2> "$work/pipe.err"
  echo $? > "$work/pipe.code"
} | true
check "event log into a closed pipe" "$(cat "$work/pipe.code")" "$work/pipe.err" \
  "railbook simulate: cannot write the event log to stdout: Broken pipe"

"$railbook" simulate --scene Demo --frames 2 --log /dev/full > "$work/log.out" 2> "$work/log.err"
check "event log file on a full device" $? "$work/log.err" \
  "railbook simulate: cannot write the event log to /dev/full: No space left on device"
if [ -s "$work/log.out" ]; then
  echo "a failed log still printed a summary:"
  cat "$work/log.out"
  failed=1
fi

# A recording to describe: the first stage records from its first frame.
"$railbook" simulate --scene 000001_Puzzle --frames 5 --data-dir "$work/data" \
  --log "$work/record.jsonl" > /dev/null || exit 1
for verb in info export; do
  "$railbook" replay "$verb" "$work/data/Replay000001.dat" > /dev/full 2> "$work/replay.err"
  check "replay $verb on a full stdout" $? "$work/replay.err" \
    "railbook replay: cannot write to stdout: No space left on device"
done

[ "$failed" = 0 ] && echo "every write error failed its verb in one line"
exit "$failed"
