#include <windows.h>

#include <memory>
#include <vector>

#include "tools/packbuilder/new_file.h"

namespace pd {

namespace {

// The SID of the account this process runs as, in `buffer`; nullptr when it
// cannot be read.
PSID CurrentUserSid(std::vector<BYTE>& buffer) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return nullptr;
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    buffer.assign(size, 0);
    const bool read = size > 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size);
    CloseHandle(token);
    return read ? reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid : nullptr;
}

// A security descriptor whose protected access list (nothing inherited from
// the folder) grants full access to `owner` and to no one else.
class OwnerOnlyDescriptor {
public:
    explicit OwnerOnlyDescriptor(PSID owner) {
        const DWORD aclSize =
            sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(owner) - sizeof(DWORD);
        acl_.assign(aclSize, 0);
        PACL acl = reinterpret_cast<PACL>(acl_.data());
        valid_ = InitializeAcl(acl, aclSize, ACL_REVISION) &&
                 AddAccessAllowedAce(acl, ACL_REVISION, FILE_ALL_ACCESS, owner) &&
                 InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) &&
                 SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE) &&
                 SetSecurityDescriptorControl(&descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
    }
    bool Valid() const { return valid_; }
    SECURITY_DESCRIPTOR* Get() { return &descriptor_; }

private:
    std::vector<BYTE> acl_;
    SECURITY_DESCRIPTOR descriptor_ = {};
    bool valid_ = false;
};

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
    SECURITY_ATTRIBUTES attributes = {};
    attributes.nLength = sizeof attributes;
    std::vector<BYTE> sidBuffer;
    std::unique_ptr<OwnerOnlyDescriptor> descriptor;
    if (access == NewFileAccess::kOwnerOnly) {
        PSID user = CurrentUserSid(sidBuffer);
        if (user != nullptr) descriptor = std::make_unique<OwnerOnlyDescriptor>(user);
        if (descriptor == nullptr || !descriptor->Valid()) {
            *error = "cannot make an owner-only access list for \"" + path + "\"";
            return false;
        }
        // Given at creation: the file is never open to others, not even for a moment.
        attributes.lpSecurityDescriptor = descriptor->Get();
    }
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0,
                              access == NewFileAccess::kOwnerOnly ? &attributes : nullptr,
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
