// The help texts of the packbuilder program.
#pragma once

#include <string>

namespace pd {

// The overview of every command, or the full help of one command ("build",
// "web", "inform", "inspect"); empty for an unknown command.
std::string HelpText(const std::string& command);

}  // namespace pd
