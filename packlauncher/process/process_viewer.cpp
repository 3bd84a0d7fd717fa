#include "packlauncher/process/process_viewer.h"

#include "packlauncher/process/process_match.h"

namespace pd {

bool TProcessData::Keeps(uint32_t windowProcessId, const std::string& executable,
                         bool visible) const {
    if (!allWindows && !visible) return false;
    if (processId != 0 && windowProcessId != processId) return false;
    if (!executableName.empty() &&
        !SameTextIgnoringCase(FileNameOfPath(executable), FileNameOfPath(executableName))) {
        return false;
    }
    return true;
}

}  // namespace pd
