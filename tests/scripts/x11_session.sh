# Sourced by the scripts that need a real X display: a virtual X server on a free display and a
# window manager that draws frames (openbox with its stock settings), both stopped on exit
# together with every process registered in x11_pids.
#
#   source x11_session.sh; x11_start 1920x1080    then DISPLAY is set

x11_pids=()
# The centre of each button of the main window, "X Y" by name (x11_read_places).
declare -gA x11_place=()
# How long, in tenths of a second, a wait for something a correct program does may take. A wait
# ends as soon as the thing is seen: this only keeps a broken program from hanging the script.
x11_patience=300
x11_work=$(mktemp -d)

# The X server this session started, and its display number, once it has one.
x11_server_pid=""
x11_display_number=""

x11_stop() {
    local pid
    for pid in "${x11_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${x11_pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    # The server has ended once nothing listens for its display any more: the next session's
    # server finds the number free, not half released.
    if [ -n "$x11_display_number" ]; then
        x11_wait_for 50 x11_released "$x11_display_number" || true
    fi
    rm -rf "$x11_work"
}
trap x11_stop EXIT
# A signal ends the script through its exit, so the cleanup runs then too.
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'exit 129' HUP

# Drops a process that the caller has waited for already.
x11_forget() {
    local pid kept=()
    for pid in "${x11_pids[@]}"; do
        [ "$pid" == "$1" ] || kept+=("$pid")
    done
    x11_pids=("${kept[@]}")
}

# Presses Esc in the window $1 of the program $2 and waits for the program to end, at most $3
# tenths of a second (x11_patience if not given); then reaps it and sets x11_exit_code to its exit
# status. A program that has not ended by then is killed, and the function returns 1.
x11_close_with_esc() {
    local window=$1 pid=$2 tenths=${3:-$x11_patience} ended=0
    xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
    xdotool key --clearmodifiers Escape
    x11_gone() { [[ $(ps -o stat= -p "$pid" 2>/dev/null || echo Z) == Z* ]]; }
    x11_wait_for "$tenths" x11_gone || { ended=1; kill "$pid" 2>/dev/null; }
    x11_exit_code=0
    wait "$pid" || x11_exit_code=$?
    x11_forget "$pid"
    return "$ended"
}

x11_fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Runs the command until it succeeds, at most $1 tenths of a second.
x11_wait_for() {
    local tenths=$1
    shift
    local i
    for ((i = 0; i < tenths; i++)); do
        if "$@" >/dev/null 2>&1; then
            return 0
        fi
        sleep 0.1
    done
    return 1
}

x11_need() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || x11_fail "$tool is missing (scripts/install-deps.sh installs it)"
    done
}

# --- whose display it is ---------------------------------------------------------------------
# A server started with -displayfd takes the first number whose sockets it can bind and makes no
# lock file for it; a client reaches whichever server listens for the number, on the abstract
# socket first, then on the file. The abstract sockets are the machine's (its network namespace),
# not the root's, and a server started with a number of its own may lock one that a -displayfd
# server already serves. So the display is handed on only once every socket that listens for it
# is our server's, any lock file names our server, and it answers.

# The pid in display $1's lock file, or nothing.
x11_lock_owner() { tr -dc '0-9' 2>/dev/null <"/tmp/.X$1-lock" || true; }

# Whether no server listens for display $1 any more.
x11_released() { [ -z "$(x11_listeners "$1")" ]; }

# The inodes of the sockets listening for display $1 (flag 00010000: accepting connections).
x11_listeners() {
    awk -v file="/tmp/.X11-unix/X$1" -v abstract="@/tmp/.X11-unix/X$1" \
        '$4 == "00010000" && ($8 == file || $8 == abstract) { print $7 }' /proc/net/unix
}

# Whether process $1 holds the socket with inode $2.
x11_holds_socket() {
    find "/proc/$1/fd" -lname "socket:\[$2\]" 2>/dev/null | grep -q .
}

# The first socket listening for display $1 that server $2 does not hold, if any. A server that
# runs as another user (a setuid wrapper) hides its descriptors: then every socket counts as its.
x11_foreign_listener() {
    local inode
    [ -r "/proc/$2/fd" ] || return 0
    for inode in $(x11_listeners "$1"); do
        if ! x11_holds_socket "$2" "$inode"; then
            echo "$inode"
            return 0
        fi
    done
}

x11_only_ours() { [ -z "$(x11_foreign_listener "$1" "$2")" ]; }

# "pid N (its command line)" for a process, for a failure's message.
x11_who() {
    local pid=$1 pids p
    [ -n "$pid" ] || {
        echo "no process"
        return
    }
    for p in $pid; do
        pids+="pid $p ($(ps -o args= -p "$p" 2>/dev/null || echo gone)) "
    done
    echo "$pids"
}

# The processes of this root that hold the socket with inode $1.
x11_socket_holders() {
    find /proc/[0-9]*/fd -lname "socket:\[$1\]" 2>/dev/null | cut -d/ -f3 | sort -u | tr '\n' ' '
}

# The server that display $1 reaches: what it says of itself.
x11_reached() {
    xdpyinfo -display ":$1" 2>&1 | grep -E 'vendor string|vendor release|dimensions|unable' |
        tr -s ' ' | tr '\n' ';'
}

# Proves that display $1, named by our server $2 (called $3 in messages), is that server's own
# and answers; fails, saying which server was reached, otherwise.
x11_prove_display() {
    local n=$1 pid=$2 what=$3 owner inode
    kill -0 "$pid" 2>/dev/null || x11_fail "$what (pid $pid) ended after naming display :$n"
    owner=$(x11_lock_owner "$n")
    [ -z "$owner" ] || [ "$owner" == "$pid" ] ||
        x11_fail "display :$n, named by $what (pid $pid), is locked by $(x11_who "$owner"); it reaches: $(x11_reached "$n")"
    [ -n "$(x11_listeners "$n")" ] ||
        x11_fail "nothing listens for display :$n, named by $what (pid $pid)"
    # Another server that listens for the number too is one still going from before: a server
    # binds the socket file anew and leaves the old one listening, unreachable. Wait for its end,
    # so that nothing it does as it ends (it removes the socket file, ours now) comes after the
    # proof that the display answers.
    if ! x11_wait_for "$x11_patience" x11_only_ours "$n" "$pid"; then
        inode=$(x11_foreign_listener "$n" "$pid")
        x11_fail "display :$n, named by $what (pid $pid), is also served by $(x11_who "$(x11_socket_holders "$inode")")(another root's when none is named); it reaches: $(x11_reached "$n")"
    fi
    x11_wait_for "$x11_patience" xdpyinfo -display ":$n" ||
        x11_fail "display :$n of $what (pid $pid) does not answer: $(x11_reached "$n")"
    x11_server_pid=$pid
    x11_display_number=$n
}

# A window manager with its stock settings, never the user's own, on $DISPLAY.
x11_start_openbox() {
    XDG_CONFIG_HOME="$x11_work/config" openbox --sm-disable >"$x11_work/openbox.log" 2>&1 &
    x11_pids+=($!)
    x11_wait_for "$x11_patience" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
        x11_fail "openbox did not start on $DISPLAY (our server: $(x11_who "$x11_server_pid"); the display's lock: $(x11_who "$(x11_lock_owner "$x11_display_number")"); it reaches: $(x11_reached "$x11_display_number")): $(cat "$x11_work/openbox.log")"
}

x11_start() {
    local screen=$1
    x11_need Xvfb openbox xprop xwininfo xdotool
    # -displayfd: the server picks a free display and writes its number once it accepts clients.
    # -noreset: without it the server resets itself each time its last client goes (the check
    # below is one), and a client that connects during the reset, the window manager say, is
    # turned away: "Failed to open the display".
    Xvfb -displayfd 3 -noreset -screen 0 "${screen}x24" -nolisten tcp 3>"$x11_work/display" \
        2>"$x11_work/xvfb.log" &
    local pid=$!
    x11_pids+=("$pid")
    x11_wait_for "$x11_patience" test -s "$x11_work/display" ||
        x11_fail "Xvfb did not start: $(cat "$x11_work/xvfb.log")"
    local n
    n=$(head -n1 "$x11_work/display")
    x11_prove_display "$n" "$pid" Xvfb
    export DISPLAY=":$n"
    x11_start_openbox
}

# An X server with two 1920 x 1080 monitors side by side, as RandR outputs of one screen: Xorg
# with the dummy video driver (Xvfb has one output per screen and no way to move the primary).
# x11_monitors then arranges them.
x11_start_two_monitors() {
    x11_need Xorg xrandr openbox xprop xwininfo xdotool
    [ -e /usr/lib/xorg/modules/drivers/dummy_drv.so ] ||
        x11_fail "the dummy video driver is missing (scripts/install-deps.sh installs it)"
    cat >"$x11_work/xorg.conf" <<'CONF'
Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "AutoAddGPU" "false"
    Option "DontVTSwitch" "true"
EndSection
Section "Device"
    Identifier "dummy"
    Driver "dummy"
    VideoRam 65536
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 5.0-1000.0
    VertRefresh 5.0-200.0
    Modeline "1920x1080" 148.50 1920 2008 2052 2200 1080 1084 1089 1125 +hsync +vsync
EndSection
Section "Screen"
    Identifier "screen"
    Device "dummy"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Virtual 3840 1080
        Modes "1920x1080"
    EndSubSection
EndSection
CONF
    mkdir -p "$x11_work/xorg.conf.d"
    Xorg -displayfd 3 -config "$x11_work/xorg.conf" -configdir "$x11_work/xorg.conf.d" \
        -logfile "$x11_work/xorg.log" -nolisten tcp -noreset -novtswitch -sharevts \
        3>"$x11_work/display" >"$x11_work/xorg.out" 2>&1 &
    local pid=$!
    x11_pids+=("$pid")
    x11_wait_for "$x11_patience" test -s "$x11_work/display" ||
        x11_fail "Xorg did not start: $(tail -n 20 "$x11_work/xorg.out")"
    local n
    n=$(head -n1 "$x11_work/display")
    x11_prove_display "$n" "$pid" Xorg
    export DISPLAY=":$n"
    xrandr --addmode DUMMY1 1920x1080 || x11_fail "no second output: $(xrandr 2>&1)"
    x11_start_openbox
}

# Puts the primary monitor (DUMMY0) at $1 and the other (DUMMY1) at $2, both "X,Y".
x11_monitors() {
    xrandr --output DUMMY0 --mode 1920x1080 --pos "${1/,/x}" --primary \
        --output DUMMY1 --mode 1920x1080 --pos "${2/,/x}" ||
        x11_fail "xrandr could not arrange the monitors"
}

# The program's main window (mapped, titled Velmora) of process $1.
x11_find_window() {
    local pid=$1 id=""
    local i
    for ((i = 0; i < x11_patience; i++)); do
        id=$(xdotool search --onlyvisible --pid "$pid" --name '^Velmora$' 2>/dev/null | head -n1) || true
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    x11_describe "$pid" >&2
    return 1
}

# What the display and process $1 look like, for a failure's message.
x11_describe() {
    local pid=$1
    echo "--- process $pid: $(ps -o stat=,wchan:20=,etime= -p "$pid" 2>/dev/null || echo gone)"
    echo "--- its windows: $(xdotool search --pid "$pid" 2>/dev/null | tr '\n' ' ')"
    local w
    for w in $(xdotool search --pid "$pid" 2>/dev/null); do
        echo "    $w: $(xprop -id "$w" WM_NAME _NET_WM_NAME WM_STATE 2>&1 | tr '\n' ' ')"
        echo "    $(xwininfo -id "$w" 2>&1 | grep -E 'Map State|Width|Height' | tr -s ' ' | tr '\n' ' ')"
    done
    echo "--- window manager: $(xprop -root _NET_SUPPORTING_WM_CHECK 2>&1)"
    echo "--- top-level windows: $(xwininfo -root -children 2>&1 | grep -c '^ *0x')"
}

# Reads where the buttons of program $1's main window are: its build writes window_places.txt
# beside it from the window description, a line a button, "NAME X Y", the centre in the client
# area; VELMORA_WINDOW_PLACES names another such file (a packaged program has none beside it).
# Each further argument names a button that must be there (按钮1, 按钮2).
x11_read_places() {
    local places name x y
    places="${VELMORA_WINDOW_PLACES:-$(dirname "$1")/window_places.txt}"
    shift
    [ -r "$places" ] || x11_fail "$places is missing: build the program's whole tree"
    x11_place=()
    while read -r name x y; do
        x11_place[$name]="$x $y"
    done <"$places"
    for name in "$@"; do
        [[ ${x11_place[$name]-} =~ ^[0-9]+\ [0-9]+$ ]] || x11_fail "$places gives no place of $name"
    done
}

# Clicks the centre of button $2 (as x11_read_places read it) in window $1, whose toolkit scales
# it by $3 (1 if not given).
x11_click_on() {
    local window=$1 scale=${3:-1} left top x y
    [ -n "${x11_place[$2]-}" ] || x11_fail "no place of $2 read (x11_read_places)"
    read -r x y <<<"${x11_place[$2]}"
    read -r left top _ _ <<<"$(x11_client_rect "$window")"
    xdotool mousemove $((left + x * scale)) $((top + y * scale)) click 1
}

# "left top width height" of the window's client area on the screen.
x11_client_rect() {
    local info
    info=$(xwininfo -id "$1")
    awk '/Absolute upper-left X:/ {x = $4} /Absolute upper-left Y:/ {y = $4}
         /^ *Width:/ {w = $2} /^ *Height:/ {h = $2} END {print x, y, w, h}' <<<"$info"
}

# "left top width height" of the window's outer frame: the client's place and size from
# xwininfo, widened by _NET_FRAME_EXTENTS (left, right, top, bottom).
x11_outer_rect() {
    local id=$1 extents x y w h l r t b
    read -r x y w h <<<"$(x11_client_rect "$id")"
    extents=$(xprop -id "$id" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
    [ -n "$extents" ] || extents=0,0,0,0
    IFS=, read -r l r t b <<<"$extents"
    echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}
