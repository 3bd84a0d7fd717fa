# The trace channel (module ZyDebug) and the agent log: the portable core
# (pd_stub_trace, both trees: text driver, forwarder, trace lines, agent log
# lines and file) and its Win32 edge (pd_stub_trace_win: the viewer window and
# atom, the trace output hook-up, the program's agent log).
add_library(pd_stub_trace STATIC
  ${CMAKE_CURRENT_LIST_DIR}/zy_debug_forwarder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zy_debug_driver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zy_debug.cpp
  ${CMAKE_CURRENT_LIST_DIR}/agent_log.cpp
)
target_include_directories(pd_stub_trace PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(pd_stub_trace PUBLIC pd_stub_lists)

if(WIN32)
  add_library(pd_stub_trace_win STATIC
    ${CMAKE_CURRENT_LIST_DIR}/zy_debug_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/agent_log_win.cpp
  )
  target_link_libraries(pd_stub_trace_win PUBLIC pd_stub_trace user32 kernel32)
endif()
