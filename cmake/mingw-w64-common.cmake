# The part both mingw-w64 toolchain files share; they set PD_MINGW_TRIPLET and
# CMAKE_SYSTEM_PROCESSOR first. The posix-threads flavour of the compilers is
# used (the win32 flavour lacks std::mutex, which GoogleTest needs).
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${PD_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PD_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${PD_MINGW_TRIPLET}-windres)
# Used to split the symbols off and strip the shipped programs.
find_program(CMAKE_OBJCOPY ${PD_MINGW_TRIPLET}-objcopy)
find_program(CMAKE_STRIP ${PD_MINGW_TRIPLET}-strip)

set(CMAKE_FIND_ROOT_PATH /usr/${PD_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Executables need no mingw runtime DLLs beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# zlib goes into the programs: a stock Windows has no zlib1.dll, so the import
# library libz.dll.a must never be picked.
set(ZLIB_USE_STATIC_LIBS ON)
