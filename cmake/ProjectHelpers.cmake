# Helpers shared by every CMakeLists.txt of the project.

# Adds each listed folder that has a CMakeLists.txt, so pieces can land one by one.
function(pd_add_subdirectories)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# In the cross-compiled tree every test and custom command that runs a Windows
# executable goes through our Wine wrapper.
function(pd_setup_wine_emulator)
  if(CMAKE_CROSSCOMPILING)
    set(PD_WINE_RUN ${CMAKE_BINARY_DIR}/wine-run.sh)
    configure_file(${PROJECT_SOURCE_DIR}/scripts/wine-run.sh.in ${PD_WINE_RUN} @ONLY
                   FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${PD_WINE_RUN} CACHE FILEPATH "Runs Windows executables" FORCE)
    set(PD_WINE_RUN ${PD_WINE_RUN} PARENT_SCOPE)
  endif()
endfunction()

# GoogleTest: Debian's packaged build natively; built from /usr/src/googletest for
# mingw (and from a checkout named by GTEST_SOURCE_DIR on Windows).
macro(pd_setup_gtest)
  if(WIN32)
    if(NOT GTEST_SOURCE_DIR)
      set(GTEST_SOURCE_DIR /usr/src/googletest)
    endif()
    set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    add_subdirectory(${GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    if(NOT MSVC)
      target_compile_options(gtest PRIVATE -w)
      target_compile_options(gtest_main PRIVATE -w)
    endif()
    if(NOT TARGET GTest::gtest)
      add_library(GTest::gtest ALIAS gtest)
      add_library(GTest::gtest_main ALIAS gtest_main)
    endif()
  else()
    find_package(GTest REQUIRED)
  endif()
  pd_setup_test_headers()
endmacro()

# The test programs' precompiled headers: GoogleTest and the standard headers
# most tests include, plus <windows.h> for the tests of Win32 edges and the
# scenarios. Every test program of a tree is compiled with the same options,
# so one header serves them all (REUSE_FROM) and no test file parses these
# again: about a second of each test file's compile.
function(pd_setup_test_headers)
  set(source ${CMAKE_BINARY_DIR}/pd_test_headers.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "// Carries the test programs' precompiled headers.\n")
  endif()
  set(headers <gtest/gtest.h> <algorithm> <cstdint> <filesystem> <fstream> <functional> <map>
              <optional> <sstream> <string> <vector>)
  set(kinds pd_test_headers)
  if(WIN32)
    list(APPEND kinds pd_test_headers_win)
  endif()
  foreach(kind IN LISTS kinds)
    add_library(${kind} OBJECT EXCLUDE_FROM_ALL ${source})
    target_link_libraries(${kind} PRIVATE GTest::gtest)
    if(kind STREQUAL "pd_test_headers_win")
      target_precompile_headers(${kind} PRIVATE ${headers} <windows.h>)
    else()
      target_precompile_headers(${kind} PRIVATE ${headers})
    endif()
    pd_test_compile_settings(${kind})
  endforeach()
endfunction()

# Compile settings of a test program's own sources and of the precompiled
# headers they share: with ccache as the compiler launcher, the sloppiness that
# lets ccache cache compiles that use a precompiled header.
# The test sources keep the tree's optimisation level. Compiled at another one
# than the libraries, the copies of an inline function (say, the standard
# random engine's) differ between objects, and GCC's interprocedural register
# allocation in a library object trusts the registers its own copy leaves
# alone: with the test's copy linked in, a package writer test crashed.
function(pd_test_compile_settings target)
  if(CMAKE_CXX_COMPILER_LAUNCHER)
    list(GET CMAKE_CXX_COMPILER_LAUNCHER 0 launcher)
    get_filename_component(launcher "${launcher}" NAME_WE)
    if(launcher STREQUAL "ccache")
      set_property(TARGET ${target} PROPERTY CXX_COMPILER_LAUNCHER
        ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros
        ${CMAKE_CXX_COMPILER_LAUNCHER})
    endif()
  endif()
endfunction()

# A test program (or a library of test helpers) gets the test compile settings
# and the precompiled headers: the portable ones for the portable-core tests of
# tests/unit, the ones with <windows.h> for every other test of the Windows tree.
#   pd_test_program(target)
function(pd_test_program target)
  pd_test_compile_settings(${target})
  if(WIN32 AND NOT CMAKE_CURRENT_SOURCE_DIR MATCHES "/tests/unit(/|$)")
    target_precompile_headers(${target} REUSE_FROM pd_test_headers_win)
  else()
    target_precompile_headers(${target} REUSE_FROM pd_test_headers)
  endif()
endfunction()

# Tests whose outcome depends on the processor architecture: the shipped
# programs' own checks (PE layout, imports), libraries and entry points bound at
# run time (their calling convention differs on x86), code that depends on the
# pointer size, and the station and stub scenarios that load a 32-bit camera
# library or run the 32-bit stub. A tree configured with PD_ARCH_TESTS_ONLY (the
# x86 tree) builds the shipped programs and only these tests; every other test
# runs in the x64 tree, where the same sources are built and tested.
#   pd_arch_dependent(test...)
function(pd_arch_dependent)
  set_property(GLOBAL APPEND PROPERTY PD_ARCH_DEPENDENT_TESTS ${ARGN})
endfunction()

option(PD_ARCH_TESTS_ONLY
  "Build and run only the tests marked arch-dependent (pd_arch_dependent), and no benchmarks" OFF)

# The folders of the project below `dir`, `dir` included.
function(pd_folders_below dir out)
  set(folders ${dir})
  get_property(subfolders DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subfolder IN LISTS subfolders)
    if(subfolder MATCHES "^${PROJECT_SOURCE_DIR}/")
      pd_folders_below(${subfolder} below)
      list(APPEND folders ${below})
    endif()
  endforeach()
  set(${out} ${folders} PARENT_SCOPE)
endfunction()

# Run once the whole project has been read. With PD_ARCH_TESTS_ONLY, every test
# not marked arch-dependent is left out of ctest's run (CTestCustom.cmake) and
# its program out of the default build; so is everything of a test or benchmark
# folder that keeps no test (helpers, benchmarks). What a kept test needs is
# still built through its dependencies. Without the option the list is empty,
# so a tree that had it and lost it runs every test again.
function(pd_select_arch_tests)
  set(left_out "")
  if(PD_ARCH_TESTS_ONLY)
    get_property(kept GLOBAL PROPERTY PD_ARCH_DEPENDENT_TESTS)
    pd_folders_below(${PROJECT_SOURCE_DIR} folders)
    list(FILTER folders INCLUDE REGEX "^${PROJECT_SOURCE_DIR}/(tests|bench)(/|$)")
    foreach(folder IN LISTS folders)
      get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
      get_property(tests DIRECTORY ${folder} PROPERTY TESTS)
      set(keeps_one FALSE)
      foreach(test IN LISTS tests)
        if(test IN_LIST kept)
          set(keeps_one TRUE)
        else()
          list(APPEND left_out ${test})
          if(test IN_LIST targets)
            set_property(TARGET ${test} PROPERTY EXCLUDE_FROM_ALL TRUE)
          endif()
        endif()
      endforeach()
      if(NOT keeps_one)
        set_property(TARGET ${targets} PROPERTY EXCLUDE_FROM_ALL TRUE)
      endif()
    endforeach()
  endif()
  list(JOIN left_out "\n  " lines)
  file(WRITE ${CMAKE_BINARY_DIR}/CTestCustom.cmake
    "# Written by cmake/ProjectHelpers.cmake: the tests this tree does not run.\n"
    "set(CTEST_CUSTOM_TESTS_IGNORE\n  ${lines}\n)\n")
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL pd_select_arch_tests)

# A GoogleTest executable registered as one ctest test (under Wine in the
# Windows tree). ARCH_DEPENDENT: the test also runs in the x86 tree
# (pd_arch_dependent).
#   pd_add_gtest(NAME name SOURCES ... LIBS ... [LABELS ...] [ARCH_DEPENDENT])
function(pd_add_gtest)
  cmake_parse_arguments(T "ARCH_DEPENDENT" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest_main)
  pd_test_program(${T_NAME})
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} --gtest_color=no)
  if(T_ARCH_DEPENDENT)
    pd_arch_dependent(${T_NAME})
  endif()
  set(labels ${T_LABELS})
  if(WIN32)
    list(APPEND labels wine)
  else()
    list(APPEND labels native)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES LABELS "${labels}" TIMEOUT 600)
endfunction()

# Version resource and manifest for a Windows executable or DLL.
#   pd_add_version_resource(target "File description" "ORIGINAL.EXE" [MANIFEST])
function(pd_add_version_resource target description original_name)
  if(NOT WIN32)
    return()
  endif()
  cmake_parse_arguments(V "MANIFEST" "" "" ${ARGN})
  set(PD_FILE_DESCRIPTION "${description}")
  set(PD_ORIGINAL_NAME "${original_name}")
  set(PD_VERSION_MAJOR ${PROJECT_VERSION_MAJOR})
  set(PD_VERSION_MINOR ${PROJECT_VERSION_MINOR})
  set(PD_VERSION_PATCH ${PROJECT_VERSION_PATCH})
  set(PD_MANIFEST_LINE "")
  if(V_MANIFEST)
    set(PD_MANIFEST_PATH ${PROJECT_SOURCE_DIR}/cmake/app.manifest)
    set(PD_MANIFEST_LINE "1 24 \"${PD_MANIFEST_PATH}\"")
  endif()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${out} @ONLY)
  target_sources(${target} PRIVATE ${out})
endfunction()

# Stripping and the import check of the shipped programs (pd_ship_program).
include(ShippedProgram)
