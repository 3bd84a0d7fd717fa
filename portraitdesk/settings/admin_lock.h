// The administrator lock of the "Adjust" sheet: a "PassWord" other than "None"
// or empty asks for the password before the sheet opens. One correct entry
// unlocks the sheet until the station ends; a later wrong entry locks it again,
// a prompt closed without OK changes nothing.
#pragma once

#include <string>

namespace pd {

// "None" and the empty text mean no password.
bool PasswordRequired(const std::string& password);

class AdminLock {
public:
    // OK in the password prompt: exact, case-sensitive, byte-for-byte comparison.
    void Answered(const std::string& typed, const std::string& password) {
        unlocked_ = typed == password;
    }
    bool unlocked() const { return unlocked_; }
    // Whether "&Adjust" may open the sheet (after the prompt, when one was due).
    bool MayOpenSheet(const std::string& password) const {
        return !PasswordRequired(password) || unlocked_;
    }

private:
    bool unlocked_ = false;
};

}  // namespace pd
