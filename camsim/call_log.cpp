#include "camsim/call_log.h"

#include <cstdio>

namespace camsim {

void CallLog::Append(const std::string& text) const {
    if (path_.empty()) return;
    // Opened and closed per line: the file is complete after every call.
    std::FILE* file = std::fopen(path_.c_str(), "ab");
    if (file == nullptr) return;
    std::fprintf(file, "%6llu %s\n", static_cast<unsigned long long>(clock_.NowMs()), text.c_str());
    std::fclose(file);
}

}  // namespace camsim
