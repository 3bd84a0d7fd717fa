// Writes a whole file so that a failure never leaves a half-written file under
// the target name: the bytes go to a temporary file beside the target, which
// then replaces the target in one rename. On any failure the temporary file is
// removed and an existing target is left as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pd {

// Fails when the folder is missing or not writable, when the target is a
// read-only file or not a file, or when the data cannot be written completely
// (a full disk).
bool WriteFileSafely(const std::string& path, const uint8_t* data, size_t size);

// The name of the temporary file used for attempt `attempt` (exposed for tests).
std::string TemporaryNameFor(const std::string& path, uint32_t attempt);

}  // namespace pd
