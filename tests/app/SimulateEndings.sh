#!/bin/sh
# Runs `railbook simulate` from "Ending2" with a script of two taps (one after the praise,
# one after the epilogue's final line), then checks the event log tells the closing scenes
# in order: the parade with its panels rolls off and leads to the epilogue, whose lines
# show, and the last tap goes back to the title.
# Usage: SimulateEndings.sh RAILBOOK SCRIPT WORKDIR
set -eu
railbook=$1
script=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
"$railbook" simulate --scene Ending2 --script "$script" \
  --log "$work/log.jsonl" --data-dir "$work/data" 2>"$work/stderr.txt"

sh "$(dirname "$0")/ExpectInOrder.sh" "$work/log.jsonl" \
  '"type":"scene_load","scene":"Ending2"' \
  '"type":"scene_load","scene":"Ending"' \
  '"type":"panel_attach","panel":"Panel1","car":"Parade_03","index":3' \
  '"type":"analytics","event":"BeginEnding"' \
  '"type":"parade_start","cars":18' \
  '"type":"parade_end"' \
  '"type":"scene_load","scene":"Epilogue"' \
  '"type":"epilogue_line","object":"Lines","id":"Epilogue01"' \
  '"type":"epilogue_line","object":"Final","id":"Epilogue04"' \
  '"type":"scene_request","scene":"Title"' \
  '"type":"scene_load","scene":"Title"'
grep -q '"type":"final","frames":1650,"scene":"Title"' "$work/log.jsonl" ||
  { echo "the run did not end on the title"; exit 1; }
echo "simulate played Ending2, Ending and Epilogue and went back to Title"
