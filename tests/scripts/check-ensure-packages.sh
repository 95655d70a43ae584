#!/usr/bin/env bash
# scripts/ensure-packages.sh against a stand-in dpkg-query that reports the
# states of a table, with apt-get, sudo and id that only record their calls:
# everything installed (held too) is a silent no-op that runs neither apt-get
# nor sudo; a package removed but for its configuration files, half
# installed, or unknown to dpkg is installed, by apt-get as root and through
# sudo otherwise; dpkg-query is asked once.
#   bash check-ensure-packages.sh SOURCE_DIR WORK_DIR
set -uo pipefail
script=$1/scripts/ensure-packages.sh
work=$2
rm -rf "$work"
mkdir -p "$work/bin"
cd "$work" || exit 1
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# dpkg-query -W -f=FORMAT NAME...: each name of the table "states" in the
# format (${Package}, ${binary:Package}, ${Status}), the others refused.
cat >bin/dpkg-query <<'EOF'
#!/usr/bin/env bash
echo "dpkg-query $*" >>"$LOG"
format=
names=()
for a in "$@"; do
  case "$a" in
    -W) ;;
    -f=* | --showformat=*) format=${a#*=} ;;
    *) names+=("$a") ;;
  esac
done
status=0
for n in "${names[@]}"; do
  line=$(grep -m1 "^$n[: ]" "$STATES") || { echo "dpkg-query: no packages found matching $n" >&2; status=1; continue; }
  package=${line%% *}
  out=${format//'${binary:Package}'/$package}
  out=${out//'${Package}'/${package%%:*}}
  out=${out//'${Status}'/${line#* }}
  printf '%b' "$out"
done
exit $status
EOF
for tool in apt-get sudo; do
  cat >"bin/$tool" <<'EOF'
#!/usr/bin/env bash
echo "${0##*/} $*" >>"$LOG"
EOF
done
cat >bin/id <<'EOF'
#!/usr/bin/env bash
echo "$FAKE_UID"
EOF
chmod +x bin/*

defaults=(cmake ninja-build g++ libgtest-dev libbenchmark-dev)
installed() { for p in "$@"; do echo "$p install ok installed"; done; }

# case NAME UID 'EXTRA PACKAGES' 'EXPECTED OUTPUT' 'EXPECTED CALLS' (the states file is NAME.states)
case_() {
  local name=$1 uid=$2 extra=$3 output=$4 calls=$5
  : >"$name.log"
  # shellcheck disable=SC2086
  env PATH="$work/bin:$PATH" LOG="$work/$name.log" STATES="$work/$name.states" FAKE_UID=$uid \
    bash "$script" $extra >"$name.out" 2>&1 </dev/null
  local status=$?
  [ $status -eq 0 ] || fail "$name: exit status $status"
  [ "$(cat "$name.out")" = "$output" ] || fail "$name: output \"$(cat "$name.out")\", not \"$output\""
  [ "$(grep -c '^dpkg-query' "$name.log")" -eq 1 ] || fail "$name: dpkg-query not asked exactly once"
  [ "$(grep -v '^dpkg-query' "$name.log")" = "$calls" ] || fail "$name: calls
$(grep -v '^dpkg-query' "$name.log")
not
$calls"
}

# Everything present, held or of one architecture: nothing at all.
{
  installed "${defaults[@]}" gmsh
  echo "libmumps-dev:amd64 install ok installed"
  echo "python3-meshio hold ok installed"
} >present.states
case_ present 1000 "gmsh libmumps-dev python3-meshio libmumps-dev:amd64" "" ""

# Missing in every way dpkg can say it, and unknown to it (python3-meshio).
{
  installed "${defaults[@]}"
  echo "python3-vtk9 deinstall ok config-files"
  echo "gmsh install ok half-installed"
  echo "python3-scipy purge ok not-installed"
  echo "python3-numpy install ok installed"
} >missing.states
root_calls="apt-get update -qq
apt-get install -y -qq python3-vtk9 gmsh python3-scipy python3-meshio"
cp missing.states missing-root.states
case_ missing-root 0 "python3-vtk9 gmsh python3-scipy python3-numpy python3-meshio" \
  "Installing: python3-vtk9 gmsh python3-scipy python3-meshio" "$root_calls"
cp missing.states missing-user.states
case_ missing-user 1000 "python3-vtk9" "Installing: python3-vtk9" "sudo apt-get update -qq
sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq python3-vtk9"

echo "$failures failures"
[ $failures -eq 0 ]
