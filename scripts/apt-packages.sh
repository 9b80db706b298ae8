# Sourced by the install scripts. install_missing WHO PACKAGE... installs those of the packages
# that are not installed yet. Every one is looked up first: on a release whose archive lacks any of
# them, it names each one it could not find (its messages begin with WHO), installs nothing and
# fails. A package counts as installed for this machine's own architecture (or for all), so that
# an arm64 build of a library alone does not count; a name with an architecture of its own
# (qt6-base-dev:arm64) counts for that one.
install_missing() {
  local who=$1
  shift
  local sudo="" native p want candidate
  local missing=() unknown=()
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  native=$(dpkg --print-architecture)
  for p in "$@"; do
    want="$native|all"
    if [[ "$p" == *:* ]]; then want=${p##*:}; fi
    dpkg-query -W -f='${Status} ${Architecture}\n' "$p" 2>/dev/null |
      grep -qE "^install ok installed ($want)$" || missing+=("$p")
  done
  [ "${#missing[@]}" -gt 0 ] || return 0

  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  # A package the archive does not have would stop apt-get half-way through a long list.
  for p in "${missing[@]}"; do
    candidate=$(apt-cache policy "$p" 2>/dev/null | sed -n 's/^ *Candidate: *//p')
    if [ -z "$candidate" ] || [ "$candidate" == "(none)" ]; then unknown+=("$p"); fi
  done
  if [ "${#unknown[@]}" -gt 0 ]; then
    echo "$who: the archive has no package named: ${unknown[*]}" >&2
    echo "$who: nothing was installed" >&2
    return 1
  fi
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
