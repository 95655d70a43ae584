#!/usr/bin/env bash
# Builds both programs and the test suite and runs every test; then runs the
# whole suite again built with AddressSanitizer and UndefinedBehaviorSanitizer
# (that build also checks every array entry against its table), and fuzzes
# both programs for half a minute each as a smoke test. The last line is the
# verdict.
set -euo pipefail
cd "$(dirname "$0")/.."
# python3-vtk9: the result files of PLOT are read back with VTK's own reader.
# python3-meshio, gmsh, python3-scipy, python3-numpy: the mesh import and its test.
# MUMPS (MPI and sequential), METIS, OpenBLAS and Open MPI: the sparse solver.
bash scripts/ensure-packages.sh clang libclang-rt-dev python3 python3-vtk9 python3-meshio gmsh python3-scipy python3-numpy \
  libmumps-dev libmumps-seq-dev libmetis-dev libopenblas-dev libopenmpi-dev openmpi-bin
verdict() { echo "test.sh: FAILED ($1)"; }
trap 'verdict "$stage"' ERR
# ctest pads every line to its longest test name: the dots and blanks are squeezed.
short() { sed -E 's/ \.{3,}/ /; s/ {3,}/  /g'; }

stage="build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTS=ON >/dev/null
cmake --build build
stage="tests"
ctest --test-dir build --output-on-failure -j "$(nproc)" | short

stage="sanitizer build"
CC=clang CXX=clang++ cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTS=ON \
  -DENABLE_SANITIZERS=ON >/dev/null
cmake --build build-sanitize
stage="sanitizer tests"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$(nproc)" | short

stage="fuzzing"
bash scripts/fuzz.sh 30
trap - ERR
echo "test.sh: PASSED (tests, sanitizer tests and fuzzing)"
