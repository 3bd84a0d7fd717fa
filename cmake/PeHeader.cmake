# Post-link step for the setup stub: its PE header must sit at file offset 256,
# because the package format keeps its end pointer in bytes 248..255 of the DOS
# stub area and recognises an executable by "PE" at 256. Linkers put the header
# lower (GNU ld at 128), so pe_header_at_256.py moves it after every link, then
# checks the result; a layout without room for the move fails the build.
# The script handles any PE image, so MSVC builds take the same step.

find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(PD_PE_HEADER_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/pe_header_at_256.py)

#   pd_place_pe_header_at_256(target)
function(pd_place_pe_header_at_256 target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${Python3_EXECUTABLE} ${PD_PE_HEADER_SCRIPT} $<TARGET_FILE:${target}>
    COMMAND ${Python3_EXECUTABLE} ${PD_PE_HEADER_SCRIPT} --check $<TARGET_FILE:${target}>
    COMMENT "Placing the PE header of ${target} at offset 256"
    VERBATIM)
endfunction()
