// The package token as stored in the header strings: a text of hexadecimal
// digit pairs whose characters are shifted up by 50. The bytes they give are
//   B[0]            random
//   B[1], B[2]      lead and tail padding counts, xored with k
//   B[3..]          B[1] padding bytes, the token, B[2] - 1 padding bytes
//   B[n-2]          sum (mod 256) of all the other bytes as stored
//   B[n-1]          B[0] xor k
// with every byte from B[1] to B[n-2] xored with k.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pd {

// The token in `scrambled`; a random decimal number below 99999 when the text
// does not unscramble, so that it matches nothing.
std::string TokenUnscramble(std::string_view scrambled);

// The scrambled form of `token` (at most 250 bytes), with key, lead byte and
// padding taken from `paddingSeed`, so the same value gives the same text.
std::string TokenScramble(std::string_view token, uint32_t paddingSeed);

}  // namespace pd
