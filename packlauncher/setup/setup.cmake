# The setup run (module UnPack, setup half): its texts and the engine's command
# line in both trees (pd_stub_setup_run); the temporary folder, the unpacker's
# call, the engine launch, the download and the window in the stub's Win32
# library (pd_stub_start_win, defined by stub/stub.cmake).
add_library(pd_stub_setup_run STATIC
  ${CMAKE_CURRENT_LIST_DIR}/setup_run.cpp
)
target_include_directories(pd_stub_setup_run PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(pd_stub_setup_run PUBLIC pd_stub_lists)

if(WIN32)
  target_sources(pd_stub_start_win PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/setup_temp_dir_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/setup_run_boxes_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/setup_run_window_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/setup_run_temp_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/setup_run_engine_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/setup_run_unpack_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/setup_run_download_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/setup_run_win.cpp
  )
endif()
