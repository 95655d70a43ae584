#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and fuzzes both programs, one after the other,
# through their program entry (real model and listing files in a private
# directory, the name dialogue, storage settings, a screen that fails, the
# single- and the double-precision build).
#   bash scripts/fuzz.sh [seconds per program, default 60]
# The corpora grow in build-fuzz/corpus3d and build-fuzz/corpus2d and are
# reused by the next run; fuzz/corpus/ holds the minimised corpus kept in the
# repository. A crash, a hang (one input running longer than the timeout), a
# memory blow-up, a leak or a sanitizer report is written to
# build-fuzz/findings/ and makes the script fail; add each as a regression
# model under tests/models/fuzz/ once it is fixed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${1:-60}
bash scripts/ensure-packages.sh clang libclang-rt-dev
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_FUZZERS=ON -DBUILD_TESTS=OFF >/dev/null
cmake --build build-fuzz --target fuzz_analysis3d fuzz_analysis2d
mkdir -p build-fuzz/findings
status=0
for dimension in 3 2; do
  corpus=$root/build-fuzz/corpus${dimension}d
  mkdir -p "$corpus"
  seeds=()
  for dir in examples tests/models tests/models/bad tests/models/fuzz fuzz/corpus/${dimension}d; do
    [ -d "$dir" ] && seeds+=("$root/$dir")
  done
  echo "Fuzzing analysis${dimension}d for ${seconds} s"
  # The target works in a directory of its own: every path given is absolute.
  if ! ASAN_OPTIONS=detect_leaks=1 nice -n 19 "$root/build-fuzz/fuzz_analysis${dimension}d" "$corpus" "${seeds[@]}" \
    -dict="$root/fuzz/model.dict" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=65536 \
    -artifact_prefix="$root/build-fuzz/findings/analysis${dimension}d-" -print_final_stats=1 \
    >build-fuzz/fuzz${dimension}d.log 2>&1; then
    status=1
  fi
  echo "--- analysis${dimension}d (full log: build-fuzz/fuzz${dimension}d.log)"
  tail -n 14 build-fuzz/fuzz${dimension}d.log
done
if [ "$status" -ne 0 ]; then
  echo "Fuzzing found a fault; the input is in build-fuzz/findings/" >&2
fi
exit "$status"
