# Sourced by the benchmarks of the Linux program alone, from the top of the tree: sets exe to
# build/linux/velmora, which must be built, reads where its buttons are, and starts a virtual
# display with a window manager as the window tests use (stopped on exit, with every process
# registered in x11_pids).
exe=build/linux/velmora
[ -x "$exe" ] || { echo "build $exe first: cmake --workflow --preset linux" >&2; exit 1; }
source tests/scripts/x11_session.sh
x11_read_places "$exe" 按钮1 按钮2
x11_start 1920x1080

# Starts the program on the display: sets app to its process and window to its main window.
linux_display_launch() {
    QT_QPA_PLATFORM=xcb "$exe" >"$x11_work/app.log" 2>&1 &
    app=$!
    x11_pids+=("$app")
    window=$(x11_find_window "$app") || x11_fail "no Velmora window: $(cat "$x11_work/app.log")"
}
