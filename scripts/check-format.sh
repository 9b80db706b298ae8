#!/usr/bin/env bash
# Fails, naming each file, when a C++ file of the project is not as the house's .clang-format
# lays it out. `bash scripts/check-format.sh --fix` reformats them instead.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "check-format: clang-format is not installed (scripts/install-deps.sh installs it)" >&2; exit 1; }
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [[ "${1:-}" == --fix ]]; then
    clang-format -i "${files[@]}"
    exit 0
fi
bad=()
for f in "${files[@]}"; do
    if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then
        bad+=("$f")
    fi
done
if ((${#bad[@]})); then
    echo "check-format: ${#bad[@]} file(s) not formatted as .clang-format says ($(clang-format --version)):" >&2
    printf '  %s\n' "${bad[@]}" >&2
    echo "check-format: 'bash scripts/check-format.sh --fix' reformats them" >&2
    exit 1
fi
echo "check-format: ${#files[@]} C++ files formatted as .clang-format says ($(clang-format --version))"
