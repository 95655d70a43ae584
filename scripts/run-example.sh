#!/usr/bin/env bash
# Builds both programs and runs an example model end to end. With a model
# file as argument it runs that model instead: the program is chosen from
# the model's dimension (the fifth control count), the file prompts are
# answered here, and the listing is written beside the model as <name>.lst.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
# MUMPS (MPI and sequential), METIS, OpenBLAS and Open MPI: the sparse solver.
bash scripts/ensure-packages.sh libmumps-dev libmumps-seq-dev libmetis-dev libopenblas-dev libopenmpi-dev openmpi-bin
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target analysis3d analysis2d >/dev/null
model=${1:-examples/truss3d.dat}
listing=${2:-${model%.*}.lst}
# The dimension is the fifth of the nine control counts on the lines after the title.
dimension=$(awk 'NR>1 { gsub(/,/, " "); for (i = 1; i <= NF; i++) { if ($i ~ /^\//) exit; n++; if (n == 5) { print $i; exit } } }' "$model")
case "$dimension" in
  2) program=build/analysis2d ;;
  *) program=build/analysis3d ;;
esac
# Both prompts meet the end of the input, so the program takes the two names
# from its command line (typed answers are limited to 30 characters).
"$program" "$model" "$listing" </dev/null >/dev/null
echo "$program analysed $model; listing written to $listing"
