/*
 * Implements the separated-list reader on a few ASCII text helpers. Count, Item, Items and ItemInt
 * walk separators from the list's first character. FindValue tidies the list and scans its
 * elements for key "=", and Value and ValueInt build on it. ToInt64 backs every numeric read.
 */
#include "packlauncher/support/sub.h"

#include <charconv>

namespace pd {

namespace {

char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && SUB::SameText(text.substr(0, prefix.size()), prefix);
}

// The list as key lookup reads it: with a space anywhere in it, spaces right
// after a separator and spaces before "=" are dropped. A space separator would
// lose its own structure that way, so such a list is read as it is.
std::string TidiedForLookup(std::string_view list) {
    // Only FindValue calls this, after Count has accepted the list, so front() exists.
    const char separator = list.front();
    if (separator == ' ' || list.find(' ') == std::string_view::npos) return std::string(list);
    std::string out;
    out.reserve(list.size());
    for (char c : list) {
        // Skipped spaces are never pushed, so out.back() stays the separator and a whole run of
        // spaces after it is dropped.
        if (c == ' ' && !out.empty() && out.back() == separator) continue;
        // Spaces already pushed in front of an "=" are popped, even inside a value, so "|k=a = b|"
        // becomes "|k=a= b|".
        if (c == '=') {
            while (!out.empty() && out.back() == ' ') out.pop_back();
        }
        out.push_back(c);
    }
    return out;
}

}  // namespace

int32_t SUB::Count(std::string_view list) {
    // A text like "|a" or "" holds nothing. Otherwise every separator after the first closes one
    // element, so "|a||b|" has 3.
    if (list.size() < 2 || list.back() != list.front()) return 0;
    int32_t count = 0;
    for (size_t i = 1; i < list.size(); ++i) {
        if (list[i] == list.front()) ++count;
    }
    return count;
}

std::string SUB::Item(std::string_view list, int32_t index, std::string_view missing) {
    const int32_t count = Count(list);
    if (index == -1) index = count - 1;
    if (index < 0 || index >= count) return std::string(missing);
    const char separator = list.front();
    size_t start = 0;  // the separator in front of element `index`
    // Count guarantees enough separators, so no find returns npos. For index 1 in "|a|bc|", start
    // moves from 0 to 2 and end is 5, giving "bc".
    for (int32_t i = 0; i < index; ++i) start = list.find(separator, start + 1);
    const size_t end = list.find(separator, start + 1);
    return std::string(list.substr(start + 1, end - start - 1));
}

std::vector<std::string> SUB::Items(std::string_view list) {
    std::vector<std::string> items;
    if (Count(list) == 0) return items;
    const char separator = list.front();
    // Because the list ends with its separator, find never returns npos here. After the final
    // separator, start becomes size() and the loop ends.
    for (size_t start = 1; start < list.size(); start = list.find(separator, start) + 1) {
        items.emplace_back(list.substr(start, list.find(separator, start) - start));
    }
    return items;
}

int64_t SUB::ItemInt(std::string_view list, int32_t index, int64_t missing) {
    const int32_t count = Count(list);
    if (index == -1) index = count - 1;
    if (index < 0 || index >= count) return missing;
    return ToInt64(Item(list, index), missing);
}

bool SUB::FindValue(std::string_view list, std::string_view key, std::string* value) {
    if (Count(list) == 0) return false;
    const std::string tidy = TidiedForLookup(list);
    const char separator = tidy.front();
    // Every element starts right after a separator; the last separator starts none.
    for (size_t start = 1; start < tidy.size(); start = tidy.find(separator, start) + 1) {
        const size_t end = tidy.find(separator, start);
        const std::string_view element = std::string_view(tidy).substr(start, end - start);
        // The character right after the key must be "=", so key "ab" does not match "abc=1". An
        // empty key matches an element that starts with "=".
        if (StartsWithNoCase(element, key) && element.size() > key.size() &&
            element[key.size()] == '=') {
            if (value != nullptr) *value = std::string(element.substr(key.size() + 1));
            return true;
        }
    }
    return false;
}

std::string SUB::Value(std::string_view list, std::string_view key, std::string_view emptyValue,
                       std::string_view missingKey) {
    std::string value;
    if (!FindValue(list, key, &value)) return std::string(missingKey);
    return value.empty() ? std::string(emptyValue) : value;
}

int64_t SUB::ValueInt(std::string_view list, std::string_view key, int64_t fallback) {
    std::string value;
    if (!FindValue(list, key, &value)) return fallback;
    return ToInt64(value, fallback);
}

std::string SUB::Join(const std::vector<std::string>& items, char separator) {
    // An empty vector gives the separator alone, which Count reads as no elements.
    std::string list(1, separator);
    for (const std::string& item : items) {
        list += item;
        list += separator;
    }
    return list;
}

std::string SUB::Trim(std::string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return std::string(text.substr(begin, end - begin));
}

std::string SUB::Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = FoldCase(c);
    return lower;
}

bool SUB::SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    }
    return true;
}

size_t SUB::FindNoCase(std::string_view text, std::string_view what, size_t from) {
    // This is checked first so that text.size() - from cannot wrap below zero. An empty `what`
    // matches at `from`.
    if (from > text.size() || what.size() > text.size() - from) return std::string::npos;
    for (size_t at = from; at + what.size() <= text.size(); ++at) {
        if (SameText(text.substr(at, what.size()), what)) return at;
    }
    return std::string::npos;
}

std::string SUB::ReplaceAll(std::string_view text, std::string_view what, std::string_view with) {
    // An empty `what` would match at every offset without advancing, so the loop below would never
    // end.
    if (what.empty()) return std::string(text);
    std::string out;
    size_t from = 0;
    for (size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, from)) {
        out.append(text.substr(from, at - from));
        out.append(with);
        // Searching resumes after the match, so with "aa" in "aaa" only the first pair is
        // replaced.
        from = at + what.size();
    }
    out.append(text.substr(from));
    return out;
}

int64_t SUB::ToInt64(std::string_view text, int64_t fallback) {
    // Only blanks at the ends are dropped. A space between sign and digits, as in "- 5", makes
    // from_chars fail and gives fallback.
    const std::string trimmed = Trim(text);
    std::string_view digits = trimmed;
    // from_chars takes a minus sign but not a plus sign.
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
        // A second sign is refused here, because from_chars would accept the "-" and read "+-5" as
        // -5.
        if (!digits.empty() && digits.front() == '-') return fallback;
    }
    if (digits.empty()) return fallback;
    int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Overflow reports result_out_of_range, and trailing characters such as in "12a" leave end
    // short of the text. Both give fallback.
    if (error != std::errc() || end != digits.data() + digits.size()) return fallback;
    return value;
}

}  // namespace pd
