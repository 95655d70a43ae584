#!/usr/bin/env bash
# Runs one model with the sparse solver on one rank and on two MPI ranks and
# requires the two listings to be identical byte for byte.
#   compare-ranks.sh MPIRUN PROGRAM MODEL WORKDIR
set -euo pipefail
mpirun=$1 program=$2 model=$3 work=$4
rm -rf "$work" && mkdir -p "$work"
export ANALYSIS_SOLVER=sparse ANALYSIS_STORAGE_WORDS=4000000 SOURCE_DATE_EPOCH=1700000000 OPENBLAS_NUM_THREADS=1
"$program" "$model" "$work/one.lst" </dev/null >"$work/one.out"
"$mpirun" --allow-run-as-root --oversubscribe -np 2 -x OPENBLAS_NUM_THREADS=1 -x ANALYSIS_SOLVER \
  -x ANALYSIS_STORAGE_WORDS -x SOURCE_DATE_EPOCH "$program" "$model" "$work/two.lst" </dev/null >"$work/two.out"
grep -q "Normal program exit point" "$work/two.out"
cmp "$work/one.lst" "$work/two.lst"
echo "one rank and two ranks: the same listing ($(wc -l <"$work/one.lst") lines)"
