// The differ: a patch that rebuilds a new file from an old one, bsdiff-style.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/deltabuilder/suffix_sort.h"

namespace pd {

// The three streams of a patch, uncompressed (see delta_format.h): control
// entries of 24 bytes, the diff bytes and the extra bytes.
struct FilePatch {
    std::vector<uint8_t> control;
    std::vector<uint8_t> diff;
    std::vector<uint8_t> extra;
};

// Finds the longest matches of the new file's bytes in the old file (through
// the old file's suffix array), extends each approximately forwards and
// backwards, and writes the bytes between them as extra. Both files below
// 2^31 bytes.
FilePatch DiffFiles(const std::vector<uint8_t>& oldFile, const std::vector<uint8_t>& newFile,
                    SuffixSorter sorter);

// Applies a patch in memory, for tests and checks: false when an entry
// reaches outside either file or the streams do not add up.
bool PatchInMemory(const std::vector<uint8_t>& oldFile, const FilePatch& patch,
                   std::vector<uint8_t>& newFile, size_t newSize);

}  // namespace pd
