// Reads a delta's header and records from its bytes, checking every field
// against the bytes really there before anything trusts it.
#pragma once

#include <cstdint>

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

}  // namespace pd
