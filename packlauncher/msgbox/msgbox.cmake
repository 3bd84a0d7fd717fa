# Message boxes (ZyMsgBox) and the inform window (StubInformDlg): the markup,
# buttons, standard-box rules and geometry in both trees (pd_stub_msgbox); the
# windows themselves in the Windows tree (pd_stub_msgbox_win).
add_library(pd_stub_msgbox STATIC
  ${CMAKE_CURRENT_LIST_DIR}/zy_msg_box.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zy_msg_box_buttons.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zy_msg_box_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zy_msg_box_markup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stub_inform_dlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inform_file_text.cpp
)
target_include_directories(pd_stub_msgbox PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(pd_stub_msgbox PUBLIC pd_stub_lists)

if(WIN32)
  add_library(pd_stub_msgbox_win STATIC
    ${CMAKE_CURRENT_LIST_DIR}/zy_msg_box_gdi_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zy_msg_box_window_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zy_msg_box_wrappers_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stub_inform_dlg_win.cpp
  )
  target_link_libraries(pd_stub_msgbox_win PUBLIC pd_stub_msgbox pd_stub_wait_win pd_stub_lists_win user32 gdi32 shell32)
endif()
