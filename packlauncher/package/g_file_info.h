// TGFileInfo: the description of a package file: its trailer and its header
// strings (language table, package information, download information). A file
// without a package (or a missing file) is described as an empty package:
// every field zero, every lookup its default.
//
// The header strings sit at DataStart of the first volume, each a 32-bit
// little-endian length followed by that many bytes:
//   1 language table, 2 package information, 3 download information (only
//   when HeaderCount is 3).
// Package information is a separated list: 0 update base address, 1 update
// information file name, 2 AgentName, 3 scrambled token, 4 "1" = hidden,
// 5 (optional) the public key of signed updates, 128 hex digits.
// Download information (internet packages): 0 base address of the setup file,
// 1 setup file name, 2 "1" = always download, 3 scrambled token, 4 size of the
// setup file in bytes.
//
// Reading the blocks and extracting them is the unpacker's job, not this one's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "packlauncher/package/package_trailer.h"

namespace pd {

// Random access to the bytes of a package file.
class PackageBytes {
public:
    virtual ~PackageBytes() = default;
    virtual uint64_t Size() const = 0;
    // Reads exactly `count` bytes at `offset`; false when they are not all there.
    virtual bool ReadAt(uint64_t offset, uint8_t* buffer, size_t count) const = 0;
};

class MemoryPackageBytes : public PackageBytes {
public:
    explicit MemoryPackageBytes(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    uint64_t Size() const override { return bytes_.size(); }
    bool ReadAt(uint64_t offset, uint8_t* buffer, size_t count) const override;

private:
    std::vector<uint8_t> bytes_;
};

class TGFileInfo {
public:
    // Reads the trailer and, when its magic matches, the header strings. A
    // header string whose length runs past the package data is left empty and
    // ends the reading.
    void Load(const PackageBytes& file);
    void Clear() { *this = TGFileInfo(); }

    const PackageTrailer& Trailer() const { return trailer_; }
    uint64_t PackageEnd() const { return end_; }
    // Header string 1..3 (empty when absent).
    const std::string& HeaderString(int32_t index) const;

    // Trailer bytes and flag bits.
    bool ThisIsAutoUpdateProg() const { return trailer_.thisIsAutoUpdateProg != 0; }
    bool ShowTempDriveInfoFlag() const { return trailer_.Flag(kFlagShowTempDriveInfo); }
    bool MoreVolumesFlag() const { return trailer_.Flag(kFlagMoreVolumes); }
    bool SpanCdFlag() const { return trailer_.Flag(kFlagSpanCd); }
    bool ActivityBarFlag() const { return trailer_.Flag(kFlagActivityBar); }
    bool AgentLogFlag() const { return trailer_.Flag(kFlagAgentLog); }
    bool InternetFlag() const { return trailer_.internetFlag != 0; }
    bool ConfirmFlag() const { return trailer_.confirmFlag != 0; }
    bool AgentFlagForInstall() const { return trailer_.agentFlagForInstall != 0; }
    uint32_t FilesCount() const { return trailer_.filesCount; }

    // The bytes needed on a drive whose clusters are `clusterBytes` long (0 or
    // less: unknown).
    uint32_t SpaceNeededForCluster(int64_t clusterBytes) const;
    // The bytes needed for `path`: the cluster size of its drive (the root made
    // of its first three characters, "C:\") comes from `clusterSizeOf`.
    uint32_t SpaceNeeded(
        std::string_view path,
        const std::function<int64_t(const std::string& root)>& clusterSizeOf) const;

    // Package information.
    std::string AgentName() const;
    // File-name part of the update information file name.
    std::string InfoFileName() const;
    // The installation's settings file named after the update information file.
    std::string OriginalName() const;
    bool HiddenByDefault() const;
    // The public key of signed updates (128 hex digits, X || Y); "" when the
    // package carries none or the element is not such a key.
    std::string UpdatePublicKey() const;
    // Element 5 as it is written, "" when absent or empty. An element that is
    // there but is no valid key still counts as a key (one that verifies
    // nothing): a damaged key never turns the signature check off.
    std::string UpdateKeyElement() const;

    // Download information.
    std::string DownloadBase() const;
    std::string SetupFileName() const;
    bool AlwaysDownload() const;
    int64_t SetupFileSize() const;  // 0 when not a number
    // The setup file's SHA-256 in hex as the web stub was built with it ("" for
    // a stub built without one): the only setup file bytes it may run.
    std::string SetupFileSha256() const;

    // The package token, unscrambled: the download information's when the
    // package has download information with a token (an internet package),
    // else the package information's. Compare with Token() == Token(): a text
    // that does not unscramble gives a random number that matches nothing.
    std::string Token() const;
    // The download information tokens of both packages, unscrambled, are equal.
    bool SameToken(const TGFileInfo& other) const;

    // The value of `key` in the language entry of the process (chosen at the
    // first lookup, see SelectLanguageEntry, and kept for every later lookup of
    // every package); `fallback` when there is no usable entry or no such key,
    // "" when the key is there with an empty value.
    std::string LanguageText(std::string_view key, std::string_view fallback,
                             std::string_view userLanguage) const;
    int32_t LanguageInt(std::string_view key, int32_t fallback,
                        std::string_view userLanguage) const;
    // The language's font: "Charset" (0), "FontSize" (8), "FontName" ("Tahoma");
    // a value that is not a number gives the default.
    int32_t Charset(std::string_view userLanguage) const;
    int32_t FontSize(std::string_view userLanguage) const;
    std::string FontName(std::string_view userLanguage) const;

private:
    PackageTrailer trailer_ = DecodeTrailer(nullptr, 0, 0);
    uint64_t end_ = 0;
    std::string headers_[3];
};

// The language entry for `userLanguage`: the entry whose element 0 equals it
// (trimmed, ignoring case); else the only entry; else the same for "English";
// "*" when none fits.
std::string SelectLanguageEntry(std::string_view table, std::string_view userLanguage);

// Forgets the process-wide language entry (tests start afresh with it).
void ResetLanguageEntryCache();

}  // namespace pd
