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
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  $sudo dpkg --add-architecture arm64
  $sudo apt-get update -qq
fi

# shellcheck source=scripts/apt-packages.sh
source scripts/apt-packages.sh
install_missing install-arm64-deps.sh "${packages[@]}"
