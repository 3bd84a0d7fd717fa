#include "packlauncher/package/token_scramble.h"

#include <atomic>
#include <ctime>
#include <random>
#include <string>
#include <vector>

namespace pd {

namespace {

constexpr int kCharShift = 50;
constexpr size_t kMaxPadding = 8;

int HexValue(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    return -1;
}

std::vector<uint8_t> PairsToBytes(std::string_view text) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        const int high = HexValue(static_cast<char>(static_cast<uint8_t>(text[i]) - kCharShift));
        const int low = HexValue(static_cast<char>(static_cast<uint8_t>(text[i + 1]) - kCharShift));
        bytes.push_back(high < 0 || low < 0 ? 0xFF : static_cast<uint8_t>(high * 16 + low));
    }
    return bytes;
}

uint8_t SumExcept(const std::vector<uint8_t>& bytes, size_t skipped) {
    uint32_t sum = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i != skipped) sum += bytes[i];
    }
    return static_cast<uint8_t>(sum);
}

// A number that no caller can count on, so that a text which does not
// unscramble never matches a token. It needs no strength: a counter mixed with
// the clock and an address, stirred by the SplitMix64 finaliser.
std::string RandomDecimal() {
    static std::atomic<uint64_t> counter{0};
    uint64_t z = counter.fetch_add(0x9E3779B97F4A7C15ull) ^
                 static_cast<uint64_t>(std::time(nullptr)) * 0xD1B54A32D192ED03ull ^
                 reinterpret_cast<uintptr_t>(&counter);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return std::to_string(z % 99999);
}

}  // namespace

std::string TokenUnscramble(std::string_view scrambled) {
    std::vector<uint8_t> bytes = PairsToBytes(scrambled);
    const size_t n = bytes.size();
    if (n <= 4 || SumExcept(bytes, n - 2) != bytes[n - 2]) return RandomDecimal();
    const uint8_t key = bytes[0] ^ bytes[n - 1];
    for (size_t i = 1; i <= n - 2; ++i) bytes[i] ^= key;
    // The padding counts come from the text: a token that would lie outside
    // the bytes does not unscramble.
    const size_t start = static_cast<size_t>(bytes[1]) + 3;
    const int64_t length = static_cast<int64_t>(n) - bytes[1] - bytes[2] - 4;
    if (length < 0 || start + static_cast<size_t>(length) > n) return RandomDecimal();
    return std::string(
        bytes.begin() + static_cast<std::ptrdiff_t>(start),
        bytes.begin() + static_cast<std::ptrdiff_t>(start + static_cast<size_t>(length)));
}

std::string TokenScramble(std::string_view token, uint32_t paddingSeed) {
    std::mt19937 generator{paddingSeed};
    auto next = [&generator] { return static_cast<uint8_t>(generator()); };
    const uint8_t key = next();
    const uint8_t lead = static_cast<uint8_t>(next() % kMaxPadding);
    const uint8_t tail = static_cast<uint8_t>(1 + next() % kMaxPadding);

    std::vector<uint8_t> bytes{next(), lead, tail};
    for (uint8_t i = 0; i < lead; ++i) bytes.push_back(next());
    bytes.insert(bytes.end(), token.begin(), token.end());
    for (uint8_t i = 1; i < tail; ++i) bytes.push_back(next());
    bytes.push_back(0);  // sum, filled in below
    bytes.push_back(static_cast<uint8_t>(bytes[0] ^ key));
    const size_t n = bytes.size();
    for (size_t i = 1; i <= n - 3; ++i) bytes[i] ^= key;
    // The sum is taken over the stored bytes; the unscrambler xors the sum
    // byte with the key after checking it, so store it so that both hold.
    bytes[n - 2] = SumExcept(bytes, n - 2);

    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (uint8_t byte : bytes) {
        text.push_back(static_cast<char>(kDigits[byte >> 4] + kCharShift));
        text.push_back(static_cast<char>(kDigits[byte & 15] + kCharShift));
    }
    return text;
}

}  // namespace pd
