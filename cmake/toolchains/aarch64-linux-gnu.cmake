# Cross build for 64-bit ARM Linux on a Debian (or Ubuntu) build machine, with Debian's cross compiler
# and the target's libraries installed beside the build machine's (multiarch, `scripts/install-deps.sh
# arm64`). The target's programs run through qemu's user-mode emulator: the LV2 Turtle writer at build
# time, and the tests.
#   cmake -S . -B build-arm64 --toolchain cmake/toolchains/aarch64-linux-gnu.cmake
# or in one step: scripts/cross-build.sh arm64
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Libraries and headers are the target's, in /usr/lib/aarch64-linux-gnu beside the build machine's;
# programs such as JUCE's juceaide are the build machine's own.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)

# pkg-config reads the target's .pc files only. Set on every configure run, which reads this file again.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# Without a prefix (-L): the target's C library and its loader (/lib/ld-linux-aarch64.so.1) are the
# multiarch ones, and a prefix holding the cross toolchain's own copy of the C library would pair it
# with the multiarch one and leave every new thread spinning.
find_program(DRAVLEN_QEMU_AARCH64 qemu-aarch64-static qemu-aarch64)
if(DRAVLEN_QEMU_AARCH64)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${DRAVLEN_QEMU_AARCH64}")
endif()
