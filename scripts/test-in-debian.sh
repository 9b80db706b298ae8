#!/usr/bin/env bash
# Runs a command of the project in a fresh root of Debian 12, 13 or unstable (sid), as a newcomer
# with a fresh machine of that release would: a minimal system (debootstrap's minbase, from the
# Debian archive this machine's apt uses; VELMORA_DEBIAN_MIRROR names another),
# the commit cloned into it, and by default the README's test command, `bash scripts/test.sh`,
# which installs everything itself.
#
#   scripts/test-in-debian.sh 12|13|sid [COMMIT] [-- COMMAND...]
#
# COMMIT is HEAD unless given; COMMAND runs in the clone with bash (for example
# `-- bash scripts/repeat-tests.sh 3 --load`). Every step's log is under build/debian-RELEASE/,
# and the script says where as it goes.
#
# The minimal system is made once and kept as a tarball with its checksum under
# $VELMORA_DEBIAN_CACHE (/var/cache/velmora-debian): a run unpacks a fresh root from it, and a
# kept tarball that is not whole (its checksum differs, or it is older than a week) is made again
# from nothing. The packages apt downloads are kept there too, so that a second run does not fetch
# them again; they are installed afresh in every root. The root is left in place after the run,
# for a look at what went wrong, and replaced by the next one.
#
# The run has a mount and a process namespace of its own: whatever it leaves running (a virtual
# display, a compositor, Wine's server) ends with it, and nothing stays mounted. Needs root, or
# sudo.
set -Eeuo pipefail
trap 'echo "test-in-debian.sh: failed at line $LINENO (exit $?)" >&2' ERR

usage() {
    echo "usage: scripts/test-in-debian.sh 12|13|sid [COMMIT] [-- COMMAND...]" >&2
    exit 2
}
# shellcheck source=scripts/debian-root.sh
source "$(dirname "$0")/debian-root.sh"
[ $# -ge 1 ] || usage
release=$1
shift
debian_release "$release" || usage
commit=HEAD
if [ $# -gt 0 ] && [ "$1" != "--" ]; then
    commit=$1
    shift
fi
command=(bash scripts/test.sh)
if [ $# -gt 0 ]; then
    [ "$1" == "--" ] && [ $# -ge 2 ] || usage
    shift
    command=("$@")
fi

if [ "$(id -u)" -ne 0 ]; then
    exec sudo -E bash "$0" "$release" "$commit" -- "${command[@]}"
fi

debian_paths "$commit" "debian-$release" minbase
mkdir -p "$logs"
rm -f "$logs"/*.log

step() { echo "test-in-debian.sh: $*"; }
started=$SECONDS
elapsed() { echo "$((SECONDS - started)) s"; }

for tool in debootstrap unshare chroot git tar sha256sum; do
    command -v "$tool" >/dev/null ||
        { echo "test-in-debian.sh: $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done

# --- the minimal system, kept or made anew ------------------------------------------------------
if debian_kept "$base"; then
    step "Debian $release ($codename): the kept minimal system is whole, made $(date -r "$base" '+%F %R')"
else
    log="$logs/debootstrap.log"
    mirror=$(debian_mirror)
    step "Debian $release ($codename): making the minimal system from $mirror (log: $log)"
    rm -rf "$base" "$base.sha256" "$cache/$codename-making"
    if ! debootstrap --variant=minbase "$codename" "$cache/$codename-making" "$mirror" >"$log" 2>&1; then
        tail -n 30 "$log" >&2
        rm -rf "$cache/$codename-making"
        echo "test-in-debian.sh: debootstrap of $codename failed (log: $log)" >&2
        exit 1
    fi
    aptopt=$(debian_apt_options)
    [ -z "$aptopt" ] || echo "$aptopt" >"$cache/$codename-making/etc/apt/apt.conf.d/99valid-until"
    tar -C "$cache/$codename-making" -cf "$base.new" .
    rm -rf "$cache/$codename-making"
    debian_keep "$base"
    step "minimal system made in $(elapsed)"
fi

# --- a fresh root with the commit in it ---------------------------------------------------------
debian_fresh_root "$root" "$base"
git clone -q --no-hardlinks "$repo" "$root/root/velmora"
git -C "$root/root/velmora" checkout -q "$rev"
step "fresh root of Debian $(cat "$root/etc/debian_version") at $root, commit ${rev:0:12} cloned into /root/velmora"

# --- the command --------------------------------------------------------------------------------
log="$logs/run.log"
step "running '${command[*]}' there (log: $log)"
status=0
debian_in_root "$root" "$archives" bash -c 'cd /root/velmora && exec "$@"' bash "${command[@]}" \
    </dev/null >"$log" 2>&1 || status=$?

# What the test runs concluded, and the last lines said.
grep -E '^(100% tests passed|[0-9]+% tests passed)|^Total Test time|[0-9]+ passed, [0-9]+ failed' "$log" || true
if [ "$status" -ne 0 ]; then
    echo "--- the end of $log:" >&2
    tail -n 60 "$log" >&2
    step "Debian $release: '${command[*]}' FAILED (exit $status) after $(elapsed); log: $log"
    exit "$status"
fi
step "Debian $release: '${command[*]}' passed in $(elapsed); log: $log"
