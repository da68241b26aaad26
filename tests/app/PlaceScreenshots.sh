#!/bin/sh
# Runs scripts/place-screenshots small into a folder of its own and checks it drew one
# picture per story, no two the same.
# Usage: PlaceScreenshots.sh SOURCE_DIR RAILBOOK WORKDIR
set -eu
source=$1
railbook=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
bash "$source/scripts/place-screenshots" --railbook "$railbook" --out "$work" \
  --size 160x90 --frame 45
for story in 0 1 2 3 4 5 6 7 8 9; do
  test -s "$work/place-$story.png" || { echo "no picture of story $story"; exit 1; }
done
for a in 0 1 2 3 4 5 6 7 8 9; do
  for b in 0 1 2 3 4 5 6 7 8 9; do
    if [ "$a" -lt "$b" ] && cmp -s "$work/place-$a.png" "$work/place-$b.png"; then
      echo "stories $a and $b drew the same picture"
      exit 1
    fi
  done
done
echo "one picture per story, ten different ones"
