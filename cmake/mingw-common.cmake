# Shared part of the MinGW toolchain files; TUMBLET_MINGW_TRIPLET names the target.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${TUMBLET_MINGW_TRIPLET})

# The posix-thread compilers: the win32-thread ones have no std::mutex, which GoogleTest needs.
set(CMAKE_C_COMPILER ${TUMBLET_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TUMBLET_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TUMBLET_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TUMBLET_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config looks only among the target's libraries, never at the build machine's own.
set(ENV{PKG_CONFIG_LIBDIR} /usr/${TUMBLET_MINGW_TRIPLET}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# The compiler's own libraries (libstdc++, libgcc, winpthread) go into each program and DLL, so
# that a program runs from any folder without the compiler's DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -static)
set(CMAKE_MODULE_LINKER_FLAGS_INIT -static)

# Tests and other programs of the build run through Wine.
find_program(TUMBLET_WINE wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TUMBLET_WINE})
