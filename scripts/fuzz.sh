#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and fuzzes both programs for a set time.
#   bash scripts/fuzz.sh [seconds per program, default 60]
# New crashes are written to build-fuzz/findings/; add each as a regression
# model under tests/models/fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
bash scripts/ensure-packages.sh clang libclang-rt-dev
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_FUZZERS=ON -DBUILD_TESTS=OFF >/dev/null
cmake --build build-fuzz --target fuzz_analysis3d fuzz_analysis2d
mkdir -p build-fuzz/findings
for dimension in 3 2; do
  corpus=build-fuzz/corpus${dimension}d
  mkdir -p "$corpus"
  seeds=()
  for dir in examples tests/models tests/models/fuzz; do
    [ -d "$dir" ] && seeds+=("$dir")
  done
  echo "Fuzzing analysis${dimension}d for ${seconds} s"
  ASAN_OPTIONS=detect_leaks=1 build-fuzz/fuzz_analysis${dimension}d "$corpus" "${seeds[@]}" \
    -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=8192 \
    -artifact_prefix=build-fuzz/findings/analysis${dimension}d- -print_final_stats=1 2>&1 | tail -n 12
done
