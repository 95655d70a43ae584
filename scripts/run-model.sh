#!/usr/bin/env bash
# Analyses one model file and shows what happened:
#
#   bash scripts/run-model.sh model.dat [listing.lst]
#   bash scripts/run-model.sh --plain model.dat [listing.lst]
#
# Builds both programs when needed and picks analysis3d or analysis2d from
# the model's dimension (the fifth control count). The working area is sized
# to what the model needs: a model refused for storage is run again with
# ANALYSIS_STORAGE_WORDS set to the words the program asked for. Double
# precision is used when the programs offer it (ANALYSIS_PRECISION=double).
# The result tables (ANALYSIS_RESULT_TABLES=1) are written beside the
# listing and the summary is shown at the end. The program's screen is shown
# when the run stops with an error, and every file written is named.
# --plain runs the model exactly as the programs do by default: 16000 words,
# single precision, no result tables. The exit status is the program's.
set -uo pipefail
cd "$(dirname "$0")/.."
plain=0
if [ "${1:-}" = "--plain" ]; then
  plain=1
  shift
fi
if [ $# -lt 1 ]; then
  echo "usage: bash scripts/run-model.sh [--plain] model.dat [listing.lst]" >&2
  exit 2
fi
model=$1
listing=${2:-${model%.*}.lst}
if [ ! -f "$model" ]; then
  echo "run-model: no model file $model" >&2
  exit 2
fi
bash scripts/ensure-packages.sh || exit 1
{ cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null && cmake --build build --target analysis3d analysis2d >/dev/null; } || {
  echo "run-model: the programs could not be built" >&2
  exit 1
}
# The dimension is the fifth of the nine control counts on the lines after the title.
dimension=$(awk 'NR>1 { gsub(/,/, " "); for (i = 1; i <= NF; i++) { if ($i ~ /^\//) exit; n++; if (n == 5) { print $i; exit } } }' "$model")
case "$dimension" in
  2) program=build/analysis2d ;;
  *) program=build/analysis3d ;;
esac
screen=$(mktemp)
errors=$(mktemp)
trap 'rm -f "$screen" "$errors"' EXIT

settings=()
if [ $plain -eq 0 ]; then
  settings+=(ANALYSIS_RESULT_TABLES=1)
  # A program that knows the precision setting refuses a value it does not
  # know; one that ignores it runs an empty model normally.
  empty=$(mktemp)
  if ! ANALYSIS_PRECISION=none "$program" "$empty" /dev/null </dev/null >/dev/null 2>&1; then
    settings+=(ANALYSIS_PRECISION=double)
    echo "Precision: double (ANALYSIS_PRECISION=double)"
  else
    echo "Precision: single (this build offers no double-precision setting)"
  fi
  rm -f "$empty"
fi

run() {
  env "${settings[@]}" ${words:+ANALYSIS_STORAGE_WORDS=$words} "$program" "$model" "$listing" </dev/null >"$screen" 2>"$errors"
}
words=
run
status=$?
# The storage checks print the words needed; a model that does not fit is
# run again with that many (the profile check may ask once more).
if [ $plain -eq 0 ]; then
  for attempt in 1 2; do
    [ $status -ne 0 ] || break
    need=$(grep -A1 'INSUFFICIENT MEMORY' "$listing" 2>/dev/null | grep -o 'REQUIRED= *[0-9]*' | grep -o '[0-9]*' | tail -1)
    [ -n "$need" ] || break
    [ "$need" -ge 16000 ] || need=16000
    words=$need
    echo "Working area: the model needs $words words; running again with ANALYSIS_STORAGE_WORDS=$words"
    run
    status=$?
  done
fi

echo "$program analysed $model${words:+ with ANALYSIS_STORAGE_WORDS=$words}: exit status $status"
if [ $status -ne 0 ]; then
  echo "The program stopped. Its screen:"
  sed 's/^/  /' "$screen"
  [ -s "$errors" ] && sed 's/^/  /' "$errors"
  grep -a -A3 '\*\* ERROR \*\*' "$listing" 2>/dev/null | tr -d '\r' | sed 's/^./  listing: /'
fi
echo "Files written:"
[ -f "$listing" ] && echo "  $listing (listing)"
grep -h '^ *Result files:\|^ *Result tables:' "$screen" | sed 's/^ *Result [a-z]*: *//' | tr -s ' ' '\n' | sed '/^$/d; s/^/  /'
grep -h 'PLOT: \|RESULT TABLES: ' "$screen" | sed 's/^ */  /'
summary=$(grep -h '^ *Result tables:' "$screen" | tr -s ' ' '\n' | grep -- '-summary.txt$' | tail -1)
if [ -n "$summary" ] && [ -f "$summary" ]; then
  echo
  cat "$summary"
fi
exit $status
