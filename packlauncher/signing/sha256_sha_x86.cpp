// SHA-256 blocks with the x86 SHA instructions (and SSSE3/SSE4.1 for the byte
// order and the state's layout), for x86 and x64 builds with GCC or Clang.
// Only this file's functions are compiled for those instructions; the rest of
// the program still runs on any x86, and ShaInstructionBlocks() hands them out
// only where CPUID reports all three.
#include "packlauncher/signing/sha256_blocks.h"

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))

#include <cpuid.h>
#include <immintrin.h>

#define PD_SHA_TARGET __attribute__((target("sha,sse4.1,ssse3")))

namespace pd::sha256_blocks {

namespace {

// Four rounds from four message words. SHA256RNDS2 does two rounds: it takes
// C, D, G, H in its first operand and A, B, E, F in its second (each from the
// highest 32 bits down) and W+K of the two rounds in the low half of the
// third, and returns the new A, B, E, F. Two rounds on, the old A, B, E, F are
// the new C, D, G, H, so the two registers swap roles after each call and are
// back in place after four rounds.
PD_SHA_TARGET inline __attribute__((always_inline)) void FourRounds(__m128i& abef, __m128i& cdgh,
                                                                    __m128i words, int group) {
    __m128i sums =
        _mm_add_epi32(words, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kRound + 4 * group)));
    cdgh = _mm_sha256rnds2_epu32(cdgh, abef, sums);
    sums = _mm_shuffle_epi32(sums, 0x0e);  // words 2 and 3 down to 0 and 1
    abef = _mm_sha256rnds2_epu32(abef, cdgh, sums);
}

// The next four message words W[t..t+3] from the sixteen before them, held as
// oldest (W[t-16..t-13]), older, newer and newest (W[t-4..t-1]):
// W[t] = s1(W[t-2]) + W[t-7] + s0(W[t-15]) + W[t-16]. SHA256MSG1 adds the s0
// terms, the W[t-7] terms are W[t-7..t-4] (newer and newest shifted by one
// word), and SHA256MSG2 adds the s1 terms, two of them from words it has
// just made.
PD_SHA_TARGET inline __attribute__((always_inline)) __m128i NextWords(__m128i oldest, __m128i older,
                                                                      __m128i newer,
                                                                      __m128i newest) {
    __m128i words = _mm_sha256msg1_epu32(oldest, older);
    words = _mm_add_epi32(words, _mm_alignr_epi8(newest, newer, 4));
    return _mm_sha256msg2_epu32(words, newest);
}

PD_SHA_TARGET void ShaBlocks(uint32_t state[8], const uint8_t* blocks, size_t count) {
    // The message is big-endian: reverse the bytes of each 32-bit word.
    const __m128i byteOrder = _mm_set_epi8(12, 13, 14, 15, 8, 9, 10, 11, 4, 5, 6, 7, 0, 1, 2, 3);
    // The state as the instructions want it: A, B, E, F and C, D, G, H,
    // each from the highest 32 bits down (memory holds A..D and E..H from the
    // lowest up).
    const __m128i abcd = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state));
    const __m128i efgh = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4));
    const __m128i badc = _mm_shuffle_epi32(abcd, 0xb1);  // B, A, D, C from the lowest up
    const __m128i hgfe = _mm_shuffle_epi32(efgh, 0x1b);  // H, G, F, E from the lowest up
    __m128i abef = _mm_alignr_epi8(badc, hgfe, 8);       // F, E, B, A
    __m128i cdgh = _mm_blend_epi16(hgfe, badc, 0xf0);    // H, G, D, C

    for (; count > 0; --count, blocks += 64) {
        const __m128i abefBefore = abef, cdghBefore = cdgh;
        __m128i w0 =
            _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks)), byteOrder);
        __m128i w1 = _mm_shuffle_epi8(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks + 16)), byteOrder);
        __m128i w2 = _mm_shuffle_epi8(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks + 32)), byteOrder);
        __m128i w3 = _mm_shuffle_epi8(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks + 48)), byteOrder);
        FourRounds(abef, cdgh, w0, 0);
        FourRounds(abef, cdgh, w1, 1);
        FourRounds(abef, cdgh, w2, 2);
        FourRounds(abef, cdgh, w3, 3);
        for (int group = 4; group < 16; group += 4) {
            w0 = NextWords(w0, w1, w2, w3);
            FourRounds(abef, cdgh, w0, group);
            w1 = NextWords(w1, w2, w3, w0);
            FourRounds(abef, cdgh, w1, group + 1);
            w2 = NextWords(w2, w3, w0, w1);
            FourRounds(abef, cdgh, w2, group + 2);
            w3 = NextWords(w3, w0, w1, w2);
            FourRounds(abef, cdgh, w3, group + 3);
        }
        abef = _mm_add_epi32(abef, abefBefore);
        cdgh = _mm_add_epi32(cdgh, cdghBefore);
    }

    const __m128i abefUp = _mm_shuffle_epi32(abef, 0x1b);  // A, B, E, F from the lowest up
    const __m128i ghcdUp = _mm_shuffle_epi32(cdgh, 0xb1);  // G, H, C, D from the lowest up
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_blend_epi16(abefUp, ghcdUp, 0xf0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), _mm_alignr_epi8(ghcdUp, abefUp, 8));
}

bool HasShaInstructions() {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
    const bool ssse3 = (ecx >> 9) & 1, sse41 = (ecx >> 19) & 1;
    // Leaf 7 exists only where leaf 0 says so; __get_cpuid_count checks.
    if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return false;
    const bool sha = (ebx >> 29) & 1;
    return ssse3 && sse41 && sha;
}

}  // namespace

BlockFunction ShaInstructionBlocks() { return HasShaInstructions() ? ShaBlocks : nullptr; }

}  // namespace pd::sha256_blocks

#else

namespace pd::sha256_blocks {

BlockFunction ShaInstructionBlocks() { return nullptr; }

}  // namespace pd::sha256_blocks

#endif
