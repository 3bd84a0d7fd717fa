# Folder macros (modules RunTimeDir, ShellDir): the expansion rules behind a
# provider of folders and values, portable in both trees (pd_stub_macros); the
# running system's provider (special folders, registry values, names, clock,
# locale) in the Windows tree (pd_stub_macros_win).
add_library(pd_stub_macros STATIC
  ${CMAKE_CURRENT_LIST_DIR}/folder_macros.cpp
  ${CMAKE_CURRENT_LIST_DIR}/special_folders.cpp
)
target_include_directories(pd_stub_macros PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(pd_stub_macros PUBLIC pd_stub_lists)

if(WIN32)
  add_library(pd_stub_macros_win STATIC ${CMAKE_CURRENT_LIST_DIR}/macro_provider_win.cpp)
  target_link_libraries(pd_stub_macros_win PUBLIC pd_stub_macros pd_stub_lists_win advapi32
                        kernel32)
endif()
