#!/usr/bin/env bash
# Everything a release must pass beyond CI's per-commit run: what Debian's archive does with the
# package on each release (scripts/archive-check.sh: the clean build with only the Build-Depends,
# lintian, autopkgtest, reprotest), the arm64 cross build in a clean root, and the README's test
# command in a fresh root of Debian unstable. Each part's time is printed; the first failure
# stops it. Long (hours on a 2-core machine): run it before a release.
#
#   scripts/release-check.sh [COMMIT]
set -euo pipefail
cd "$(dirname "$0")/.."
# The commit is named once: a commit made while the check runs does not change what it checks.
commit=$(git rev-parse --verify "${1:-HEAD}^{commit}")

started=$SECONDS
part() {
    local part_started=$SECONDS
    "$@"
    echo "release-check.sh: '$*' passed in $((SECONDS - part_started)) s"
}
for release in sid 13 12; do
    part bash scripts/archive-check.sh "$release" "$commit"
done
part bash scripts/archive-check.sh 12 --arch arm64 "$commit"
part bash scripts/test-in-debian.sh sid "$commit"
echo "release-check.sh: every part passed in $((SECONDS - started)) s"
