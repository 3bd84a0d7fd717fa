// Writes a delta file from the file sets of two packages, and reads a
// package's file set through the stub's own unpacker.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "packlauncher/delta/delta_format.h"
#include "packlauncher/package/g_file_info.h"
#include "tools/deltabuilder/suffix_sort.h"

namespace pd {

struct DeltaPathLess {
    bool operator()(const std::string& a, const std::string& b) const {
        return DeltaPathBefore(a, b);
    }
};

// A package's files by their names in the package ("\" between parts).
using FileSet = std::map<std::string, std::vector<uint8_t>, DeltaPathLess>;

struct PackageFiles {
    FileSet files;
    Sha256Digest sha{};  // of the whole setup file
    uint64_t size = 0;
    // The delta's description of this package (delta_format.h): its start
    // entry, header strings and trailer.
    std::vector<uint8_t> description;
};

// The description of a package with this start entry and this description
// (header strings and trailer).
std::vector<uint8_t> DeltaDescription(const std::string& startEntry, const TGFileInfo& info);

// Unpacks the package at `path` (a built setup file) into memory, as the
// update agent unpacks it: with the copy of the agent that the package names
// (so the agent's kept file set and a delta's agree); false with `error` set
// when it cannot be read or does not unpack.
bool ReadPackageFiles(const std::string& path, PackageFiles& out, std::string& error);

struct DeltaCounts {
    uint32_t unchanged = 0, patched = 0, whole = 0;
};

// The delta that takes `base` to `target`. Each file is patched when it has
// a file of the same name in the base, neither is above kMaxPatchedFile and
// the patch is smaller than the file compressed; else it comes whole. Every
// patch is applied once in memory before it is written.
std::vector<uint8_t> WriteDelta(const PackageFiles& base, const PackageFiles& target,
                                SuffixSorter sorter, DeltaCounts* counts = nullptr);

}  // namespace pd
