#!/usr/bin/env bash
# Builds both programs and the verification command, runs every worked model
# of examples/ through its program and prints the table of reference answers
# against computed values. Exits non-zero when any value is out of tolerance.
# The listings are left in build/verify-listings/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/ensure-packages.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target analysis3d analysis2d verify_examples >/dev/null
build/verify_examples build/analysis3d build/analysis2d examples build/verify-listings
