#include "packlauncher/setup/private_folder_win.h"

#include <windows.h>
// After windows.h, which it needs.
#include <sddl.h>

namespace pd {

namespace {

// The token user's SID as text ("S-1-5-21-..."), or "" when unknown.
std::string CurrentUserSid() {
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

}  // namespace

std::string PrivateFolderSddl() {
    const std::string user = CurrentUserSid();
    if (user.empty()) return {};
    // P: protected (nothing inherited); full access for SYSTEM, the
    // Administrators and the user, passed on to every file and folder inside.
    return "D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FA;;;" + user + ")";
}

bool CreatePrivateFolder(const std::string& folder) {
    const std::string sddl = PrivateFolderSddl();
    if (sddl.empty()) return false;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl.c_str(), SDDL_REVISION_1,
                                                              &descriptor, nullptr)) {
        return false;
    }
    SECURITY_ATTRIBUTES attributes = {sizeof attributes, descriptor, FALSE};
    const bool made = CreateDirectoryA(folder.c_str(), &attributes) != FALSE;
    const DWORD error = GetLastError();
    LocalFree(descriptor);
    SetLastError(error);
    return made;
}

}  // namespace pd
