#!/usr/bin/env bash
# Installs everything the build and the tests need from Debian's own archive, on Debian 12
# (bookworm) or 13 (trixie). Safe to run again: apt-get skips what is already there.
#
# Every package is looked up before any is installed: on a release whose archive lacks one of
# them, the script names each one it could not find and installs nothing.
set -euo pipefail

packages=(
  # toolchain and build; `file`, which the package build reads the kind of each binary with
  build-essential cmake ninja-build pkg-config file
  # the Debian package: its build (dpkg-buildpackage, debhelper) and its review (lintian)
  dpkg-dev debhelper lintian
  # tests of the core and the program
  googletest libgtest-dev libgmock-dev libbenchmark-dev valgrind
  # the fuzz target of the text routines: clang and its libFuzzer runtime (the release's default
  # clang and the runtime of that same version)
  clang libclang-rt-dev
  # the format check of the C++ files against .clang-format (scripts/check-format.sh)
  clang-format
  # Linux back end
  qt6-base-dev qt6-qpa-plugins libgl-dev libfontconfig-dev
  # real windows for the back-end tests: a virtual X server, a window manager that draws frames,
  # and a CJK font so the captions draw as characters instead of boxes
  xvfb openbox x11-utils xdotool fonts-wqy-microhei
  # two monitors: Xorg with the dummy video driver, arranged with xrandr
  xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils
  # a Wayland compositor (headless) and Qt's Wayland plugin
  weston qt6-wayland
  # the accessibility bus and a client that reads it
  at-spi2-core dbus-daemon gir1.2-atspi-2.0 python3-gi
  # Windows back end: cross compiler and the Wine that runs its tests
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-tools wine wine64
  # Wine's own fonts (Tahoma, Marlett for the title-bar boxes), and a locale other than Chinese
  # for the Windows tests to run under
  fonts-wine locales
  # screenshots; reading the readout back in the real-time soak (bench/soak.sh)
  imagemagick xclip
  # packages: the .deb's checks (desktop entry, AppStream metainfo) and the Windows installer
  desktop-file-utils appstream nsis
  # benchmarks (bench/compare.sh, bench/timing.sh, and their statistics' test in CTest): the
  # tools' interpreter, a clock moved while timing, and the X library the watcher of mapped
  # windows is built on
  python3 faketime libxcb1-dev
  # a fresh root of the other Debian release to run the tests in (scripts/test-in-debian.sh), and
  # one with the Build-Depends alone to build the package in as the archive does
  # (scripts/archive-check.sh; lintian, autopkgtest and reprotest are installed inside that root)
  debootstrap mmdebstrap
  # ps, which the window tests watch the program's state with; a minimal system lacks it
  procps
)

release=unknown
if [ -r /etc/os-release ]; then
  # shellcheck disable=SC1091
  release=$(. /etc/os-release && echo "${ID:-?} ${VERSION_ID:-${VERSION_CODENAME:-?}}")
fi
case "$release" in
"debian 12" | "debian 13") ;;
*) echo "install-deps.sh: this is '$release'; the package names below are those of Debian 12 and 13" >&2 ;;
esac

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

# shellcheck source=scripts/apt-packages.sh
source "$(dirname "$0")/apt-packages.sh"
install_missing "install-deps.sh: $release" "${packages[@]}"

# The Windows tests run Wine under en_US.UTF-8 too: generate that locale if it is not there yet.
if ! locale -a 2>/dev/null | grep -qi '^en_US\.utf-\?8$'; then
  $sudo sed -i 's/^# *\(en_US\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^en_US\.UTF-8 UTF-8' /etc/locale.gen || echo 'en_US.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
  $sudo locale-gen >/dev/null
fi
