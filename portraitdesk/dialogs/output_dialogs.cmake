# The output of a capture: the portable decisions (pd_output, both trees) and,
# in the Windows tree, the output step and the "Enter file Name" dialog
# (pd_output_win). The dialog's template is portraitdesk/res/output_dialogs.rc,
# included by the station's resource script.
add_library(pd_output STATIC
  ${PROJECT_SOURCE_DIR}/portraitdesk/imaging/image_output.cpp
  ${PROJECT_SOURCE_DIR}/portraitdesk/imaging/image_output.h
  ${PROJECT_SOURCE_DIR}/portraitdesk/imaging/output_file_name.cpp
  ${PROJECT_SOURCE_DIR}/portraitdesk/imaging/output_file_name.h
)
target_include_directories(pd_output PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(pd_output PUBLIC pd_imaging pd_settings)

if(WIN32)
  add_library(pd_output_win STATIC
    ${PROJECT_SOURCE_DIR}/portraitdesk/imaging/image_output_win.cpp
    ${PROJECT_SOURCE_DIR}/portraitdesk/imaging/image_output_win.h
    ${CMAKE_CURRENT_LIST_DIR}/enter_file_name_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/enter_file_name_win.h
  )
  target_link_libraries(pd_output_win PUBLIC pd_output pd_imaging_win pd_ui comdlg32)
endif()
