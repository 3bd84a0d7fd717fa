// SA-IS (induced sorting): the suffixes are typed S (smaller than the next
// suffix) or L (larger); the leftmost S suffixes of each run (LMS) are placed
// at their bucket ends, the L and S suffixes are induced from them, the LMS
// substrings so sorted are named, and when two names repeat the sorting
// recurses on the string of names. Linear time, about 14 bytes a byte.
#include "tools/deltabuilder/suffix_sort.h"

#include <algorithm>

#ifdef PD_HAVE_DIVSUFSORT
#include <divsufsort.h>
#endif

namespace pd {

namespace {

std::vector<int32_t> InducedSort(const std::vector<int32_t>& s, int32_t upper) {
    const int32_t n = static_cast<int32_t>(s.size());
    if (n == 0) return {};
    if (n == 1) return {0};
    if (n == 2) return s[0] < s[1] ? std::vector<int32_t>{0, 1} : std::vector<int32_t>{1, 0};

    std::vector<int32_t> sa(n);
    std::vector<bool> smaller(n);  // type S
    for (int32_t i = n - 2; i >= 0; --i)
        smaller[i] = s[i] == s[i + 1] ? smaller[i + 1] : s[i] < s[i + 1];
    // Where each character's L bucket and S bucket start.
    std::vector<int32_t> startL(upper + 2), startS(upper + 2);
    for (int32_t i = 0; i < n; ++i) {
        if (!smaller[i])
            ++startS[s[i]];
        else
            ++startL[s[i] + 1];
    }
    for (int32_t c = 0; c <= upper; ++c) {
        startS[c] += startL[c];
        if (c < upper) startL[c + 1] += startS[c];
    }

    const auto induce = [&](const std::vector<int32_t>& lms) {
        std::fill(sa.begin(), sa.end(), -1);
        std::vector<int32_t> next(startS.begin(), startS.end());
        for (const int32_t d : lms) sa[next[s[d]]++] = d;
        next.assign(startL.begin(), startL.end());
        sa[next[s[n - 1]]++] = n - 1;
        for (int32_t i = 0; i < n; ++i) {
            const int32_t v = sa[i];
            if (v >= 1 && !smaller[v - 1]) sa[next[s[v - 1]]++] = v - 1;
        }
        next.assign(startL.begin(), startL.end());
        for (int32_t i = n - 1; i >= 0; --i) {
            const int32_t v = sa[i];
            if (v >= 1 && smaller[v - 1]) sa[--next[s[v - 1] + 1]] = v - 1;
        }
    };

    std::vector<int32_t> lmsIndex(n + 1, -1);
    std::vector<int32_t> lms;
    for (int32_t i = 1; i < n; ++i) {
        if (!smaller[i - 1] && smaller[i]) {
            lmsIndex[i] = static_cast<int32_t>(lms.size());
            lms.push_back(i);
        }
    }
    induce(lms);
    const int32_t m = static_cast<int32_t>(lms.size());
    if (m == 0) return sa;

    std::vector<int32_t> sorted;
    sorted.reserve(m);
    for (const int32_t v : sa)
        if (v >= 0 && lmsIndex[v] != -1) sorted.push_back(v);
    std::vector<int32_t> names(m);
    int32_t name = 0;
    names[lmsIndex[sorted[0]]] = 0;
    for (int32_t i = 1; i < m; ++i) {
        int32_t l = sorted[i - 1];
        int32_t r = sorted[i];
        const int32_t endL = lmsIndex[l] + 1 < m ? lms[lmsIndex[l] + 1] : n;
        const int32_t endR = lmsIndex[r] + 1 < m ? lms[lmsIndex[r] + 1] : n;
        bool same = endL - l == endR - r;
        if (same) {
            while (l < endL && s[l] == s[r]) {
                ++l;
                ++r;
            }
            if (l == n || s[l] != s[r]) same = false;
        }
        if (!same) ++name;
        names[lmsIndex[sorted[i]]] = name;
    }
    const std::vector<int32_t> order = InducedSort(names, name);
    for (int32_t i = 0; i < m; ++i) sorted[i] = lms[order[i]];
    induce(sorted);
    return sa;
}

}  // namespace

bool HasSuffixSorter(SuffixSorter sorter) {
#ifdef PD_HAVE_DIVSUFSORT
    (void)sorter;
    return true;
#else
    return sorter == SuffixSorter::Own;
#endif
}

SuffixSorter DefaultSuffixSorter() {
    return HasSuffixSorter(SuffixSorter::DivSufSort) ? SuffixSorter::DivSufSort : SuffixSorter::Own;
}

std::vector<int32_t> SortSuffixes(const uint8_t* data, size_t size, SuffixSorter sorter) {
    if (!HasSuffixSorter(sorter) || size >= (size_t{1} << 31)) return {};
#ifdef PD_HAVE_DIVSUFSORT
    if (sorter == SuffixSorter::DivSufSort) {
        std::vector<int32_t> sa(size);
        if (size > 0 && divsufsort(data, sa.data(), static_cast<saidx_t>(size)) != 0) return {};
        return sa;
    }
#endif
    return InducedSort(std::vector<int32_t>(data, data + size), 255);
}

}  // namespace pd
