#include "packlauncher/process/process_tasklist.h"

#include "packlauncher/process/process_match.h"

namespace pd {

namespace {

// A process id: 1 to 10 decimal digits that fit 32 bits.
bool ParseProcessId(const std::string& text, uint32_t& id) {
    if (text.empty() || text.size() > 10) return false;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    if (value > UINT32_MAX) return false;
    id = static_cast<uint32_t>(value);
    return true;
}

}  // namespace

std::vector<std::string> SplitCsvLine(std::string_view line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c != '"') {
                fields.back() += c;
            } else if (i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

TasklistAnswer ProcessIdFromTasklistCsv(std::string_view output, std::string_view fileName) {
    TasklistAnswer answer;
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = output.size();
        const std::vector<std::string> fields = SplitCsvLine(output.substr(start, end - start));
        start = end + 1;

        uint32_t id = 0;
        if (fields.size() < 2 || !ParseProcessId(fields[1], id)) continue;
        answer.listed = true;
        if (SameTextIgnoringCase(fields[0], fileName)) {
            answer.processId = id;
            return answer;
        }
    }
    return answer;
}

}  // namespace pd
