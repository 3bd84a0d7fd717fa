// Suffix arrays for the differ: every suffix of a file's bytes, in sorted
// order, as the start offsets of the suffixes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pd {

enum class SuffixSorter {
    Own,         // SA-IS, this project's own (the Windows build has only this one)
    DivSufSort,  // the system's libdivsufsort (Linux builds)
};

// True when `sorter` is built into this program.
bool HasSuffixSorter(SuffixSorter sorter);

// The sorter a delta is made with by default: libdivsufsort where it is built
// in, else our own.
SuffixSorter DefaultSuffixSorter();

// The suffix array of `data` (size below 2^31). Empty when `sorter` is not
// built into this program.
std::vector<int32_t> SortSuffixes(const uint8_t* data, size_t size, SuffixSorter sorter);

}  // namespace pd
