// The pieces of one package block: inflating it and splitting the file record
// it holds into name, date, start mark and content.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pd {

// Inflates one compressed stream (RFC 1950) into `out`. The output buffer starts at the input
// size rounded up to 256 bytes and grows by that step; `pump` runs between
// steps. False when the stream is damaged or incomplete.
bool InflateBlock(const uint8_t* data, size_t size, std::vector<uint8_t>& out,
                  const std::function<void()>& pump);

struct FileRecord {
    std::string header;        // the separated list before the NUL byte
    std::string name;          // element 0, cut before "*"
    uint32_t dosDateTime = 0;  // element 1 (0: leave the date)
    std::string startEntry;    // set when the header or the name holds "*"
    const uint8_t* content = nullptr;
    size_t contentSize = 0;
};

// Splits a record; false for a record without a NUL byte or with an empty
// header (such records are skipped).
bool SplitFileRecord(const std::vector<uint8_t>& record, FileRecord& out);

// The name with "\" between its parts when it stays inside the target folder:
// not empty, not absolute, no drive letter or ":", no empty part and no part
// made only of dots and spaces ("." and ".." among them). "/" counts as a separator too.
bool SafeRelativeName(std::string_view name, std::string& normalized);

}  // namespace pd
