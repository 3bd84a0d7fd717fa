// Optional log of every library call, for tests that watch the station drive the
// camera. One line per call, appended and flushed at once so the file can be read
// while the station runs:
//
//   "%6llu <call and arguments> -> <result>\n"
//
// where the number is milliseconds on the camera's clock (for the library: since it
// was loaded).
#pragma once

#include <string>

#include "camsim/sim_clock.h"

namespace camsim {

class CallLog {
public:
    explicit CallLog(const SimClock& clock) : clock_(clock) {}

    // An empty path switches the log off.
    void SetPath(const std::string& path) { path_ = path; }
    bool Enabled() const { return !path_.empty(); }
    // Appends one line: the timestamp, a space, the text.
    void Append(const std::string& text) const;

private:
    const SimClock& clock_;
    std::string path_;
};

}  // namespace camsim
