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
endmacro()

# A GoogleTest executable registered as one ctest test (under Wine in the
# Windows tree).
#   pd_add_gtest(NAME name SOURCES ... LIBS ... [LABELS ...])
function(pd_add_gtest)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest_main)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} --gtest_color=no)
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
