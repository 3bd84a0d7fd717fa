# Module UnPack: the package format's checksum and token, the block reader and
# UnpackPackage, portable in both trees (pd_stub_unpack). The package builder
# uses the same library, so reader and writer share one format.
find_package(ZLIB REQUIRED)

add_library(pd_stub_unpack STATIC
  ${CMAKE_CURRENT_LIST_DIR}/crc32.cpp
  ${CMAKE_CURRENT_LIST_DIR}/package_checksum.cpp
  ${CMAKE_CURRENT_LIST_DIR}/token_scramble.cpp
  ${CMAKE_CURRENT_LIST_DIR}/unpack_record.cpp
  ${CMAKE_CURRENT_LIST_DIR}/unpack.cpp
  ${CMAKE_CURRENT_LIST_DIR}/unpack_files_std.cpp
  ${CMAKE_CURRENT_LIST_DIR}/progress_throttle.cpp
)
target_include_directories(pd_stub_unpack PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(pd_stub_unpack PUBLIC pd_stub_start pd_stub_lists ZLIB::ZLIB)

# The trailer and the package description belong to the start-up library: the
# role choice reads them first.
target_sources(pd_stub_start PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/package_trailer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/g_file_info.cpp
)
if(WIN32)
  target_sources(pd_stub_start_win PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/own_package_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/unpack_host_win.cpp
  )
endif()
