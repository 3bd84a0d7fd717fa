// The size of a file by its path, in 64 bits: packages and downloads may pass
// 2 and 4 GiB.
#pragma once

#include <cstdint>
#include <string>

namespace pd {

// The size in bytes, -1 when there is no such file.
int64_t FileSizeOf(const std::string& path);

}  // namespace pd
