#!/usr/bin/env bash
# Builds both programs and runs the first example end to end:
#   bash scripts/run-example.sh
# analyses examples/truss3d.dat with analysis3d, the listing written to
# examples/truss3d.lst. With arguments it is the run command,
# scripts/run-model.sh, given the same arguments (a model or a mesh and its
# study, and the listing): that script picks the program from the model's
# dimension and shows what the run did.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# MUMPS (MPI and sequential), METIS, OpenBLAS and Open MPI: the sparse solver.
bash "$root/scripts/ensure-packages.sh" libmumps-dev libmumps-seq-dev libmetis-dev libopenblas-dev libopenmpi-dev openmpi-bin
if [ $# -gt 0 ]; then
  exec bash "$root/scripts/run-model.sh" "$@"
fi
cd "$root"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target analysis3d analysis2d >/dev/null
# Both prompts meet the end of the input, so the program takes the two names
# from its command line (typed answers are limited to 30 characters).
build/analysis3d examples/truss3d.dat examples/truss3d.lst </dev/null >/dev/null
echo "build/analysis3d analysed examples/truss3d.dat; listing written to examples/truss3d.lst"
