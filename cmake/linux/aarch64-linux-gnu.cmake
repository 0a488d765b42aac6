# Cross-compiling for 64-bit ARM Linux with Debian's cross compilers and the
# arm64 libraries installed beside the build machine's own (multiarch);
# the host's Qt tools (moc, rcc, uic) serve both. CTest runs the test
# programs under QEMU's user emulation.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
