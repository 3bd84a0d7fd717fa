// The commands of the packbuilder program, each taking the words after its
// name; the result is the process exit code.
#pragma once

#include <string>
#include <vector>

namespace pd {

using Words = std::vector<std::string>;

int BuildCommand(const Words& words);
int WebCommand(const Words& words);
int InformCommand(const Words& words);
int InspectCommand(const Words& words);
int DeltaCommand(const Words& words);

}  // namespace pd
