/*
 * Reads separated caption lists, where the first character is the separator and also closes each
 * element. One function fetches an element by its position and the other tests membership,
 * ignoring ASCII case. Both treat a list shorter than two characters, or one whose last character
 * differs from its first, as having no elements.
 */
#include "packlauncher/support/zy_msg_box_captions.h"

namespace pd {
namespace {

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameTextNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    }
    return true;
}

bool IsWellFormed(std::string_view list) { return list.size() >= 2 && list.front() == list.back(); }

}  // namespace

std::string CaptionListElement(std::string_view list, int32_t index, std::string_view missing) {
    // A negative index or a badly formed list gives `missing`, never an empty element.
    if (!IsWellFormed(list) || index < 0) return std::string(missing);
    const char separator = list.front();
    size_t start = 1;
    // Skips `index` separators: with "|Yes|No|" and index 1, the first separator is at 4, so start
    // becomes 5 and the end at 7 gives "No"; index 2 reaches the closing separator at 7, where
    // next + 1 equals the size 8, so it gives `missing`.
    for (int32_t i = 0; i < index; ++i) {
        const size_t next = list.find(separator, start);
        if (next == std::string_view::npos || next + 1 >= list.size()) return std::string(missing);
        start = next + 1;
    }
    const size_t end = list.find(separator, start);
    if (end == std::string_view::npos) return std::string(missing);
    return std::string(list.substr(start, end - start));
}

bool IsCaptionListElement(std::string_view list, std::string_view text) {
    if (!IsWellFormed(list)) return false;
    const char separator = list.front();
    size_t start = 1;
    // Each element is compared whole, so an empty element ("||") matches only empty text.
    while (start < list.size()) {
        const size_t end = list.find(separator, start);
        if (end == std::string_view::npos) break;
        if (SameTextNoCase(list.substr(start, end - start), text)) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace pd
