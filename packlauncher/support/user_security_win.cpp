#include "packlauncher/support/user_security_win.h"

// After windows.h, which it needs.
#include <sddl.h>

namespace pd {

std::string CurrentUserSidText() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
    // TOKEN_USER and the SID it points to, with room for the largest SID.
    alignas(TOKEN_USER) BYTE buffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE] = {};
    DWORD size = 0;
    std::string text;
    char* sid = nullptr;
    if (GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size) &&
        ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &sid)) {
        text = sid;
        LocalFree(sid);
    }
    CloseHandle(token);
    return text;
}

SddlSecurity::SddlSecurity(const std::string& sddl) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!sddl.empty() && ConvertStringSecurityDescriptorToSecurityDescriptorA(
                             sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr)) {
        attributes_.lpSecurityDescriptor = descriptor;
    }
}

SddlSecurity::~SddlSecurity() {
    if (attributes_.lpSecurityDescriptor != nullptr) {
        const DWORD error = GetLastError();  // kept for the caller of the create call
        LocalFree(attributes_.lpSecurityDescriptor);
        SetLastError(error);
    }
}

}  // namespace pd
