// SHA-256's block functions over the same bytes, in MB/s: the portable one and
// the x86 SHA instructions' (where this processor and build have them). One
// line, printed by the benchmarks whose numbers depend on hashing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "bench/common/bench_timing.h"
#include "packlauncher/signing/sha256_blocks.h"

namespace bench {

inline void PrintSha256Speed(int rounds) {
    namespace blocks = pd::sha256_blocks;
    std::vector<uint8_t> bytes(16 << 20);
    uint32_t noise = 1;  // a linear congruential sequence: bytes that look random
    for (uint8_t& b : bytes) b = static_cast<uint8_t>((noise = noise * 1103515245 + 12345) >> 24);
    auto megabytesPerSecond = [&](blocks::BlockFunction blockFunction) {
        uint32_t state[8] = {};
        const double seconds =
            BestSeconds(rounds, [&] { blockFunction(state, bytes.data(), bytes.size() / 64); });
        return bytes.size() / 1e6 / seconds;
    };
    const double portable = megabytesPerSecond(blocks::PortableBlocks);
    if (const blocks::BlockFunction sha = blocks::ShaInstructionBlocks()) {
        const double accelerated = megabytesPerSecond(sha);
        std::printf(
            "SHA-256 of 16 MB: portable %.0f MB/s, SHA instructions %.0f MB/s (%.1f times)\n",
            portable, accelerated, accelerated / portable);
    } else {
        std::printf("SHA-256 of 16 MB: portable %.0f MB/s (no SHA instructions here)\n", portable);
    }
}

}  // namespace bench
