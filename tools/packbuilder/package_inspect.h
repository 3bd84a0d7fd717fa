// Reads a package back for the "inspect" command: trailers, header strings,
// checksums, integrity records and the files of its blocks, checking each
// block as the stub would, over every volume of a span-CD set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "packlauncher/package/g_file_info.h"

namespace pd {

struct InspectedFile {
    std::string header;  // the record's header, start mark included
    uint64_t size = 0;   // content bytes over all its blocks
    int32_t blocks = 0;
    std::string name;  // without the start mark
    uint32_t dosDateTime = 0;
    bool start = false;      // the file the stub starts
    std::string parameters;  // its engine parameters
};

struct InspectedVolume {
    std::string name;
    PackageTrailer trailer;
    uint64_t end = 0;       // end of the package data
    uint32_t checksum = 0;  // as computed
    bool checksumGood = false;
    uint32_t crc = 0;      // as computed over [DataStart, trailer)
    bool crcGood = false;  // also true when the volume has no integrity record
    int32_t blocks = 0;    // header strings included
};

struct PackageReport {
    TGFileInfo info;
    bool checksumGood = false;  // every volume passes its checksum and integrity check
    std::vector<InspectedVolume> volumes;
    std::vector<InspectedFile> files;
    std::string error;  // empty when every block reads, inflates and names a safe file

    bool Verified() const { return checksumGood && error.empty(); }
};

// One package file (a package or one volume with its header strings).
PackageReport InspectPackage(const PackageBytes& bytes);

// The package at `path`: a package, or a span-CD set given by its launcher or
// its first volume ("....001"), with every further volume.
PackageReport InspectPackageFile(const std::string& path);

// The report as text, one field or file per line; tokens are never shown.
std::string DescribeReport(const PackageReport& report);

}  // namespace pd
