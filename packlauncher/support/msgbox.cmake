# Message boxes (ZyMsgBox) and the inform window (StubInformDlg): the markup,
# buttons and geometry in both trees; the windows in the Windows tree.
add_library(stub_msgbox STATIC
  ${CMAKE_CURRENT_LIST_DIR}/zy_msg_box.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zy_msg_box_buttons.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zy_msg_box_captions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zy_msg_box_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zy_msg_box_markup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stub_inform_dlg.cpp
)

if(WIN32)
  add_library(stub_msgbox_win STATIC
    ${CMAKE_CURRENT_LIST_DIR}/zy_msg_box_gdi_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zy_msg_box_window_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zy_msg_box_wrappers_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stub_inform_dlg_win.cpp
  )
  target_link_libraries(stub_msgbox_win PUBLIC stub_msgbox user32 gdi32 shell32)
endif()
