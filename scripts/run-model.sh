#!/usr/bin/env bash
# Analyses one model and shows what happened:
#
#   bash scripts/run-model.sh model.dat [listing.lst]
#   bash scripts/run-model.sh mesh.geo --study study.toml [listing.lst]
#   bash scripts/run-model.sh --plain model.dat [listing.lst]
#
# A Gmsh geometry or mesh (.geo, .msh) or an Abaqus-style deck (.inp) is
# first imported with scripts/import-mesh.py and its study file into the
# model file beside the listing (<listing name without extension>.dat), which
# is then analysed.
#
# Installs the packages and builds both programs when needed
# (RUN_MODEL_PROGRAMS=dir uses the programs already built in dir instead) and picks analysis3d or analysis2d from the
# model's dimension (the fifth control count). The working area is sized to
# what the model needs: a model refused for storage is run again with
# ANALYSIS_STORAGE_WORDS set to the words the program asked for. The run is
# in double precision when the programs offer it (ANALYSIS_PRECISION=double)
# and the precision is not set already; the precision used is shown. The
# result tables (ANALYSIS_RESULT_TABLES=1) are written beside the listing and
# the summary is shown at the end. The program's screen is shown when the run
# stops with an error, and every file written is named.
#
# --plain runs the model exactly as the programs do by default: every
# ANALYSIS_ setting of the environment is removed (16000 words, single
# precision, no result tables, the default picture). The exit status is the
# program's (2 for a wrong command line, 1 when the import or the build fails).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
usage() {
  echo "usage: bash scripts/run-model.sh [--plain] model.dat [listing.lst]" >&2
  echo "       bash scripts/run-model.sh [--plain] mesh.geo|mesh.msh|mesh.inp --study study.toml [listing.lst]" >&2
  exit 2
}
plain=0
study=
arguments=()
while [ $# -gt 0 ]; do
  case "$1" in
    --plain) plain=1 ;;
    --study)
      [ $# -ge 2 ] || usage
      study=$2
      shift
      ;;
    --*) usage ;;
    *) arguments+=("$1") ;;
  esac
  shift
done
if [ ${#arguments[@]} -lt 1 ] || [ ${#arguments[@]} -gt 2 ]; then usage; fi
model=${arguments[0]}
if [ ! -f "$model" ]; then
  echo "run-model: no file $model" >&2
  exit 2
fi

listing=${arguments[1]:-${model%.*}.lst}
case "${model,,}" in
  *.geo | *.msh | *.inp)
    if [ -z "$study" ]; then
      echo "run-model: a mesh needs its study file: --study study.toml" >&2
      exit 2
    fi
    imported=${listing%.*}.dat
    if [ "$imported" = "$listing" ]; then
      echo "run-model: the listing $listing would be the imported model's name" >&2
      exit 2
    fi
    if [ -z "${RUN_MODEL_PROGRAMS:-}" ]; then
      bash "$root/scripts/ensure-packages.sh" python3-meshio gmsh python3-scipy python3-numpy || exit 1
    fi
    echo "Importing $model with $study into $imported"
    "$root/scripts/import-mesh.py" "$model" --study "$study" -o "$imported" | sed '/^ *$/d; s/^/  /'
    [ "${PIPESTATUS[0]}" -eq 0 ] || {
      echo "run-model: the import failed" >&2
      exit 1
    }
    model=$imported
    ;;
  *)
    if [ -n "$study" ]; then
      echo "run-model: --study is for a mesh (.geo, .msh, .inp), not for $model" >&2
      exit 2
    fi
    imported=
    ;;
esac

if [ -n "${RUN_MODEL_PROGRAMS:-}" ]; then
  programs=$RUN_MODEL_PROGRAMS
else
  programs=$root/build
  bash "$root/scripts/ensure-packages.sh" || exit 1
  { cmake -S "$root" -B "$programs" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null &&
    cmake --build "$programs" --target analysis3d analysis2d >/dev/null; } || {
    echo "run-model: the programs could not be built" >&2
    exit 1
  }
fi
# The dimension is the fifth of the nine control counts on the lines after the title.
dimension=$(awk 'NR>1 { gsub(/,/, " "); for (i = 1; i <= NF; i++) { if ($i ~ /^\//) exit; n++; if (n == 5) { print $i; exit } } }' "$model")
case "$dimension" in
  2) program=$programs/analysis2d ;;
  *) program=$programs/analysis3d ;;
esac
if [ ! -x "$program" ]; then
  echo "run-model: no program $program" >&2
  exit 1
fi
screen=$(mktemp)
errors=$(mktemp)
trap 'rm -f "$screen" "$errors"' EXIT

# The environment of the run: without the program's own settings for
# --plain; otherwise the result tables, the precision and the working area
# chosen here, on top of what the environment sets.
clean=()
for name in $(compgen -e | grep '^ANALYSIS_'); do clean+=(-u "$name"); done
settings=()
words=
if [ $plain -eq 1 ]; then
  echo "Plain run: the programs' defaults (16000 words, single precision, no result tables)"
else
  settings+=(ANALYSIS_RESULT_TABLES=1)
  if [ -n "${ANALYSIS_PRECISION:-}" ]; then
    echo "Precision: $ANALYSIS_PRECISION (ANALYSIS_PRECISION=$ANALYSIS_PRECISION, as set)"
    settings+=("ANALYSIS_PRECISION=$ANALYSIS_PRECISION")
  elif [[ $(env "${clean[@]}" ANALYSIS_PRECISION=none "$program" </dev/null 2>&1 >/dev/null) == *"ANALYSIS_PRECISION=none is refused"* ]]; then
    # A program that knows the precision setting refuses a value it does not know.
    echo "Precision: double (ANALYSIS_PRECISION=double)"
    settings+=(ANALYSIS_PRECISION=double)
  else
    echo "Precision: single (these programs offer no double-precision setting)"
  fi
  [ -n "${ANALYSIS_PICTURE_FIELD:-}" ] && settings+=("ANALYSIS_PICTURE_FIELD=$ANALYSIS_PICTURE_FIELD")
  words=${ANALYSIS_STORAGE_WORDS:-}
fi

run() {
  env "${clean[@]}" "${settings[@]}" ${words:+ANALYSIS_STORAGE_WORDS=$words} "$program" "$model" "$listing" \
    </dev/null >"$screen" 2>"$errors"
}
run
status=$?
# The storage checks print the words needed; a model that does not fit is
# run again with that many (the profile check may ask once more).
if [ $plain -eq 0 ]; then
  for _ in 1 2; do
    [ $status -ne 0 ] || break
    need=$(grep -a -A1 'INSUFFICIENT MEMORY' "$listing" 2>/dev/null | grep -o 'REQUIRED= *[0-9]*' | grep -o '[0-9]*' | tail -1)
    [ -n "$need" ] || break
    [ "$need" -ge 16000 ] || need=16000
    [ "$need" != "$words" ] || break
    words=$need
    echo "Working area: the model needs $words words; running again with ANALYSIS_STORAGE_WORDS=$words"
    run
    status=$?
  done
fi

echo "${program##*/} analysed $model${words:+ with ANALYSIS_STORAGE_WORDS=$words}: exit status $status"
if [ $status -ne 0 ]; then
  echo "The program stopped. Its screen:"
  tr -d '\r' <"$screen" | sed 's/\x1b\[[0-9;]*[A-Za-z]//g; s/^/  /'
  [ -s "$errors" ] && sed 's/^/  /' "$errors"
  grep -a -A3 '\*\* ERROR \*\*' "$listing" 2>/dev/null | tr -d '\r' | sed 's/^./  listing: /'
fi
echo "Files written:"
[ -n "$imported" ] && echo "  $imported (model, imported)"
[ -f "$listing" ] && echo "  $listing (listing)"
grep -a -h '^ *Result files:\|^ *Result tables:' "$screen" | sed 's/^ *Result [a-z]*: *//' | tr -s ' ' '\n' | sed '/^$/d; s/^/  /'
grep -a -h 'PLOT: \|RESULT TABLES: ' "$screen" | sed 's/^ */  /'
summary=$(grep -a -h '^ *Result tables:' "$screen" | tr -s ' ' '\n' | grep -- '-summary.txt$' | tail -1)
if [ -n "$summary" ] && [ -f "$summary" ]; then
  echo
  cat "$summary"
fi
exit $status
