#include "packlauncher/setup/private_folder_win.h"

#include <windows.h>

#include "packlauncher/support/user_security_win.h"

namespace pd {

bool SystemRandom(void* buffer, size_t size) {
    using GenRandomFn = BOOLEAN(WINAPI*)(PVOID, ULONG);
    static const auto genRandom = reinterpret_cast<GenRandomFn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("advapi32.dll"), "SystemFunction036")));
    return genRandom != nullptr && genRandom(buffer, static_cast<ULONG>(size));
}

std::string PrivateFolderSddl() {
    const std::string user = CurrentUserSidText();
    if (user.empty()) return {};
    // P: protected (nothing inherited); full access for SYSTEM, the
    // Administrators and the user, passed on to every file and folder inside.
    return "D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FA;;;" + user + ")";
}

bool CreatePrivateFolder(const std::string& folder) {
    SddlSecurity security(PrivateFolderSddl());
    if (security.Attributes() == nullptr) return false;
    return CreateDirectoryA(folder.c_str(), security.Attributes()) != FALSE;
}

}  // namespace pd
