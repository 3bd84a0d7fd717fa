# Separated lists (SUB), the command-line lookup and the language names and
# texts (SLangId, LangRes0): portable in both trees (pl_lists); the parts that
# ask Windows (own command line and path, thread locale, language file) in the
# Windows tree (pl_lists_win).
add_library(pl_lists STATIC
  ${CMAKE_CURRENT_LIST_DIR}/sub.cpp
  ${CMAKE_CURRENT_LIST_DIR}/s_lang_id.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lang_res0.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../stub/command_line.cpp
)
target_include_directories(pl_lists PUBLIC ${PROJECT_SOURCE_DIR})

if(WIN32)
  add_library(pl_lists_win STATIC
    ${CMAKE_CURRENT_LIST_DIR}/s_lang_id_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/lang_res0_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../stub/command_line_win.cpp
  )
  target_link_libraries(pl_lists_win PUBLIC pl_lists kernel32)
endif()
