# Cross-building for 64-bit ARM Linux (arm64) with Debian's cross compiler, against the arm64
# builds of the libraries installed beside the native ones (multiarch, scripts/install-arm64-deps.sh);
# the toolkit's code generators (moc, rcc) are the native ones. The tests run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# Debian keeps the arm64 libraries and their CMake files under the multiarch folders
# (/usr/lib/aarch64-linux-gnu), which CMake searches by this name.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config of arm64")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
# Test executables run under user-mode emulation. The arm64 dynamic loader and libraries are
# installed in the machine's own root (multiarch), so that is where qemu looks for them (-L /).
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /)
