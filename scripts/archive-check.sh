#!/usr/bin/env bash
# What Debian's archive does with the package, in a fresh root of a Debian release:
#
#   scripts/archive-check.sh 12|13|sid [--arch arm64] [--no-reprotest] [COMMIT]
#
#  1. the source package of COMMIT (HEAD unless given) is made here (scripts/build-deb.sh --source);
#  2. a fresh root of the release (mmdebstrap's buildd variant: the essential set, apt and
#     build-essential, from the archive this machine's apt uses) gets the Build-Depends and nothing
#     else (`apt-get build-dep` of the .dsc), and an ordinary user builds the package there with
#     dpkg-buildpackage, its build-time tests running (with --arch arm64: the cross build, with
#     crossbuild-essential-arm64 and the arm64 Build-Depends of the cross and nocheck profiles);
#  3. lintian of that release reviews what was built, at the pedantic level: an error or a warning
#     fails the run, and every tag is shown;
#  4. autopkgtest runs debian/tests/ on the built .deb with its own runner, in the root itself
#     (the null back end, which installs the tests' dependencies there);
#  5. reprotest builds the package twice with every variation it knows and compares the .deb files
#     (--no-reprotest leaves this out).
# Steps 4 and 5 are the native build's only.
#
# Every step's log is under build/archive-RELEASE[-arm64]/, with what was built (results/), and the
# script says where as it goes. The root's first state (the buildd variant) is kept as a tarball
# under $VELMORA_DEBIAN_CACHE (/var/cache/velmora-debian) for a week, like scripts/test-in-debian.sh
# keeps its minimal system; the root is made anew from it on every run and left in place after it.
# Needs root, or sudo.
set -Eeuo pipefail
trap 'echo "archive-check.sh: failed at line $LINENO (exit $?)" >&2' ERR

usage() {
    echo "usage: scripts/archive-check.sh 12|13|sid [--arch arm64] [--no-reprotest] [COMMIT]" >&2
    exit 2
}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/debian-root.sh
source "$here/debian-root.sh"
[ $# -ge 1 ] || usage
release=$1
shift
debian_release "$release" || usage
arch="" reprotest=yes commit=HEAD
while [ $# -gt 0 ]; do
    case "$1" in
    --arch) arch=${2:-}; [ "$arch" == arm64 ] || usage; shift ;;
    --no-reprotest) reprotest=no ;;
    -*) usage ;;
    *) commit=$1 ;;
    esac
    shift
done
if [ "$(id -u)" -ne 0 ]; then
    again=("$release" "$commit")
    [ -z "$arch" ] || again+=(--arch "$arch")
    [ "$reprotest" == yes ] || again+=(--no-reprotest)
    exec sudo -E bash "$0" "${again[@]}"
fi
for tool in mmdebstrap unshare chroot git tar sha256sum dpkg-source; do
    command -v "$tool" >/dev/null ||
        { echo "archive-check.sh: $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done

debian_paths "$commit" "archive-$release${arch:+-$arch}" buildd
rm -rf "$logs"
mkdir -p "$logs/results"
mirror=$(debian_mirror)

started=$SECONDS
step() { echo "archive-check.sh: [$((SECONDS - started)) s] $*"; }
# run_step NAME COMMAND...: COMMAND in the root (a bash script on standard input), its output in
# build/archive-*/NAME.log; a failure shows the log's end and stops the run.
run_step() {
    local name=$1 log="$logs/$1.log" status=0
    shift
    debian_in_root "$root" "$archives" "$@" >"$log" 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then
        tail -n 60 "$log" >&2
        step "$name FAILED (exit $status); log: $log"
        exit "$status"
    fi
}

# --- 1. the source package ----------------------------------------------------------------------
src=$(mktemp -d)
trap 'rm -rf "$src"' EXIT
git -C "$repo" archive --prefix=tree/ "$rev" | tar -x -C "$src"
bash "$src/tree/scripts/build-deb.sh" --source --no-lintian "$src/out" >"$logs/source.log" 2>&1 ||
    { cat "$logs/source.log" >&2; exit 1; }
dsc=$(cd "$src/out" && ls velmora_*.dsc)
version=${dsc#velmora_}
version=${version%.dsc}
step "source package $dsc of commit ${rev:0:12}"

# --- 2. a fresh root, the Build-Depends, the build -----------------------------------------------
aptopt=$(debian_apt_options)
if debian_kept "$base"; then
    step "Debian $release ($codename): the kept buildd root is whole, made $(date -r "$base" '+%F %R')"
else
    step "Debian $release ($codename): making the buildd root from $mirror (log: $logs/mmdebstrap.log)"
    rm -f "$base" "$base.sha256"
    nice -n 19 ionice -c3 mmdebstrap --variant=buildd --mode=root --format=tar ${aptopt:+--aptopt="$aptopt"} \
        "$codename" "$base.new" "$mirror" >"$logs/mmdebstrap.log" 2>&1 ||
        { tail -n 30 "$logs/mmdebstrap.log" >&2; rm -f "$base.new"; exit 1; }
    debian_keep "$base"
fi
debian_fresh_root "$root" "$base"
mkdir -p "$root/build"
cp "$src/out"/velmora_* "$root/build/"
step "fresh root of Debian $(cat "$root/etc/debian_version") at $root"

profiles="" build_options=(-us -uc) build_env=()
if [ -n "$arch" ]; then
    profiles=cross,nocheck
    build_options+=(-b -a "$arch" "-P$profiles")
    build_env=(DEB_BUILD_OPTIONS=nocheck)
fi
run_step build-depends bash -s "$dsc" "$arch" "$profiles" <<'IN_ROOT'
set -euo pipefail
dsc=$1 arch=$2 profiles=$3
export DEBIAN_FRONTEND=noninteractive
before=$(dpkg-query -W | wc -l)
if [ -n "$arch" ]; then
    dpkg --add-architecture "$arch"
fi
apt-get update -q
if [ -n "$arch" ]; then
    apt-get install -y -q --no-install-recommends "crossbuild-essential-$arch"
    apt-get build-dep -y -q -a "$arch" -P "$profiles" "/build/$dsc"
else
    apt-get build-dep -y -q "/build/$dsc"
fi
echo "installed: $before packages before, $(dpkg-query -W | wc -l) with the Build-Depends"
useradd --create-home builder
chown -R builder: /build
IN_ROOT
step "Build-Depends installed: $(tail -n1 "$logs/build-depends.log")"

step "building as an ordinary user: dpkg-buildpackage ${build_options[*]} (log: $logs/build.log)"
run_step build nice -n 19 runuser -u builder -- env "${build_env[@]}" bash -c '
    set -euo pipefail
    cd /build && dpkg-source -x "$1" velmora && cd velmora && shift && dpkg-buildpackage "$@"
    ' bash "$dsc" "${build_options[@]}"
grep -E '^\[  (PASSED|FAILED)  \]|tests? ran\.' "$logs/build.log" | sed 's/^/    /' || true
cp "$root"/build/velmora*_* "$logs/results/"
step "built: $(cd "$logs/results" && ls -- *.deb | tr '\n' ' ')"

# --- 3. lintian ---------------------------------------------------------------------------------
changes=velmora_${version}_${arch:-$(dpkg --print-architecture)}.changes
[ -f "$root/build/$changes" ] || { step "no $changes was made"; exit 1; }
run_step lintian bash -s "$changes" <<'IN_ROOT'
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
apt-get install -y -q --no-install-recommends lintian >/dev/null
echo "lintian $(lintian --version | awk '{print $2}') --pedantic on $1:"
# Overridden tags are shown too (O:); the verdict is read from the tags themselves, since Debian
# 12's lintian counts a shown override as its tag for --fail-on.
runuser -u builder -- lintian --pedantic --display-info --show-overrides "/build/$1" | tee /tmp/tags
if grep -qE '^[EW]: ' /tmp/tags; then
    echo "lintian found errors or warnings"
    exit 1
fi
IN_ROOT
sed 's/^/    /' "$logs/lintian.log"
step "lintian: no error, no warning"

if [ -n "$arch" ]; then
    step "Debian $release: the $arch cross build and its review passed; logs under $logs"
    exit 0
fi

# --- 4. autopkgtest -----------------------------------------------------------------------------
run_step autopkgtest bash -s "$dsc" "$version" <<'IN_ROOT'
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
apt-get install -y -q --no-install-recommends autopkgtest >/dev/null
cd /build
# The tests' own dependencies come from the archive; the package under test is the one just built.
autopkgtest --output-dir /build/autopkgtest --timeout-test=600 \
    ./velmora_"$2"_*.deb "./$1" -- null
IN_ROOT
step "autopkgtest (log: $logs/autopkgtest.log):"
# Each test's verdict, the last line the log gives it: its name, then PASS, FAIL, SKIP or FLAKY.
for test in $(sed -n 's/^Tests: *//p' "$src/tree/debian/tests/control"); do
    grep -E "^$test +(PASS|FAIL|SKIP|FLAKY)" "$logs/autopkgtest.log" | tail -n1 | sed 's/^/    /'
done

# --- 5. reprotest -------------------------------------------------------------------------------
if [ "$reprotest" == no ]; then
    step "Debian $release: passed without reprotest; logs under $logs"
    exit 0
fi
# Every variation reprotest has: another user and group build (through sudo), and so the host
# and domain name are varied through sudo too. Not on Debian 12, whose reprotest calls
# `sudo -h localhost`, which its sudo refuses ("a remote host may only be specified when listing
# privileges"): there neither varies, as a host name of its own without sudo needs a user
# namespace, which the kernel does not make inside a chroot.
vary=("--vary=user_group.available+=builder2:builder2" "--vary=domain_host.use_sudo=1")
[ "$codename" != bookworm ] || vary=("--vary=-user_group,-domain_host")
step "reprotest: two builds, variations +all ${vary[*]} (log: $logs/reprotest.log)"
run_step reprotest nice -n 19 bash -s "$dsc" "${vary[@]}" <<'IN_ROOT'
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
apt-get install -y -q --no-install-recommends reprotest disorderfs faketime sudo \
    locales-all diffoscope-minimal >/dev/null
# A second user and group for the user_group variation, which builds through sudo; so does the
# domain_host variation then, for a name of its own (where it can).
id builder2 >/dev/null 2>&1 || useradd --create-home builder2
# fusermount, which ends the file-order variation's mount, reads the mounts there.
[ -e /etc/mtab ] || ln -s ../proc/self/mounts /etc/mtab
# The tree reprotest copies, varies and hands to the other user holds the source package, and the
# build unpacks it and leaves the .deb files there: nothing is written outside it.
rm -rf /build/reprotest && mkdir -p /build/reprotest/source && cd /build/reprotest/source
cp /build/velmora_* . && rm -f ./*.deb ./*.changes ./*.buildinfo
# The suites that run at build time leave nothing in a .deb: the two builds leave them out.
reprotest --verbosity 1 \
    --variations=+all "${@:2}" \
    --store-dir=/build/reprotest/out \
    "dpkg-source -x $1 velmora && cd velmora && DEB_BUILD_OPTIONS=nocheck dpkg-buildpackage --no-sign -b -Pnocheck" \
    '*.deb' -- null
IN_ROOT
grep -E 'Reproduction successful|Reproduction failed|WARNING|warning:|No differences' "$logs/reprotest.log" |
    sort -u | sed 's/^/    /'
step "Debian $release: every step passed; logs under $logs"
