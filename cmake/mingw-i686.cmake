# Cross build for 32-bit Windows with MinGW-w64 from Debian; the programs run under Wine.
set(TUMBLET_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
