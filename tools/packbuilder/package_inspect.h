// Reads a package back for the "inspect" command: trailer, header strings and
// the files of its blocks, checking each block as the stub would.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "packlauncher/stub/g_file_info.h"

namespace pd {

struct InspectedFile {
    std::string header;  // the record's header, start mark included
    uint64_t size = 0;   // content bytes over all its blocks
    int32_t blocks = 0;
};

struct PackageReport {
    TGFileInfo info;
    bool checksumGood = false;
    std::vector<InspectedFile> files;
    std::string error;  // empty when every block reads, inflates and names a safe file
};

PackageReport InspectPackage(const PackageBytes& bytes);

// The report as text, one field or file per line.
std::string DescribeReport(const PackageReport& report);

}  // namespace pd
