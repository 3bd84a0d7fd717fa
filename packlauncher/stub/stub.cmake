# The stub's start-up and roles (modules Stub and StubWin): the portable part
# (trailer, package description, role tests, transient state, agent commands,
# self-deletion batch) in both trees as pd_stub_start; the Win32 part
# (pd_stub_start_win) in the Windows tree.
add_library(pd_stub_start STATIC
  ${CMAKE_CURRENT_LIST_DIR}/package_trailer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/g_file_info.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transient_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stub_roles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/delete_myself.cpp
  ${CMAKE_CURRENT_LIST_DIR}/agent_commands.cpp
)
target_include_directories(pd_stub_start PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(pd_stub_start PUBLIC pd_stub_lists)

if(WIN32)
  add_library(pd_stub_start_win STATIC
    ${CMAKE_CURRENT_LIST_DIR}/own_package_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/setup_temp_dir_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/start_hidden_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/delete_myself_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pending_steps_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stub_agent_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stub_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stub_entry_win.cpp
  )
  target_link_libraries(pd_stub_start_win PUBLIC
    pd_stub_start pd_stub_lists_win pd_stub_trace_win pd_stub_process_win pd_stub_wait_win
    pd_stub_msgbox_win comctl32 version user32 gdi32 kernel32)
endif()
