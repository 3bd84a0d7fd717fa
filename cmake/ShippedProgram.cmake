# Post-link steps for every program and DLL that ships (Windows tree):
#  - with the GNU tools, the symbols go to <file>.debug beside it
#    (objcopy --only-keep-debug, found by debuggers through a .gnu_debuglink
#    section) and the shipped file is stripped;
#  - the DLLs it imports are checked against the DLLs every Windows loads from
#    its system folder (plus the target's own ALLOW list): any other one would be
#    searched for beside the program first, where anyone can plant one.
# Call pd_ship_program before any later post-link step that must see the final
# file (the stub's PE header move): POST_BUILD steps run in the order added.

find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(PD_PE_IMPORTS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/pe_imports.py)

# comctl32 comes in through the manifest (common controls version 6).
set(PD_STOCK_WINDOWS_DLLS
  kernel32 user32 gdi32 advapi32 shell32 ole32 oleaut32 comdlg32 msvcrt comctl32)

option(PD_IMPORT_CHECK_STRICT
  "Fail the build when a shipped program imports a DLL outside its allow-list (OFF: warn only)" ON)

#   pd_ship_program(target [ALLOW dll...] [DENY dll...] [WARN_ONLY] [NO_DEBUGLINK])
# DENY: stock DLLs the target must not import either (the stub keeps comctl32
# out: loading it loads the theme library by name, from beside the program).
# WARN_ONLY: the target's foreign imports are reported but do not fail the build
# (for a target whose remaining imports are being moved to run-time loading).
# NO_DEBUGLINK: no .gnu_debuglink section (the .debug file is still written), for
# the stub, whose header must fit between offset 256 and the first section.
function(pd_ship_program target)
  if(NOT WIN32)
    return()
  endif()
  cmake_parse_arguments(S "WARN_ONLY;NO_DEBUGLINK" "" "ALLOW;DENY" ${ARGN})
  set(allow ${PD_STOCK_WINDOWS_DLLS} ${S_ALLOW})
  if(S_DENY)
    list(REMOVE_ITEM allow ${S_DENY})
  endif()
  list(JOIN allow "," allow)
  set(warn "")
  if(S_WARN_ONLY OR NOT PD_IMPORT_CHECK_STRICT)
    set(warn --warn-only)
  endif()

  set(file $<TARGET_FILE:${target}>)
  set(strip_steps "")
  if(NOT MSVC AND CMAKE_OBJCOPY AND CMAKE_STRIP)
    set(strip_steps
      COMMAND ${CMAKE_OBJCOPY} --only-keep-debug ${file} ${file}.debug
      COMMAND ${CMAKE_STRIP} --strip-all ${file})
    if(NOT S_NO_DEBUGLINK)
      list(APPEND strip_steps
        COMMAND ${CMAKE_COMMAND} -E chdir $<TARGET_FILE_DIR:${target}>
                ${CMAKE_OBJCOPY} --add-gnu-debuglink=$<TARGET_FILE_NAME:${target}>.debug
                $<TARGET_FILE_NAME:${target}>)
    endif()
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    ${strip_steps}
    COMMAND ${Python3_EXECUTABLE} ${PD_PE_IMPORTS_SCRIPT} --allow ${allow} ${warn} ${file}
    COMMENT "Stripping ${target} and checking the DLLs it imports"
    VERBATIM)
endfunction()
