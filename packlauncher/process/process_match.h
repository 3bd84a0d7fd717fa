// Matching a wanted program file against the processes of a listing. Names and
// paths compare ignoring case; besides its name, an entry may carry the 8.3
// short form of that name, which matches the wanted short form. An empty short
// form stands for "unavailable" and never matches.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pd {

struct ProcessEntry {
    uint32_t processId = 0;
    std::string name;       // a full path or a file name, as the listing gives it
    std::string shortName;  // the same in its 8.3 form, empty when unavailable
};

struct WantedFile {
    std::string name;
    std::string shortName;
};

// ASCII letters fold; other ANSI bytes compare as they are.
bool SameTextIgnoringCase(std::string_view a, std::string_view b);

// The part after the last backslash, slash or drive colon.
std::string FileNameOfPath(std::string_view path);

bool EntryMatches(const ProcessEntry& entry, const WantedFile& wanted);

// Id of the first (or last) matching entry in listing order, 0 when none.
uint32_t FirstMatchingProcess(const std::vector<ProcessEntry>& entries, const WantedFile& wanted);
uint32_t LastMatchingProcess(const std::vector<ProcessEntry>& entries, const WantedFile& wanted);

}  // namespace pd
