# The update cycle (module StubAU): the information file, the tests before an
# action, the tick, the probe, the download step and the actions, all against
# a host interface, in both trees (pd_stub_update); the host on Windows and the
# working agent's tick in the stub's Win32 library (pd_stub_start_win, defined
# by stub/stub.cmake).
add_library(pd_stub_update STATIC
  ${CMAKE_CURRENT_LIST_DIR}/update_info.cpp
  ${CMAKE_CURRENT_LIST_DIR}/update_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/update_agent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/update_actions.cpp
)
target_include_directories(pd_stub_update PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(pd_stub_update PUBLIC pd_stub_start pd_stub_settings pd_stub_http pd_stub_msgbox pd_stub_lists)
if(WIN32)
  target_sources(pd_stub_start_win PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/update_host_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/update_cycle_win.cpp
  )
  # The working agent sets the update cycle's two seams at start-up: the folder
  # macros of program paths and the check of signed publications.
  target_link_libraries(pd_stub_start_win PUBLIC pd_stub_update pd_stub_macros_win
                        pd_stub_signing_win)
endif()
