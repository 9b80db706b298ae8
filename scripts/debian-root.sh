# shellcheck shell=bash
# Sourced by the scripts that work in a fresh root of a Debian release (scripts/test-in-debian.sh,
# scripts/archive-check.sh): the release's names, the archive this machine's apt takes Debian
# from, and a command run in a root in a mount and process namespace of its own.

# debian_release 12|13|sid: sets codename, or fails with the releases it knows.
debian_release() {
    case "$1" in
    12) codename=bookworm ;;
    13) codename=trixie ;;
    sid) codename=sid ;;
    *) return 1 ;;
    esac
}

# The archive this machine's apt installs Debian's own packages from (the repository of its
# release's main suite), printed; VELMORA_DEBIAN_MIRROR names another. Nothing else is reached.
debian_mirror() {
    if [ -n "${VELMORA_DEBIAN_MIRROR:-}" ]; then
        echo "$VELMORA_DEBIAN_MIRROR"
        return
    fi
    local uri
    uri=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(ORIGIN)' 2>/dev/null |
        awk '$3 == "Debian" && $2 !~ /-/ && $1 !~ /-security\/?$/ {print $1; exit}')
    [ -n "$uri" ] || {
        echo "no Debian archive in this machine's apt sources (run apt-get update, or set VELMORA_DEBIAN_MIRROR)" >&2
        return 1
    }
    echo "${uri%/}"
}

# The apt option a root of $codename needs: the archive's copy of unstable may carry a Release
# file whose Valid-Until has passed, which apt is told not to check there (and nothing else).
debian_apt_options() {
    if [ "$codename" == sid ]; then
        echo 'Acquire::Check-Valid-Until "false";'
    fi
}

# debian_in_root ROOT ARCHIVES COMMAND...: runs COMMAND in ROOT with /proc, /sys, /dev, a fresh
# /tmp and /dev/shm, and apt's downloads kept in ARCHIVES; a clean environment, HOME=/root. The
# mounts vanish with the namespace, and its first process's end ends every other one.
debian_in_root() {
    local root=$1 archives=$2
    shift 2
    # The namespace's own steps are an argument, so that COMMAND keeps the standard input.
    # shellcheck disable=SC2016
    unshare --pid --fork --mount --propagation private -- bash -c '
        set -euo pipefail
        root=$1 archives=$2 ci=$3
        shift 3
        mount -t proc proc "$root/proc"
        mount -t sysfs -o ro sysfs "$root/sys"
        mount --rbind /dev "$root/dev"
        mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
        mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
        mount --bind "$archives" "$root/var/cache/apt/archives"
        exec chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb CI="$ci" \
            PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
        ' bash "$root" "$archives" "${CI:-}" "$@"
}

# debian_kept TARBALL: whether a kept tarball of a root is whole (its checksum is right) and made
# within the week; one that is not is made again from nothing.
debian_kept() {
    local tarball=$1
    [ -f "$tarball" ] && [ -f "$tarball.sha256" ] && [ -n "$(find "$tarball" -mtime -7)" ] &&
        (cd "$(dirname "$tarball")" && sha256sum --quiet -c "$tarball.sha256" >/dev/null 2>&1)
}

# debian_keep TARBALL: takes TARBALL.new as the kept tarball, with its checksum.
debian_keep() {
    local tarball=$1
    mv "$tarball.new" "$tarball"
    (cd "$(dirname "$tarball")" && sha256sum "$(basename "$tarball")" >"$tarball.sha256")
}

# debian_fresh_root ROOT TARBALL: ROOT made anew from the kept TARBALL, with this machine's name
# servers and host names; no service is started by a package's installation (nothing there runs an init system).
debian_fresh_root() {
    local root=$1 tarball=$2
    rm -rf "$root"
    mkdir -p "$root"
    tar -C "$root" -xf "$tarball"
    cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
    cp /etc/hosts "$root/etc/hosts" 2>/dev/null || true
    printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
    chmod +x "$root/usr/sbin/policy-rc.d"
}

# debian_paths COMMIT LOGS KIND: sets repo (this tree), rev (COMMIT's hash), logs
# (build/LOGS), cache (the folder of the kept roots: $VELMORA_DEBIAN_CACHE, or
# /var/cache/velmora-debian), archives (apt's downloads for $codename kept there), base (the kept
# tarball of a KIND root) and root (the folder the fresh root is made in).
# shellcheck disable=SC2034 # the variables are the caller's
debian_paths() {
    repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
    rev=$(git -C "$repo" rev-parse --verify "$1^{commit}")
    logs="$repo/build/$2"
    cache=${VELMORA_DEBIAN_CACHE:-/var/cache/velmora-debian}
    archives="$cache/$codename-apt-archives"
    base="$cache/$codename-$3.tar"
    root="$cache/$codename-$3-root"
    mkdir -p "$cache" "$archives/partial"
}
