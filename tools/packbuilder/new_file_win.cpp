#include <windows.h>

#include "packlauncher/support/user_security_win.h"
#include "tools/packbuilder/new_file.h"

namespace pd {

namespace {

std::string SystemErrorText(DWORD code) {
    char text[512] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, text, sizeof text, nullptr);
    std::string result(text, length);
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r' ||
                               result.back() == ' ' || result.back() == '.')) {
        result.pop_back();
    }
    return result.empty() ? "error " + std::to_string(code) : result;
}

}  // namespace

bool WriteNewFile(const std::string& path, const std::string& text, NewFileAccess access,
                  bool* exists, std::string* error) {
    *exists = false;
    // A protected access list (nothing inherited from the folder) that grants
    // full access to the user alone, given at creation.
    const bool ownerOnly = access == NewFileAccess::kOwnerOnly;
    const std::string user = ownerOnly ? CurrentUserSidText() : "";
    SddlSecurity security(user.empty() ? "" : "D:P(A;;FA;;;" + user + ")");
    if (ownerOnly && security.Attributes() == nullptr) {
        *error = "cannot make an owner-only access list for \"" + path + "\"";
        return false;
    }
    HANDLE file =
        CreateFileA(path.c_str(), GENERIC_WRITE, 0, ownerOnly ? security.Attributes() : nullptr,
                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        *exists = code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS;
        *error = "cannot create \"" + path + "\": " + SystemErrorText(code);
        return false;
    }
    DWORD written = 0;
    const bool complete =
        WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
        written == text.size() && FlushFileBuffers(file);
    const DWORD code = GetLastError();
    CloseHandle(file);
    if (!complete) {
        DeleteFileA(path.c_str());
        *error = "cannot write \"" + path + "\": " + SystemErrorText(code);
        return false;
    }
    return true;
}

}  // namespace pd
