#!/usr/bin/env bash
# Builds the fuzz targets with the "fuzz" preset and runs each of them in turn.
#   tests/fuzz/run.sh [seconds per target] [build-dir] [extra libFuzzer options...]
# New inputs collect in <build-dir>/tests/fuzz/corpus/<target>, crashes in .../findings.
# Exits non-zero as soon as a target finds a crash, a leak or a timeout.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-60}
build_dir=${2:-$source_dir/build/fuzz}
shift $(($# < 2 ? $# : 2))

cmake --preset fuzz -S "$source_dir" -B "$build_dir" > /dev/null
cmake --build "$build_dir" --target fuzz_targets

fuzz_dir=$build_dir/tests/fuzz
mkdir -p "$fuzz_dir/findings"
while read -r target; do
  [ -n "$target" ] || continue
  echo "fuzz: $target for ${seconds} s"
  mkdir -p "$fuzz_dir/corpus/$target"
  # The first directory receives new inputs; the seeds stay as they are.
  "$fuzz_dir/$target" \
    -max_total_time="$seconds" -max_len=16384 -malloc_limit_mb=64 -timeout=10 \
    -artifact_prefix="$fuzz_dir/findings/$target-" -print_final_stats=1 "$@" \
    "$fuzz_dir/corpus/$target" "$fuzz_dir/seeds/$target"
done < "$fuzz_dir/targets.txt"
