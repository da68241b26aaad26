#!/bin/sh
# Runs `railbook simulate` on the first stage with a script that drags the engine into its
# car, then checks the event log tells the story in order: the drag, the coupling, the clear,
# the saved progress, the celebration window and the next stage.
# Usage: SimulateClearsAStage.sh RAILBOOK SCRIPT WORKDIR
set -eu
railbook=$1
script=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
"$railbook" simulate --scene 000001_Puzzle --frames 400 --script "$script" \
  --log "$work/log.jsonl" --data-dir "$work/data"

sh "$(dirname "$0")/ExpectInOrder.sh" "$work/log.jsonl" \
  '"type":"car_state","car":"TrainRed_1","from":"Neutral","to":"Advance"' \
  '"type":"couple","car":"TrainRed_1","with":"TrainRed_2"' \
  '"type":"clear","stage":1' \
  '"key":"ClearNormal000001","value":1' \
  '"type":"scene_load","scene":"StageUI_Clear1"' \
  '"type":"scene_load","scene":"000002_Puzzle"'
test -s "$work/data/Replay000001.dat" || { echo "no recording of stage 1 kept"; exit 1; }
echo "simulate cleared 000001_Puzzle and moved on to 000002_Puzzle"
