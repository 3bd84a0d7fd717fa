# Separated lists (SUB), number texts, the command-line lookup and the language names and
# texts (SLangId, LangRes0): portable in both trees (pd_stub_lists); the parts that
# ask Windows (own command line and path, thread locale, language file) in the
# Windows tree (pd_stub_lists_win).
add_library(pd_stub_lists STATIC
  ${CMAKE_CURRENT_LIST_DIR}/sub.cpp
  ${CMAKE_CURRENT_LIST_DIR}/number_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/s_lang_id.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lang_res0.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../stub/command_line.cpp
)
target_include_directories(pd_stub_lists PUBLIC ${PROJECT_SOURCE_DIR})

if(WIN32)
  add_library(pd_stub_lists_win STATIC
    ${CMAKE_CURRENT_LIST_DIR}/s_lang_id_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/lang_res0_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/system_folder_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../stub/command_line_win.cpp
  )
  target_link_libraries(pd_stub_lists_win PUBLIC pd_stub_lists kernel32)
endif()
