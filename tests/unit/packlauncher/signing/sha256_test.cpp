// SHA-256 against the published test vectors, each of its block functions
// (portable, and the x86 SHA instructions where the processor has them)
// against the vectors and the other, and the hex helpers.
#include "packlauncher/signing/sha256.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "packlauncher/signing/sha256_blocks.h"

namespace pd {
namespace {

namespace blocks = sha256_blocks;

struct Vector {
    std::string input;
    const char* digest;
};

const std::vector<Vector>& PublishedVectors() {
    static const std::vector<Vector> vectors = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqr"
         "lmnopqrsmnopqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    return vectors;
}

// The digest of `bytes` through one block function alone, padded here (so
// that Sha256's own buffering and padding are not part of it).
Sha256Digest DigestWith(blocks::BlockFunction blockFunction, std::string_view bytes) {
    uint32_t state[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                         0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::string padded(bytes);
    padded += '\x80';
    while (padded.size() % 64 != 56) padded += '\0';
    const uint64_t bits = uint64_t{bytes.size()} * 8;
    for (int shift = 56; shift >= 0; shift -= 8) padded += static_cast<char>(bits >> shift);
    blockFunction(state, reinterpret_cast<const uint8_t*>(padded.data()), padded.size() / 64);
    Sha256Digest digest;
    for (int i = 0; i < 32; ++i)
        digest[i] = static_cast<uint8_t>(state[i / 4] >> (24 - 8 * (i % 4)));
    return digest;
}

std::string RandomBytes(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

// The SHA instructions' block function; the test is skipped, saying so, where
// there is none.
#define PD_SHA_INSTRUCTIONS_OR_SKIP(name)                                                       \
    const blocks::BlockFunction name = blocks::ShaInstructionBlocks();                          \
    if (!name) {                                                                                \
        GTEST_SKIP() << "no x86 SHA instructions here (processor or build): only the portable " \
                        "SHA-256 is tested";                                                    \
    }

TEST(Sha256, MatchesThePublishedVectors) {
    for (const auto& c : PublishedVectors()) {
        EXPECT_EQ(ToHex(Sha256Of(c.input)), c.digest) << c.input.substr(0, 20);
    }
}

TEST(Sha256, PiecesGiveTheDigestOfTheWhole) {
    std::string input;
    for (int i = 0; i < 300; ++i) input += static_cast<char>(i * 7);
    // Pieces that end inside, at and across the 64-byte blocks and the
    // 56-byte padding limit.
    for (size_t split : {size_t{1}, size_t{55}, size_t{56}, size_t{63}, size_t{64}, size_t{65},
                         size_t{128}, size_t{299}}) {
        Sha256 hash;
        hash.Update(input.substr(0, split));
        hash.Update(nullptr, 0);  // an empty piece, without even a pointer
        hash.Update(input.substr(split));
        EXPECT_EQ(ToHex(hash.Finish()), ToHex(Sha256Of(input))) << split;
    }
}

TEST(Sha256, LargeBuffersInOddPiecesGiveTheDigestOfTheWhole) {
    for (const size_t size : {size_t{100003}, size_t{1} << 20, (size_t{3} << 20) + 17}) {
        const std::string input = RandomBytes(size, static_cast<uint32_t>(size));
        Sha256 hash;
        const size_t pieces[] = {1, 7, 63, 65, 4097, 333, 64, 127, 100000};
        size_t at = 0;
        for (size_t i = 0; at < input.size(); ++i) {
            const size_t take = std::min(pieces[i % std::size(pieces)], input.size() - at);
            hash.Update(input.data() + at, take);
            at += take;
        }
        const Sha256Digest portable = DigestWith(blocks::PortableBlocks, input);
        EXPECT_EQ(ToHex(hash.Finish()), ToHex(portable)) << size;
        if (const blocks::BlockFunction sha = blocks::ShaInstructionBlocks()) {
            EXPECT_EQ(ToHex(DigestWith(sha, input)), ToHex(portable)) << size;
        }
    }
}

TEST(Sha256Blocks, PortableMatchesThePublishedVectors) {
    for (const auto& c : PublishedVectors())
        EXPECT_EQ(ToHex(DigestWith(blocks::PortableBlocks, c.input)), c.digest)
            << c.input.substr(0, 20);
}

TEST(Sha256Blocks, ShaInstructionsMatchThePublishedVectors) {
    PD_SHA_INSTRUCTIONS_OR_SKIP(sha);
    for (const auto& c : PublishedVectors())
        EXPECT_EQ(ToHex(DigestWith(sha, c.input)), c.digest) << c.input.substr(0, 20);
}

TEST(Sha256Blocks, ShaInstructionsAgreeWithPortable) {
    PD_SHA_INSTRUCTIONS_OR_SKIP(sha);
    const std::string input = RandomBytes(200, 1);
    for (size_t length = 0; length <= 200; ++length) {
        const std::string_view bytes(input.data(), length);
        ASSERT_EQ(ToHex(DigestWith(sha, bytes)), ToHex(DigestWith(blocks::PortableBlocks, bytes)))
            << length;
    }
    // Any state, not only the initial one, and runs of several blocks.
    std::mt19937 random(2);
    for (size_t count = 1; count <= 9; ++count) {
        uint32_t portable[8], accelerated[8];
        for (int i = 0; i < 8; ++i) portable[i] = accelerated[i] = random();
        const std::string data = RandomBytes(64 * count, static_cast<uint32_t>(count));
        const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
        blocks::PortableBlocks(portable, bytes, count);
        sha(accelerated, bytes, count);
        EXPECT_TRUE(std::equal(portable, portable + 8, accelerated)) << count;
    }
}

TEST(Sha256Blocks, ShaInstructionsAreChosenWhereThereAreAny) {
    const blocks::BlockFunction sha = blocks::ShaInstructionBlocks();
    EXPECT_EQ(blocks::ChosenBlocks(), sha ? sha : blocks::PortableBlocks);
}

TEST(Hex, RoundTripsAndRefusesMalformedText) {
    std::string bytes;
    ASSERT_TRUE(FromHex("00ff7Fa0", &bytes));
    EXPECT_EQ(bytes, std::string("\x00\xff\x7f\xa0", 4));
    EXPECT_EQ(ToHex(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), "00ff7fa0");
    for (const char* bad : {"0", "0g", "  ", "12 4"}) EXPECT_FALSE(FromHex(bad, &bytes)) << bad;
}

}  // namespace
}  // namespace pd
