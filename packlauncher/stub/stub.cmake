# The stub's start-up and roles (modules Stub and StubWin): the portable part
# (role tests, transient state, agent commands, self-deletion batch) in both
# trees as pd_stub_start; the Win32 part (pd_stub_start_win) in the Windows tree.
# The package fragment (package/package.cmake) adds the trailer and the package
# description to pd_stub_start, and the setup fragment (setup/setup.cmake) adds
# the setup run's Win32 half to pd_stub_start_win.
add_library(pd_stub_start STATIC
  ${CMAKE_CURRENT_LIST_DIR}/transient_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stub_roles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/delete_myself.cpp
  ${CMAKE_CURRENT_LIST_DIR}/agent_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/version_resource.cpp
)
target_include_directories(pd_stub_start PUBLIC ${PROJECT_SOURCE_DIR})
# The package description names the ".original" file (pd_stub_settings) and
# unscrambles the token (pd_stub_unpack, which in turn reads trailers through
# this library: a cycle of static libraries, which the linker resolves).
target_link_libraries(pd_stub_start PUBLIC pd_stub_lists pd_stub_settings pd_stub_unpack)

if(WIN32)
  add_library(pd_stub_start_win STATIC
    ${CMAKE_CURRENT_LIST_DIR}/start_hidden_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/delete_myself_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stub_agent_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stub_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stub_entry_win.cpp
  )
  target_link_libraries(pd_stub_start_win PUBLIC
    pd_stub_start pd_stub_setup_run pd_stub_unpack pd_stub_lists_win pd_stub_trace_win
    pd_stub_process_win pd_stub_wait_win pd_stub_msgbox_win pd_stub_settings_win pd_stub_http_win
    comctl32 user32 gdi32 kernel32)
endif()
