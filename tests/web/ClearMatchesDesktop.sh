#!/bin/sh
# The browser build against the desktop one, on the first stage's clear:
#  1. the clear script under node gives the desktop's event log byte for byte;
#  2. the recording the browser build writes (its own gzip) replays on the desktop and
#     under node to one and the same log, which clears the stage.
# Usage: ClearMatchesDesktop.sh RAILBOOK RAILBOOK_SIMULATE_JS SCRIPT WORKDIR
set -eu
railbook=$1
simulate_js=$2
script=$3
work=$4
rm -rf "$work"
mkdir -p "$work"
run="--scene 000001_Puzzle --frames 400"

same() {
  if ! cmp -s "$1" "$2"; then
    echo "web: $3: the logs differ"
    diff "$1" "$2" | head -20
    exit 1
  fi
}

# shellcheck disable=SC2086 # $run is word-split on purpose
"$railbook" simulate $run --script "$script" --trace-cars --log "$work/desktop.jsonl" >/dev/null
# shellcheck disable=SC2086
node "$simulate_js" $run --script "$script" --trace-cars --log "$work/web.jsonl" >/dev/null
same "$work/desktop.jsonl" "$work/web.jsonl" "the clear script"

# shellcheck disable=SC2086
node "$simulate_js" $run --script "$script" --data-dir "$work/data" --log "$work/kept.jsonl" >/dev/null
recording="$work/data/Replay000001.dat"
test -s "$recording" || { echo "web: no recording of stage 1 kept"; exit 1; }
# shellcheck disable=SC2086
"$railbook" simulate $run --recording "$recording" --log "$work/desktop-replay.jsonl" >/dev/null
# shellcheck disable=SC2086
node "$simulate_js" $run --recording "$recording" --log "$work/web-replay.jsonl" >/dev/null
same "$work/desktop-replay.jsonl" "$work/web-replay.jsonl" "the browser's recording"
grep -q '"type":"clear","stage":1' "$work/desktop-replay.jsonl" ||
  { echo "web: the browser's recording does not clear stage 1 on the desktop"; exit 1; }

echo "web: the browser build clears 000001_Puzzle as the desktop does, byte for byte"
echo "2 passed, 0 failed"
