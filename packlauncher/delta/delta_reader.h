// Reads a delta's header and records from its bytes, checking every field
// against the bytes really there before anything trusts it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "packlauncher/delta/delta_format.h"
#include "packlauncher/package/g_file_info.h"

namespace pd {

// Null when the header is sound, else why not.
const char* ReadDeltaHeader(const PackageBytes& delta, DeltaHeader& header);

// The record at `offset` (after the header or the previous record). Its path
// is a safe name inside the target folder, written the way the package writes
// it; its streams lie inside the delta; a patch names no file above
// kMaxPatchedFile. Null when sound, else why not.
const char* ReadDeltaRecord(const PackageBytes& delta, uint64_t offset, DeltaRecord& record);

// The target's description: its start entry and its description image (header
// strings and trailer; TGFileInfo reads it as a package without files). The
// description's bytes are part of the file set's hash, so after ApplyDelta
// succeeded they are the ones the publication lists.
const char* ReadDeltaDescription(const PackageBytes& delta, const DeltaHeader& header,
                                 std::string& startEntry, std::vector<uint8_t>& image);

}  // namespace pd
