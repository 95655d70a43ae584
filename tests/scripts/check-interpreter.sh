#!/usr/bin/env bash
# The interpreter lookup of the Python scripts (scripts/interpreter.py): a
# python3 on PATH without meshio hands the import over to the system's
# interpreter; when no interpreter has a module, or the gmsh program is not
# on PATH, the script names what is missing and the Debian package that
# provides it, and exits with status 1 without a traceback.
#   bash check-interpreter.sh SOURCE_DIR WORK_DIR
# The system's interpreter started with -S (no site packages) stands for one
# without Debian's python3-* packages; a virtual environment made from it,
# for a python3 of its own on PATH.
set -uo pipefail
source_dir=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
unset PYTHONPATH
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

/usr/bin/python3 -m venv --without-pip bare || {
  echo "FAIL: no virtual environment could be made from /usr/bin/python3"
  exit 1
}
bare=$PWD/bare/bin
bare/bin/python3 -c 'import meshio' 2>/dev/null && fail "the virtual environment has meshio"

# expect NAME STATUS 'WORDS|WORDS' COMMAND...: the exit status, and every
# word group (| between them) in standard error.
expect() {
  local name=$1 status=$2 words=$3
  shift 3
  "$@" >"$name.out" 2>"$name.err" </dev/null
  local got=$?
  [ $got -eq "$status" ] || fail "$name: exit status $got, not $status: $(cat "$name.err")"
  local IFS='|'
  for w in $words; do
    grep -qF -- "$w" "$name.err" || fail "$name: standard error lacks \"$w\": $(cat "$name.err")"
  done
  ! grep -q Traceback "$name.err" || fail "$name: a traceback"
}

import=$source_dir/scripts/import-mesh.py
mesh=(--study "$source_dir/tests/scripts/square.toml")
expect fallback 0 "" env PATH="$bare:$PATH" "$import" "$source_dir/tests/scripts/square.inp" "${mesh[@]}" -o fallback.dat
grep -q '^ELEM$' fallback.dat 2>/dev/null || fail "fallback: no model written"
grep -qF 'fallback.dat: 4 nodes, 1 elements' fallback.out || fail "fallback: no report: $(cat fallback.out)"

expect no-meshio 1 "meshio|python3-meshio|python3-scipy|ensure-packages.sh" \
  /usr/bin/python3 -S "$import" "$source_dir/tests/scripts/square.inp" "${mesh[@]}" -o no-meshio.dat
[ ! -e no-meshio.dat ] || fail "no-meshio: a model was written"
[ ! -s no-meshio.out ] || fail "no-meshio: standard output: $(cat no-meshio.out)"

expect no-gmsh 1 "the program gmsh is missing|Debian's gmsh" \
  env PATH="$bare" "$import" "$source_dir/tests/import/bar.geo" --study "$source_dir/tests/import/bar.toml" -o no-gmsh.dat
expect no-vtk 1 "vtkmodules|python3-vtk9" /usr/bin/python3 -S "$source_dir/tests/vtk/check_result_files.py" a b c
expect import-check-no-meshio 1 "meshio|python3-meshio" /usr/bin/python3 -S "$source_dir/tests/import/check_import.py" a b c d

echo "$failures failures"
[ $failures -eq 0 ]
