#!/usr/bin/env bash
# Builds the fuzz targets with the "fuzz" preset and runs the replay reader fuzzer.
#   tests/fuzz/run.sh [seconds] [build-dir] [extra libFuzzer options...]
# New inputs collect in <build-dir>/tests/fuzz/corpus/replay, crashes in .../findings.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-60}
build_dir=${2:-$source_dir/build/fuzz}
shift $(($# < 2 ? $# : 2))

cmake --preset fuzz -S "$source_dir" -B "$build_dir" > /dev/null
cmake --build "$build_dir" --target replay_reader_fuzz

fuzz_dir=$build_dir/tests/fuzz
mkdir -p "$fuzz_dir/corpus/replay" "$fuzz_dir/findings"
# The first directory receives new inputs; the seeds stay as they are.
"$fuzz_dir/replay_reader_fuzz" \
  -max_total_time="$seconds" -max_len=16384 -malloc_limit_mb=64 -timeout=10 \
  -artifact_prefix="$fuzz_dir/findings/" -print_final_stats=1 "$@" \
  "$fuzz_dir/corpus/replay" "$fuzz_dir/seeds/replay"
