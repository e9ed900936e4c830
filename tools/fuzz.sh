#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz and runs the save file reader for about a minute.
#   QUORK_FUZZ_SECONDS  run time (default 60)    QUORK_JOBS  build jobs (default: all cores)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${QUORK_FUZZ_SECONDS:-60}
jobs=${QUORK_JOBS:-$(nproc)}
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DQUORK_FUZZ=ON -DQUORK_TESTS=OFF -DQUORK_BENCH=OFF >/dev/null
cmake --build build-fuzz --target save_reader_fuzz -j"$jobs"
# New inputs go to the build directory; the committed seeds are only read.
corpus=build-fuzz/corpus/save_reader
mkdir -p "$corpus"
# A small quarantine keeps AddressSanitizer's own memory well under the limit.
ASAN_OPTIONS="quarantine_size_mb=16:${ASAN_OPTIONS:-}" ./build-fuzz/fuzz/save_reader_fuzz -max_total_time="$seconds" -rss_limit_mb=256 -malloc_limit_mb=64 \
  -artifact_prefix=build-fuzz/ -print_final_stats=1 "$corpus" fuzz/corpus/save_reader
