# Cross-compiles the Windows programs for x86 (32-bit) with mingw-w64: the
# station for a 32-bit camera library.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(PD_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
