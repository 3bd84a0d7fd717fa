// zlib's crc32, as the stub defines it: zlib's own brings about 13 KB of
// tables and code into the program. The stub checks each volume's CRC through
// it; this one is a little slower (both run at gigabytes a second), and its
// tables are built at start-up.
#include <zlib.h>

#include "packlauncher/package/crc32.h"

extern "C" uLong ZEXPORT crc32(uLong crc, const Bytef* buf, uInt len) {
    if (buf == Z_NULL) return 0;
    return pd::Crc32Update(static_cast<uint32_t>(crc), buf, len);
}
