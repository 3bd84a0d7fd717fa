# Settings helpers (module Utils) and the installation's ".original" settings
# file: the portable part (store interface, registry path and value reading,
# file name rule, readable times, accessors) in both trees (pd_stub_settings);
# private-profile files, registry reads and the running stub's own file in the
# Windows tree (pd_stub_settings_win).
add_library(pd_stub_settings STATIC
  ${CMAKE_CURRENT_LIST_DIR}/utils.cpp
  ${CMAKE_CURRENT_LIST_DIR}/setup_settings.cpp
)
target_include_directories(pd_stub_settings PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(pd_stub_settings PUBLIC pd_stub_lists)

if(WIN32)
  add_library(pd_stub_settings_win STATIC
    ${CMAKE_CURRENT_LIST_DIR}/utils_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/setup_settings_win.cpp
  )
  target_link_libraries(pd_stub_settings_win PUBLIC pd_stub_settings pd_stub_lists_win
                        pd_stub_trace advapi32 kernel32)
endif()
