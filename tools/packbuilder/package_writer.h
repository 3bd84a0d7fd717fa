// Writes a setup package: the stub, the header strings, one or more blocks per
// file and the trailer, in the layout of package_format.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "packlauncher/stub/package_trailer.h"

namespace pd {

struct PackageFile {
    std::string name;  // relative, parts separated by "\"
    std::vector<uint8_t> content;
    uint32_t dosDateTime = 0;  // 0: the unpacker leaves the date
};

struct PackageContents {
    std::vector<uint8_t> stub;
    std::string languageTable = "|";  // one byte: no table
    std::string packageInfo = "|||||";
    std::string downloadInfo;  // empty: only two header strings
    std::vector<PackageFile> files;
    std::string startFile;           // name of the file the stub starts
    std::string startParameters;     // its engine parameters
    int32_t level = 9;               // compression level; 0 stores the blocks
    size_t blockSize = 1024 * 1024;  // content bytes per block at most
    uint8_t flags = 0;               // trailer flags (kFlag...)
};

// The package bytes; false with `error` set when the contents cannot be
// written (an unsafe file name, a start file that is not in the package, a
// compression failure).
bool WritePackage(const PackageContents& contents, std::vector<uint8_t>& out, std::string& error);

// The package information list: base address, information file, agent name,
// scrambled token, hidden flag.
std::string PackageInformation(const std::string& updateBase, const std::string& infoFile,
                               const std::string& agentName, const std::string& token, bool hidden,
                               uint32_t tokenSeed);

}  // namespace pd
