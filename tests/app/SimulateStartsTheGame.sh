#!/bin/sh
# Runs `railbook simulate` from the splash on a fresh data directory, as a first start:
# the terms must be accepted before the title, whose tap leads into the prologue. Then a
# second start on the same directory (no terms, the title loaded behind the splash, into
# the prologue again as no stage was finished), a finished stage, and a third start whose
# tap leads to the picture book. Scenes that are not built yet are asked for all the same.
# Usage: SimulateStartsTheGame.sh RAILBOOK FIRST_SCRIPT LATER_SCRIPT CLEAR_SCRIPT WORKDIR
set -eu
railbook=$1
first=$2
later=$3
clear=$4
work=$5
rm -rf "$work"
mkdir -p "$work"
data="$work/data"

# Each pattern must appear on a later line of the log than the one before.
in_order() {
  file=$1
  shift
  printf '%s\n' "$@" | awk -v file="$file" '
    { want[++n] = $0 }
    END {
      i = 1
      while (i <= n && (getline line < file) > 0) if (index(line, want[i])) i++
      if (i <= n) { print file ": missing, or out of order: " want[i]; exit 1 }
    }'
}
absent() {
  if grep -q "$2" "$1"; then echo "$1: should not hold $2"; exit 1; fi
}

"$railbook" simulate --script "$first" --data-dir "$data" --log "$work/first.jsonl"
in_order "$work/first.jsonl" \
  '"type":"splash_show"' \
  '"type":"splash_end","by":"tap"' \
  '"type":"scene_request","scene":"TitleUI_TermsOfService"' \
  '"type":"terms_show","agreed":false' \
  '"type":"scene_load","scene":"TitleUI_TermsOfService"' \
  '"type":"terms_accept"' \
  '"type":"pref","op":"set","key":"Agreement","value":1' \
  '"type":"scene_unload","scene":"TitleUI_TermsOfService"' \
  '"type":"scene_request","scene":"Title","mode":"single"' \
  '"type":"scene_load","scene":"Title"' \
  '"type":"title_tap","next":"000000_Story"' \
  '"type":"scene_request","scene":"000000_Story","mode":"single"'
absent "$work/first.jsonl" '"scene":"MainMenu"'

"$railbook" simulate --script "$later" --data-dir "$data" --log "$work/second.jsonl"
in_order "$work/second.jsonl" \
  '"type":"scene_request","scene":"Title","mode":"single"' \
  '"type":"splash_end","by":"time"' \
  '"type":"scene_load","scene":"Title"' \
  '"type":"title_tap","next":"000000_Story"' \
  '"type":"scene_request","scene":"000000_Story"'
absent "$work/second.jsonl" 'TitleUI_TermsOfService'

"$railbook" simulate --scene 000001_Puzzle --frames 400 --script "$clear" --data-dir "$data" \
  --log "$work/stage.jsonl"
in_order "$work/stage.jsonl" '"key":"LastStage","value":1'

"$railbook" simulate --script "$later" --data-dir "$data" --log "$work/third.jsonl"
in_order "$work/third.jsonl" \
  '"type":"splash_end","by":"time"' \
  '"type":"scene_load","scene":"Title"' \
  '"type":"title_tap","next":"MainMenu"' \
  '"type":"scene_request","scene":"MainMenu","mode":"single"'
absent "$work/third.jsonl" 'TitleUI_TermsOfService'
echo "simulate started the game: terms, title and prologue first; the picture book after a stage"
