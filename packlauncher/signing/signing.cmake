# Signed updates: SHA-256, the signed message and the [Signature] section,
# portable in both trees (pd_stub_signing); the checks with the system's
# cryptography (CNG, bcrypt.dll loaded by name) in the Windows tree
# (pd_stub_signing_win).
add_library(pd_stub_signing STATIC
  ${CMAKE_CURRENT_LIST_DIR}/sha256.cpp
  ${CMAKE_CURRENT_LIST_DIR}/update_signature.cpp
)
target_include_directories(pd_stub_signing PUBLIC ${PROJECT_SOURCE_DIR})

if(WIN32)
  add_library(pd_stub_signing_win STATIC
    ${CMAKE_CURRENT_LIST_DIR}/cng_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/update_verify_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/signed_update_verifier_win.cpp
  )
  target_link_libraries(pd_stub_signing_win PUBLIC pd_stub_signing pd_stub_settings_win kernel32)
endif()
