// The deltas a publication lists in its [Deltas] section, one key per delta
// (Delta1 .. Delta8), each value five fields separated by commas:
//
//   Delta1=<base package SHA-256>,<delta file name>,<delta size>,<delta SHA-256>,<file-set SHA-256>
//
// The hashes are 64 hex digits; the file name is a plain name (no folder)
// that lies beside the package under DownloadURL_UPDATE; the size a decimal
// number above 0. The section comes before [Signature], so the signature
// covers it. Written by packbuilder publish, read by the update agent.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pd {

inline constexpr size_t kMaxListedDeltas = 8;

struct DeltaListing {
    std::string baseSha256;  // lower-case hex
    std::string file;
    uint64_t size = 0;
    std::string sha256;
    std::string fileSetSha256;
};

// One key's value; false when any field is malformed (the whole line is then
// refused, never half read).
bool ParseDeltaListing(std::string_view value, DeltaListing* out);
std::string DeltaListingText(const DeltaListing& listing);
// "Delta1" .. "Delta8" for 0 .. 7.
std::string DeltaListingKey(size_t index);

}  // namespace pd
