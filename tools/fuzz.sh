#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz and runs the save file reader for about a minute and
# the content loader for about half a minute.
#   QUORK_FUZZ_SECONDS  save reader run time (default 60; the content loader gets half)
#   QUORK_JOBS          build jobs (default: all cores)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${QUORK_FUZZ_SECONDS:-60}
jobs=${QUORK_JOBS:-$(nproc)}
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DQUORK_FUZZ=ON -DQUORK_TESTS=OFF -DQUORK_BENCH=OFF >/dev/null
cmake --build build-fuzz --target save_reader_fuzz content_loader_fuzz -j"$jobs"
# New inputs go to the build directory; the committed seeds are only read.
run() {
  local target=$1 time=$2 rss=$3
  local corpus=build-fuzz/corpus/$target
  mkdir -p "$corpus"
  # A small quarantine keeps AddressSanitizer's own memory well under the limit.
  ASAN_OPTIONS="quarantine_size_mb=16:${ASAN_OPTIONS:-}" ./build-fuzz/fuzz/"${target}_fuzz" -max_total_time="$time" \
    -rss_limit_mb="$rss" -malloc_limit_mb=64 -timeout=10 -artifact_prefix=build-fuzz/"$target"- -print_final_stats=1 \
    "$corpus" fuzz/corpus/"$target"
}
run save_reader "$seconds" 256
run content_loader "$(( (seconds + 1) / 2 ))" 512
