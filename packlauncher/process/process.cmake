# Process utilities (modules Process, ProcessViewer, ExecPipe): the portable
# half (tasklist reading, method choice, window chooser, name matching, command
# line) in both trees; the Win32 half, with the stub's message-pumping Wait, in
# the Windows tree.
add_library(pd_stub_process STATIC
  ${CMAKE_CURRENT_LIST_DIR}/exec_pipe.cpp
  ${CMAKE_CURRENT_LIST_DIR}/process_analizer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/process_match.cpp
  ${CMAKE_CURRENT_LIST_DIR}/process_method.cpp
  ${CMAKE_CURRENT_LIST_DIR}/process_tasklist.cpp
  ${CMAKE_CURRENT_LIST_DIR}/process_viewer.cpp
)
target_include_directories(pd_stub_process PUBLIC ${PROJECT_SOURCE_DIR})

if(WIN32)
  # The stub's pause: every wait pumps the thread's messages.
  add_library(pd_stub_wait_win STATIC ${CMAKE_CURRENT_LIST_DIR}/wait_win.cpp)
  target_include_directories(pd_stub_wait_win PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(pd_stub_wait_win PUBLIC user32 kernel32)

  add_library(pd_stub_process_win STATIC
    ${CMAKE_CURRENT_LIST_DIR}/exec_pipe_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/process_listing_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/process_viewer_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/process_win.cpp
  )
  target_link_libraries(pd_stub_process_win PUBLIC pd_stub_process pd_stub_wait_win pd_stub_lists_win user32 kernel32 psapi)
endif()
