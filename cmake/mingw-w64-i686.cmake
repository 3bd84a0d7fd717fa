# Cross-compiles the Windows programs for x86 (32-bit) with mingw-w64: the
# station for a 32-bit camera library.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(PD_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)

# Floating point in SSE2 registers, as on x64 and as MSVC compiles for x86: the
# x87 unit's extended precision would round some results differently (300 dpi
# times 39.4 would truncate to 11819 pixels per metre instead of 11820).
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
