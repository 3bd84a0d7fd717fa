#include "packlauncher/package/crc32.h"

namespace pd {

namespace {

struct Crc32Tables {
    Crc32Tables() {
        for (uint32_t byte = 0; byte < 256; ++byte) {
            uint32_t crc = byte;
            for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
            entry[0][byte] = crc;
        }
        for (uint32_t byte = 0; byte < 256; ++byte) {
            for (int k = 1; k < 16; ++k) {
                entry[k][byte] = (entry[k - 1][byte] >> 8) ^ entry[0][entry[k - 1][byte] & 0xFF];
            }
        }
    }

    // entry[k][b]: the CRC of byte b followed by k zero bytes.
    uint32_t entry[16][256];
};

// Built on the heap before the program's own code runs: no thread waits for
// it, and the 16 KB take no room in the executable file (the compiler would
// place even a zero-filled static table in its initialised data).
const Crc32Tables& g_tables = *new Crc32Tables;

uint32_t Load32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

uint32_t Crc32Update(uint32_t crc, const uint8_t* data, size_t size) {
    const auto& t = g_tables.entry;
    crc = ~crc;
    for (; size >= 16; data += 16, size -= 16) {
        const uint32_t a = Load32(data) ^ crc;
        const uint32_t b = Load32(data + 4);
        const uint32_t c = Load32(data + 8);
        const uint32_t d = Load32(data + 12);
        crc = t[15][a & 0xFF] ^ t[14][(a >> 8) & 0xFF] ^ t[13][(a >> 16) & 0xFF] ^ t[12][a >> 24] ^
              t[11][b & 0xFF] ^ t[10][(b >> 8) & 0xFF] ^ t[9][(b >> 16) & 0xFF] ^ t[8][b >> 24] ^
              t[7][c & 0xFF] ^ t[6][(c >> 8) & 0xFF] ^ t[5][(c >> 16) & 0xFF] ^ t[4][c >> 24] ^
              t[3][d & 0xFF] ^ t[2][(d >> 8) & 0xFF] ^ t[1][(d >> 16) & 0xFF] ^ t[0][d >> 24];
    }
    for (; size > 0; ++data, --size) crc = (crc >> 8) ^ t[0][(crc ^ *data) & 0xFF];
    return ~crc;
}

}  // namespace pd
