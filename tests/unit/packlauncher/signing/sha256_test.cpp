// SHA-256 against the published test vectors, and the hex helpers.
#include <gtest/gtest.h>

#include "packlauncher/signing/sha256.h"

namespace pd {
namespace {

TEST(Sha256, MatchesThePublishedVectors) {
    const struct {
        std::string input;
        const char* digest;
    } cases[] = {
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
    for (const auto& c : cases) {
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
        hash.Update(input.substr(split));
        EXPECT_EQ(ToHex(hash.Finish()), ToHex(Sha256Of(input))) << split;
    }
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
