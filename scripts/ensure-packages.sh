#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing:
#   bash scripts/ensure-packages.sh [more packages]
# A package is present when dpkg has it installed ("install ok installed",
# or "hold ok installed" for a held one); one removed but for its
# configuration files ("deinstall ok config-files"), half installed or
# unknown is missing. One dpkg-query call asks for all of them; when all are
# present nothing is printed and neither apt-get nor sudo runs.
set -euo pipefail
packages=(cmake ninja-build g++ libgtest-dev libbenchmark-dev "$@")
declare -A installed=()
# dpkg-query names only the packages it knows (and fails for the others);
# a package of another architecture is named with its qualifier.
while read -r name want ok state; do
  if [ "$ok $state" = "ok installed" ] && { [ "$want" = install ] || [ "$want" = hold ]; }; then
    installed[$name]=1
    installed[${name%%:*}]=1
  fi
done < <(dpkg-query -W -f='${binary:Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  else
    sudo apt-get update -qq && sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  fi
fi
