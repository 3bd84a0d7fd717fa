// The process window record: one row per top-level window (process id,
// executable, class, handle, thread id, title, visible), filled by
// FillProcessData (process_viewer_win.h) under the record's filters. Rows rather
// than parallel separated lists: a window title may contain any separator.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pd {

struct TProcessWindow {
    uint32_t processId = 0;
    std::string executable;  // full path of the owning process's program, empty if unreadable
    std::string windowClass;
    uint64_t handle = 0;
    uint32_t threadId = 0;
    std::string title;
    bool visible = false;
};

struct TProcessData {
    bool allWindows = true;      // false: visible windows only
    std::string executableName;  // when set, only windows of processes running a file of this name
    uint32_t processId = 0;      // when set, only windows of this process
    std::vector<TProcessWindow> windows;

    // Whether a window with these properties belongs in the record.
    bool Keeps(uint32_t windowProcessId, const std::string& executable, bool visible) const;
};

}  // namespace pd
