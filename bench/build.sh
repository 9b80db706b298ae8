#!/usr/bin/env bash
# Builds what the comparison and timing benchmarks run: the Linux program, its observed twin,
# the bare Qt window, the watcher of mapped windows and the places of the buttons
# (build/bench-linux, the linux preset's settings), and, cross-built, the Windows program as shipped (the windows preset's velmora.exe,
# stripped) and its observed twin, the bare Win32 window (with the program's manifest, and
# without: classic) and the readout reader (build/bench-win).
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build/bench-linux -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DVELMORA_BACKEND=qt -DVELMORA_TESTS=OFF \
      -DVELMORA_BENCH=ON >/dev/null
cmake --build build/bench-linux -j 2 --target velmora velmora_reference_qt velmora_observed \
      velmora_map_watch velmora_startup_stamps window_places

cmake --preset windows >/dev/null
cmake --build --preset windows -j 2 --target velmora
mkdir -p build/bench-win
x86_64-w64-mingw32-strip -o build/bench-win/velmora.exe build/windows/velmora.exe
# The observed twin, in a tree of its own so that the windows preset's stays as CI leaves it.
cmake --preset windows -B build/bench-win/cmake -DVELMORA_TESTS=OFF -DVELMORA_BENCH=ON >/dev/null
cmake --build build/bench-win/cmake -j 2 --target velmora_observed
x86_64-w64-mingw32-strip -o build/bench-win/velmora_observed.exe \
                         build/bench-win/cmake/bench/velmora_observed.exe
cxx=(x86_64-w64-mingw32-g++ -std=c++20 -O2 -Wall -Wextra -Werror -static -s)
x86_64-w64-mingw32-windres -I build/windows/app bench/reference_win32.rc -O coff \
                           -o build/bench-win/reference_win32.res
"${cxx[@]}" -mwindows -municode bench/reference_win32.cpp build/bench-win/reference_win32.res \
            -o build/bench-win/reference_win32.exe -luser32 -lgdi32
"${cxx[@]}" -mwindows -municode bench/reference_win32.cpp \
            -o build/bench-win/reference_win32_classic.exe -luser32 -lgdi32
"${cxx[@]}" -I . bench/readout_reader_win32.cpp -o build/bench-win/readout_reader.exe -luser32
