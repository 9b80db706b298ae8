#!/usr/bin/env bash
# Installs what cross-building Velmora for arm64 and testing it under emulation needs, on Debian 12
# or 13, beside the native set-up (scripts/install-deps.sh, which this runs first): arm64 as a
# foreign architecture of dpkg, the cross compiler, the arm64 builds of the libraries the program
# and its tests link (Qt, fontconfig, GL headers; googletest is built from its sources), and
# qemu-user, which runs arm64 programs on this machine (without binfmt registration: the tests
# name the emulator themselves).
#
# Safe to run again. Every package is looked up before any is installed, as install-deps.sh does.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

packages=(
  crossbuild-essential-arm64
  qt6-base-dev:arm64 libfontconfig-dev:arm64 libgl-dev:arm64
  # user-mode emulation: /usr/bin/qemu-aarch64 (Debian 12 and 13 both name it qemu-user)
  qemu-user
)

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  $sudo dpkg --add-architecture arm64
  $sudo apt-get update -qq
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ "${#missing[@]}" -gt 0 ] || exit 0

$sudo apt-get update -qq
unknown=()
for p in "${missing[@]}"; do
  candidate=$(apt-cache policy "$p" 2>/dev/null | sed -n 's/^ *Candidate: *//p')
  if [ -z "$candidate" ] || [ "$candidate" == "(none)" ]; then unknown+=("$p"); fi
done
if [ "${#unknown[@]}" -gt 0 ]; then
  echo "install-arm64-deps.sh: the archive has no package named: ${unknown[*]}" >&2
  echo "install-arm64-deps.sh: nothing was installed" >&2
  exit 1
fi
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
