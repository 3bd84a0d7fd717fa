// Writes a setup package: the stub, the header strings, one or more blocks per
// file and the trailer, in the layout of package_format.h; optionally as a
// span-CD set (a launcher plus numbered volumes of a bounded size).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "packlauncher/package/package_trailer.h"
#include "tools/packbuilder/volume_sink.h"

namespace pd {

// Content bytes per block unless told otherwise. Each block restarts the
// compressor: on mixed data 256 KiB blocks came out 1 % larger than one
// continuous stream, 1 MiB 0.4 %, 4 MiB 0.2 %, at the same speed on two cores.
inline constexpr size_t kDefaultBlockSize = 4 * 1024 * 1024;

struct PackageFile {
    std::string name;  // relative, parts separated by "\"
    std::vector<uint8_t> content;
    uint32_t dosDateTime = 0;  // 0: the unpacker leaves the date
    // When set, the content is read from this file while the package is
    // written (`content` is then ignored) and is `sourceSize` bytes long.
    std::string sourcePath;
    uint64_t sourceSize = 0;

    uint64_t Size() const { return sourcePath.empty() ? content.size() : sourceSize; }
};

struct PackageContents {
    std::vector<uint8_t> stub;
    std::string languageTable = "|";  // one byte: no table
    std::string packageInfo = "|||||";
    std::string downloadInfo;  // empty: only two header strings
    std::vector<PackageFile> files;
    std::string startFile;                 // name of the file the stub starts
    std::string startParameters;           // its engine parameters
    int32_t level = 9;                     // compression level; 0 stores the blocks
    size_t blockSize = kDefaultBlockSize;  // content bytes per block at most
    uint8_t flags = 0;                     // trailer flags (kFlag...)
    uint8_t internetFlag = 0;              // trailer byte 66
    uint8_t confirmFlag = 0;               // trailer byte 67
    uint8_t agentFlagForInstall = 0;       // trailer byte 68
    uint8_t thisIsAutoUpdateProg = 0;      // trailer byte 69
    // Above 0: a span-CD set whose volumes are at most this many bytes each.
    uint64_t volumeSize = 0;
    int32_t threads = 0;  // compression threads; 0: one per core
};

// Writes the package into `sink`: volume 1 only, or for a span-CD set the
// launcher (volume 0) and volumes 1, 2, ... False with `error` set when the
// contents cannot be written (an unsafe or repeated file name, a start file
// that is not in the package, a volume size too small, a compression,
// reading or writing failure).
bool WritePackageTo(const PackageContents& contents, VolumeSink& sink, std::string& error);

// The package bytes of a package that is not a span-CD set.
bool WritePackage(const PackageContents& contents, std::vector<uint8_t>& out, std::string& error);

// Every volume in memory, indexed as in WritePackageTo (entry 0 stays empty
// unless the contents make a span-CD set).
bool WritePackageVolumes(const PackageContents& contents,
                         std::vector<std::vector<uint8_t>>& volumes, std::string& error);

// The package information list: base address, information file, agent name,
// scrambled token, hidden flag.
std::string PackageInformation(const std::string& updateBase, const std::string& infoFile,
                               const std::string& agentName, const std::string& token, bool hidden,
                               uint32_t paddingStart);

// The download information list: base address of the setup file, its name,
// "1" when it must always be downloaded, scrambled token, size in bytes, and
// (when given) the setup file's SHA-256 in hex, the only bytes the stub runs.
std::string DownloadInformation(const std::string& base, const std::string& setupFile,
                                bool alwaysDownload, const std::string& token, uint64_t size,
                                uint32_t paddingStart, const std::string& sha256Hex = "");

}  // namespace pd
