#include "tools/deltabuilder/file_diff.h"

#include <algorithm>
#include <cstring>

#include "packlauncher/delta/delta_format.h"

namespace pd {

namespace {

int64_t MatchLength(const uint8_t* a, int64_t aSize, const uint8_t* b, int64_t bSize) {
    int64_t i = 0;
    while (i < aSize && i < bSize && a[i] == b[i]) ++i;
    return i;
}

// The longest match of `target` among the old file's suffixes sa[low..high].
int64_t LongestMatch(const std::vector<int32_t>& sa, const uint8_t* old, int64_t oldSize,
                     const uint8_t* target, int64_t targetSize, int64_t low, int64_t high,
                     int64_t& position) {
    while (high - low >= 2) {
        const int64_t middle = low + (high - low) / 2;
        const int64_t at = sa[middle];
        if (std::memcmp(old + at, target, std::min(oldSize - at, targetSize)) < 0)
            low = middle;
        else
            high = middle;
    }
    const int64_t x = MatchLength(old + sa[low], oldSize - sa[low], target, targetSize);
    const int64_t y = MatchLength(old + sa[high], oldSize - sa[high], target, targetSize);
    position = x > y ? sa[low] : sa[high];
    return std::max(x, y);
}

class PatchWriter {
public:
    explicit PatchWriter(FilePatch& patch) : patch_(patch) {}

    // An entry that adds and copies nothing only moves the read position:
    // it joins the previous entry, so the last entry always writes.
    void Entry(int64_t add, int64_t copy, int64_t seek) {
        if (add == 0 && copy == 0 && !patch_.control.empty()) {
            uint8_t* last = patch_.control.data() + patch_.control.size() - 8;
            StoreLe(last, LoadLe(last, 8) + static_cast<uint64_t>(seek), 8);
            return;
        }
        uint8_t entry[kDeltaControlEntry];
        StoreLe(entry, static_cast<uint64_t>(add), 8);
        StoreLe(entry + 8, static_cast<uint64_t>(copy), 8);
        StoreLe(entry + 16, static_cast<uint64_t>(seek), 8);
        patch_.control.insert(patch_.control.end(), entry, entry + sizeof entry);
    }

private:
    FilePatch& patch_;
};

}  // namespace

FilePatch DiffFiles(const std::vector<uint8_t>& oldFile, const std::vector<uint8_t>& newFile,
                    SuffixSorter sorter) {
    FilePatch patch;
    PatchWriter writer(patch);
    const uint8_t* old = oldFile.data();
    const uint8_t* now = newFile.data();
    const int64_t oldSize = static_cast<int64_t>(oldFile.size());
    const int64_t newSize = static_cast<int64_t>(newFile.size());
    if (newSize == 0) return patch;
    if (oldSize == 0) {
        writer.Entry(0, newSize, 0);
        patch.extra = newFile;
        return patch;
    }
    const std::vector<int32_t> sa = SortSuffixes(old, oldFile.size(), sorter);

    int64_t scan = 0, length = 0, position = 0;
    int64_t lastScan = 0, lastPosition = 0, lastOffset = 0;
    while (scan < newSize) {
        int64_t oldScore = 0;
        int64_t scored = scan += length;
        for (; scan < newSize; ++scan) {
            length = LongestMatch(sa, old, oldSize, now + scan, newSize - scan, 0, oldSize - 1,
                                  position);
            for (; scored < scan + length; ++scored)
                if (scored + lastOffset < oldSize && old[scored + lastOffset] == now[scored])
                    ++oldScore;
            if ((length == oldScore && length != 0) || length > oldScore + 8) break;
            if (scan + lastOffset < oldSize && old[scan + lastOffset] == now[scan]) --oldScore;
        }
        if (length == oldScore && scan != newSize) continue;

        // How far the last match extends forwards, and this one backwards,
        // while at least half of the bytes still agree.
        int64_t forward = 0;
        for (int64_t i = 0, same = 0, best = 0;
             lastScan + i < scan && lastPosition + i < oldSize;) {
            if (old[lastPosition + i] == now[lastScan + i]) ++same;
            ++i;
            if (same * 2 - i > best * 2 - forward) {
                best = same;
                forward = i;
            }
        }
        int64_t backward = 0;
        if (scan < newSize) {
            for (int64_t i = 1, same = 0, best = 0; scan >= lastScan + i && position >= i; ++i) {
                if (old[position - i] == now[scan - i]) ++same;
                if (same * 2 - i > best * 2 - backward) {
                    best = same;
                    backward = i;
                }
            }
        }
        if (lastScan + forward > scan - backward) {
            const int64_t overlap = (lastScan + forward) - (scan - backward);
            int64_t same = 0, best = 0, split = 0;
            for (int64_t i = 0; i < overlap; ++i) {
                if (now[lastScan + forward - overlap + i] ==
                    old[lastPosition + forward - overlap + i])
                    ++same;
                if (now[scan - backward + i] == old[position - backward + i]) --same;
                if (same > best) {
                    best = same;
                    split = i + 1;
                }
            }
            forward += split - overlap;
            backward -= split;
        }

        for (int64_t i = 0; i < forward; ++i)
            patch.diff.push_back(static_cast<uint8_t>(now[lastScan + i] - old[lastPosition + i]));
        const int64_t copy = (scan - backward) - (lastScan + forward);
        patch.extra.insert(patch.extra.end(), now + lastScan + forward,
                           now + lastScan + forward + copy);
        writer.Entry(forward, copy, (position - backward) - (lastPosition + forward));
        lastScan = scan - backward;
        lastPosition = position - backward;
        lastOffset = position - scan;
    }
    return patch;
}

bool PatchInMemory(const std::vector<uint8_t>& oldFile, const FilePatch& patch,
                   std::vector<uint8_t>& newFile, size_t newSize) {
    newFile.assign(newSize, 0);
    size_t entry = 0, diffAt = 0, extraAt = 0;
    uint64_t at = 0, from = 0;
    while (at < newSize) {
        if (entry + kDeltaControlEntry > patch.control.size()) return false;
        const uint8_t* fields = patch.control.data() + entry;
        entry += kDeltaControlEntry;
        const uint64_t add = LoadLe(fields, 8), copy = LoadLe(fields + 8, 8);
        const int64_t seek = static_cast<int64_t>(LoadLe(fields + 16, 8));
        if (add > newSize - at || add > oldFile.size() - from || add > patch.diff.size() - diffAt)
            return false;
        for (uint64_t i = 0; i < add; ++i)
            newFile[at + i] = static_cast<uint8_t>(patch.diff[diffAt + i] + oldFile[from + i]);
        at += add, from += add, diffAt += add;
        if (copy > newSize - at || copy > patch.extra.size() - extraAt) return false;
        std::copy_n(patch.extra.begin() + static_cast<std::ptrdiff_t>(extraAt), copy,
                    newFile.begin() + static_cast<std::ptrdiff_t>(at));
        at += copy, extraAt += copy;
        const int64_t moved = static_cast<int64_t>(from) + seek;
        if (moved < 0 || moved > static_cast<int64_t>(oldFile.size())) return false;
        from = static_cast<uint64_t>(moved);
    }
    return entry == patch.control.size() && diffAt == patch.diff.size() &&
           extraAt == patch.extra.size();
}

}  // namespace pd
