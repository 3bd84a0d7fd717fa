/*
 * Matches listing entries against a wanted file by name or by 8.3 short name, ignoring ASCII case,
 * and returns the id of the first or last matching entry.
 */
#include "packlauncher/process/process_match.h"

namespace pd {

namespace {

// Only A to Z fold; bytes above 127 stay as they are, so accented letters in different case
// differ.
char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    }
    return true;
}

std::string FileNameOfPath(std::string_view path) {
    // "C:\Tools\a.exe" and "C:a.exe" both give "a.exe"; a path with no separator is returned
    // whole, and one ending in a separator gives an empty name.
    const size_t cut = path.find_last_of("\\/:");
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

bool EntryMatches(const ProcessEntry& entry, const WantedFile& wanted) {
    // An empty entry name never matches, not even an empty wanted name.
    if (!entry.name.empty() && SameTextIgnoringCase(entry.name, wanted.name)) return true;
    return !entry.shortName.empty() && !wanted.shortName.empty() &&
           SameTextIgnoringCase(entry.shortName, wanted.shortName);
}

uint32_t FirstMatchingProcess(const std::vector<ProcessEntry>& entries, const WantedFile& wanted) {
    for (const ProcessEntry& entry : entries) {
        if (EntryMatches(entry, wanted)) return entry.processId;
    }
    return 0;
}

uint32_t LastMatchingProcess(const std::vector<ProcessEntry>& entries, const WantedFile& wanted) {
    // Walking backwards makes the first hit the last match in listing order.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (EntryMatches(*it, wanted)) return it->processId;
    }
    return 0;
}

}  // namespace pd
