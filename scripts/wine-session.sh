#!/usr/bin/env bash
# The Wine session of a build tree: a prefix of its own under BUILD/wineprefix and, for the tests
# that open windows, one virtual 1920 x 1080 display.
#
#   wine-session.sh prefix BUILD   make the prefix ready (once; later calls return at once)
#   wine-session.sh start BUILD    the prefix, then Xvfb on a free display number, then the
#                                  session's wineserver, kept running, with a window made in it
#   wine-session.sh ready BUILD    before a test that opens windows: the session's wineserver
#                                  runs and a window can be made in it (see below)
#   wine-session.sh run BUILD PROGRAM.exe [ARGUMENT...]
#                                  ready, then the program under Wine in the session
#   wine-session.sh restart BUILD  end the session's wineserver and start it afresh (for a
#                                  setting that Wine takes only at its start), then ready
#   wine-session.sh env BUILD      print the exports that run Wine in this session
#   wine-session.sh stop BUILD     end the session's wineserver and its Xvfb, whatever state
#                                  they are in
#
# Every program of a wineserver makes its windows through the one desktop process that the
# server's first window started. A desktop that failed to start fails every window of that
# server, whatever the program. So the server is kept running from one test to the next, and
# before each test that opens windows a probe (tests/win32/velmora_desktop_probe.exe) makes one:
# a server that cannot is ended and started afresh once, and Wine's own diagnosis is shown. A
# test of ours then fails only for what the program or the test did.
#
# The prefix is set up as a Windows system with East Asian support is: the UI fonts link to a
# CJK font (here WenQuanYi Micro Hei from Debian's fonts-wqy-microhei), so that DEFAULT_GUI_FONT
# draws Chinese captions instead of empty boxes while the program stays on DEFAULT_GUI_FONT.
set -Eeuo pipefail
# Whatever step fails says so: a session that cannot start is never a silent failure.
trap 'echo "wine-session.sh: ${command:-?} failed at line $LINENO (exit $?)" >&2' ERR

if [ "${1:-}" == run ]; then arguments_ok=$(($# >= 3)); else arguments_ok=$(($# == 2)); fi
if [ "$arguments_ok" -eq 0 ]; then
  echo "usage: wine-session.sh prefix|start|ready|restart|env|stop BUILD_DIR" >&2
  echo "       wine-session.sh run BUILD_DIR PROGRAM.exe [ARGUMENT...]" >&2
  exit 2
fi
command=$1
build=$(cd "$2" && pwd)
shift 2
session="$build/wine-session"
prefix="$build/wineprefix"
mkdir -p "$session"

cjk_font=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
cjk_face="WenQuanYi Micro Hei"
wine_fonts=/usr/share/wine/fonts

wine_env() {
  export WINEPREFIX="$prefix"
  # Debian's Wine in unstable no longer puts wineserver on the PATH: it stays beside Wine's
  # libraries. Its folder goes last on the PATH, where it shadows none of Wine's own commands.
  if ! command -v wineserver >/dev/null; then
    local server
    for server in /usr/lib/wine/wineserver /usr/lib/*/wine/wineserver; do
      if [ -x "$server" ]; then
        export PATH="$PATH:${server%/*}"
        break
      fi
    done
  fi
  # Quiet, except for Wine's own diagnosis of a set-up it cannot work in (no display driver, a
  # desktop process that failed to start...): a test that fails for such a cause says so.
  export WINEDEBUG="${WINEDEBUG:--all,err+winediag}"
  # No Mono and no Gecko: nothing here needs them, and fetching them is not possible.
  export WINEDLLOVERRIDES="mscoree,mshtml="
  export WINEARCH=win64
  if [ -s "$session/display" ]; then
    DISPLAY=":$(cat "$session/display")"
    export DISPLAY
  fi
}

# Runs a Wine tool for the prefix: no display, output to the log, and without the lock's
# descriptor, which a wineserver left running would otherwise hold on to. A tool that fails
# shows the end of the log with it.
offscreen() {
  local status=0
  (unset DISPLAY; "$@") >>"$session/wineboot.log" 2>&1 9>&- || status=$?
  if [ "$status" -ne 0 ]; then
    echo "wine-session.sh: '$*' failed (exit $status); the end of its log:" >&2
    tail -n 30 "$session/wineboot.log" >&2
  fi
  return "$status"
}

make_prefix() {
  wine_env
  if [ -f "$prefix/.velmora-ready" ]; then
    return 0
  fi
  local font
  for font in "$cjk_font" "$wine_fonts/tahoma.ttf" "$wine_fonts/marlett.ttf"; do
    if [ ! -f "$font" ]; then
      echo "wine-session.sh: $font is missing (scripts/install-deps.sh installs it)" >&2
      exit 1
    fi
  done
  rm -rf "$prefix"
  : >"$session/wineboot.log"
  # wineboot shows no window of its own when there is no display to show it on.
  if ! offscreen wineboot -i; then
    # Once more from nothing, with no server of the failed attempt left behind.
    echo "wine-session.sh: making the prefix once more" >&2
    offscreen wineserver -k || true
    rm -rf "$prefix"
    offscreen wineboot -i
  fi
  offscreen wineserver -w
  mkdir -p "$prefix/drive_c/windows/Fonts"
  # Wine's own faces (Tahoma behind DEFAULT_GUI_FONT, Marlett for the title-bar boxes) from
  # Debian's fonts-wine, which this Wine does not look for by itself, and the CJK font.
  cp "$wine_fonts"/*.ttf "$prefix/drive_c/windows/Fonts/"
  cp "$cjk_font" "$prefix/drive_c/windows/Fonts/"
  local link face
  link="$(basename "$cjk_font"),$cjk_face"
  local key='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink'
  for face in "Tahoma" "MS Shell Dlg" "MS Shell Dlg 2" "Microsoft Sans Serif" "Segoe UI"; do
    offscreen wine reg add "$key" /v "$face" /t REG_MULTI_SZ /d "$link" /f
  done
  # No window manager runs on the virtual display: Wine draws the frames itself, as Windows
  # does, so that the title bar with its boxes is there to be seen and clicked.
  offscreen wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f
  offscreen wineserver -w
  touch "$prefix/.velmora-ready"
}

# The session's wineserver, started unless it runs already. -p keeps it running when its last
# program ends (Debian's wrapper starts it with -p0 otherwise), so that the next test finds the
# desktop that was proven. Detached from our output, as Xvfb is.
serve() {
  local status=0
  wineserver -p </dev/null >>"$session/wineserver.log" 2>&1 9>&- || status=$?
  # 2: a server of this prefix runs already.
  if [ "$status" -ne 0 ] && [ "$status" -ne 2 ]; then
    echo "wine-session.sh: the wineserver did not start (exit $status)" >&2
    return 1
  fi
}

end_server() {
  wineserver -k 2>/dev/null || true
  wineserver -w
}

# 0 when a window can be made in the session now; what Wine said is kept in $session/probe.log.
probe() {
  wine "$build/tests/win32/velmora_desktop_probe.exe" </dev/null >"$session/probe.log" 2>&1 9>&-
}

make_ready() {
  wine_env
  # Without the display there is nothing to prove, and without the probe (a build without the
  # tests) nothing to prove it with.
  [ -n "${DISPLAY:-}" ] && [ -f "$build/tests/win32/velmora_desktop_probe.exe" ] || return 0
  serve
  if probe; then
    return 0
  fi
  echo "wine-session.sh: no window can be made in the session; Wine said:" >&2
  sed 's/^/    /' "$session/probe.log" >&2
  echo "wine-session.sh: its wineserver is ended and started afresh" >&2
  end_server
  serve
  if ! probe; then
    echo "wine-session.sh: still no window can be made; Wine said:" >&2
    sed 's/^/    /' "$session/probe.log" >&2
    return 1
  fi
}

case "$command" in
prefix)
  # Serialised: two tests may be the first to ask.
  exec 9>"$session/prefix.lock"
  flock 9
  make_prefix
  ;;
start)
  exec 9>"$session/prefix.lock"
  flock 9
  make_prefix
  if [ -s "$session/xvfb.pid" ] && kill -0 "$(cat "$session/xvfb.pid")" 2>/dev/null; then
    make_ready
    exit 0
  fi
  rm -f "$session/display" "$session/xvfb.pid"
  # A display number well away from the usual ones, tried until one is free. Xvfb is detached
  # from our output, so that CTest does not wait for it to end. -noreset: it would otherwise reset
  # itself whenever its last client goes, and turn away a client that comes during the reset.
  for _ in $(seq 20); do
    n=$((200 + RANDOM % 700))
    [ -e "/tmp/.X$n-lock" ] && continue
    setsid Xvfb ":$n" -noreset -screen 0 1920x1080x24 -nolisten tcp 9>&- \
      </dev/null >"$session/xvfb.log" 2>&1 &
    pid=$!
    for _ in $(seq 100); do
      [ -S "/tmp/.X11-unix/X$n" ] && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null && [ -S "/tmp/.X11-unix/X$n" ]; then
      echo "$pid" >"$session/xvfb.pid"
      echo "$n" >"$session/display"
      break
    fi
    kill "$pid" 2>/dev/null || true
  done
  if [ ! -s "$session/display" ]; then
    echo "wine-session.sh: Xvfb did not start; its log:" >&2
    cat "$session/xvfb.log" >&2
    exit 1
  fi
  echo "wine-session.sh: display :$(cat "$session/display")"
  make_ready
  ;;
ready)
  exec 9>"$session/prefix.lock"
  flock 9
  make_ready
  ;;
run)
  exec 9>"$session/prefix.lock"
  flock 9
  make_prefix
  make_ready
  exec 9>&-
  exec wine "$@"
  ;;
restart)
  exec 9>"$session/prefix.lock"
  flock 9
  wine_env
  end_server
  make_ready
  ;;
env)
  wine_env
  echo "export WINEPREFIX='$WINEPREFIX' WINEDEBUG='$WINEDEBUG'" \
    "WINEDLLOVERRIDES='$WINEDLLOVERRIDES' WINEARCH='$WINEARCH'"
  if [ -n "${DISPLAY:-}" ]; then echo "export DISPLAY='$DISPLAY'"; fi
  echo "export PATH='$PATH'"
  ;;
stop)
  wine_env
  wineserver -k 2>/dev/null || true
  if [ -s "$session/xvfb.pid" ]; then
    pid=$(cat "$session/xvfb.pid")
    if kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null || true
      for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
      kill -9 "$pid" 2>/dev/null || true
    fi
  fi
  rm -f "$session/display" "$session/xvfb.pid"
  ;;
*)
  echo "wine-session.sh: unknown command $command" >&2
  exit 2
  ;;
esac
