# The "Auto Crop Control" window and the eye-width warning. Included by this
# folder's CMakeLists.txt. Their rules (eye-width list, offsets, warning text)
# are portable and build in both trees; the windows are Windows only.
add_library(pd_autocrop STATIC
  ${PROJECT_SOURCE_DIR}/portraitdesk/imaging/eye_width_choices.cpp
  ${PROJECT_SOURCE_DIR}/portraitdesk/imaging/eye_width_choices.h
)
target_include_directories(pd_autocrop PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(pd_autocrop PUBLIC pd_settings)

if(WIN32)
  add_library(pd_autocrop_win STATIC
    ${CMAKE_CURRENT_LIST_DIR}/auto_crop_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/auto_crop_win.h
    ${CMAKE_CURRENT_LIST_DIR}/auto_crop_host.h
    ${CMAKE_CURRENT_LIST_DIR}/eye_distance_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/eye_distance_win.h
  )
  target_include_directories(pd_autocrop_win PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(pd_autocrop_win PUBLIC pd_autocrop pd_ui pd_face comctl32 user32)
endif()
