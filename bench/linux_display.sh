# Sourced by the benchmarks of the Linux program alone, from the top of the tree: sets exe to
# build/linux/velmora, which must be built, and starts a virtual display with a window manager as
# the window tests use (stopped on exit, with every process registered in x11_pids).
exe=build/linux/velmora
[ -x "$exe" ] || { echo "build $exe first: cmake --workflow --preset linux" >&2; exit 1; }
source tests/scripts/x11_session.sh
x11_start 1920x1080
