/*
 * Tests TokenUnscramble on a text built by hand, round trips through TokenScramble, and the
 * fallback for text that does not decode. The stored form writes each byte as two hex digits whose
 * characters are shifted up by 50, and Shifted builds that form. Undecodable input yields a
 * decimal number rather than an empty string.
 */
#include "packlauncher/package/token_scramble.h"

#include <gtest/gtest.h>

#include <vector>

namespace pd {
namespace {

// Writes bytes the way the stored text holds them: hex digit pairs shifted by 50.
std::string Shifted(const std::vector<uint8_t>& bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (uint8_t byte : bytes) {
        text.push_back(static_cast<char>(kDigits[byte >> 4] + 50));
        text.push_back(static_cast<char>(kDigits[byte & 15] + 50));
    }
    return text;
}

TEST(TokenUnscramble, DecodesAHandBuiltText) {
    // key 0x21, B[0] = 0x40, lead 1, tail 1 ("x" padding before "AB").
    const uint8_t k = 0x21;
    // Byte 6 is filled after the others with the low byte of the sum of all the other bytes, a
    // check value the decoder verifies.
    std::vector<uint8_t> bytes{0x40, 1 ^ k, 1 ^ k, 'x' ^ k, 'A' ^ k, 'B' ^ k, 0, 0x40 ^ k};
    uint32_t sum = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i != 6) sum += bytes[i];
    }
    bytes[6] = static_cast<uint8_t>(sum);
    EXPECT_EQ(TokenUnscramble(Shifted(bytes)), "AB");
    // Lower-case digits read the same.
    std::string lower = Shifted(bytes);
    for (char& c : lower) {
        // Adding 32 turns a shifted 'A'..'F' into a shifted 'a'..'f'; digits 0..9 are left as they
        // are.
        if (c >= 'A' + 50 && c <= 'F' + 50) c = static_cast<char>(c + 32);
    }
    EXPECT_EQ(TokenUnscramble(lower), "AB");
}

TEST(TokenUnscramble, RoundTripsTheScrambledForm) {
    for (const std::string& token :
         std::vector<std::string>{"", "7", "SECRET-TOKEN-2026", std::string(200, 'q')}) {
        // The padding seed changes the scrambled text (checked below) but never the token it
        // decodes to.
        for (uint32_t paddingSeed : {1u, 77u, 123456u}) {
            EXPECT_EQ(TokenUnscramble(TokenScramble(token, paddingSeed)), token)
                << token << " " << paddingSeed;
        }
    }
    EXPECT_NE(TokenScramble("abc", 1), TokenScramble("abc", 2));
}

TEST(TokenUnscramble, ATextThatDoesNotUnscrambleGivesANumberBelow99999) {
    std::string damaged = TokenScramble("SECRET", 5);
    // Changing one digit character breaks the check, so a scrambled text that decoded correctly
    // fails once damaged.
    damaged[6] = damaged[6] == 'b' ? 'c' : 'b';
    const std::vector<std::string> texts{"", "bbbb", "not a token", damaged,
                                         Shifted({1, 200, 200, 0, 145})};
    for (const std::string& text : texts) {
        const std::string result = TokenUnscramble(text);
        ASSERT_FALSE(result.empty()) << text;
        EXPECT_EQ(result.find_first_not_of("0123456789"), std::string::npos) << text;
        // The fallback is all decimal digits and below 99999.
        EXPECT_LT(std::stol(result), 99999) << text;
    }
}

}  // namespace
}  // namespace pd
