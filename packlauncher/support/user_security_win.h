// Security descriptors for what is created where others could reach it, given
// at creation so that it is never open to them, not even for a moment.
// Written as SDDL around the SID of the user this process runs as.
#pragma once

#include <windows.h>

#include <string>

namespace pd {

// The running user's SID as text ("S-1-5-21-..."), or "" when unknown.
std::string CurrentUserSidText();

// A security descriptor made from SDDL text, for CreateFile or
// CreateDirectory; Attributes() is nullptr when the text could not be read.
class SddlSecurity {
public:
    explicit SddlSecurity(const std::string& sddl);
    ~SddlSecurity();
    SddlSecurity(const SddlSecurity&) = delete;
    SddlSecurity& operator=(const SddlSecurity&) = delete;

    SECURITY_ATTRIBUTES* Attributes() {
        return attributes_.lpSecurityDescriptor ? &attributes_ : nullptr;
    }

private:
    SECURITY_ATTRIBUTES attributes_ = {sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
};

}  // namespace pd
