/*
 * Decides whether a stored password calls for the prompt.
 */
#include "portraitdesk/settings/admin_lock.h"

namespace pd {

bool PasswordRequired(const std::string& password) {
    return !password.empty() && password != "None";
}

}  // namespace pd
