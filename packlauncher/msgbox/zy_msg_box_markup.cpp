#include "packlauncher/msgbox/zy_msg_box_markup.h"

#include <algorithm>

#include "packlauncher/support/sub.h"

namespace pd {
namespace {

constexpr std::string_view kLineBreak = "\r\n";
constexpr std::string_view kBoldOpen = "<B>";
constexpr std::string_view kBoldClose = "</B>";

void ReplaceAll(std::string& text, std::string_view what, std::string_view with, bool ignoreCase) {
    size_t at = ignoreCase ? SUB::FindNoCase(text, what) : text.find(what);
    while (at != std::string::npos) {
        text.replace(at, what.size(), with);
        const size_t next = at + with.size();
        at = ignoreCase ? SUB::FindNoCase(text, what, next) : text.find(what, next);
    }
}

// Removes `length` characters at `at` and moves the recorded ranges with the
// text behind them, so every range ends up in positions of the final text.
void RemoveAt(std::string& text, size_t at, size_t length, std::vector<BoldRange>& ranges) {
    text.erase(at, length);
    const auto shift = [&](int32_t& position) {
        const auto p = static_cast<size_t>(position);
        if (p > at) position -= static_cast<int32_t>(std::min(length, p - at));
    };
    for (BoldRange& range : ranges) {
        shift(range.first);
        shift(range.end);
    }
}

}  // namespace

MsgBoxText ConvertMsgBoxMarkup(std::string_view markup) {
    MsgBoxText result;
    std::string& text = result.text;
    text = std::string(markup);
    ReplaceAll(text, "\\\\n", kLineBreak, false);
    ReplaceAll(text, "\\\\t", "\t", false);
    ReplaceAll(text, "<P>", kLineBreak, true);
    ReplaceAll(text, "<T>", "\t", true);
    if (text.starts_with("<<b>")) text.erase(0, 1);

    // Each opening tag pairs with the first closing tag of the text, and only
    // when that one comes after it; an unpaired opening tag is simply dropped.
    for (size_t open = SUB::FindNoCase(text, kBoldOpen); open != std::string::npos;
         open = SUB::FindNoCase(text, kBoldOpen)) {
        RemoveAt(text, open, kBoldOpen.size(), result.bold);
        const size_t close = SUB::FindNoCase(text, kBoldClose);
        if (close == std::string::npos || close < open) continue;
        RemoveAt(text, close, kBoldClose.size(), result.bold);
        if (close > open) {
            result.bold.push_back({static_cast<int32_t>(open), static_cast<int32_t>(close)});
        }
    }
    for (size_t close = SUB::FindNoCase(text, kBoldClose); close != std::string::npos;
         close = SUB::FindNoCase(text, kBoldClose, close)) {
        RemoveAt(text, close, kBoldClose.size(), result.bold);
    }
    // A tag formed by the removals may have taken all of a range's text.
    std::erase_if(result.bold, [](const BoldRange& range) { return range.first == range.end; });
    return result;
}

std::vector<std::string> MsgBoxLines(std::string_view text) {
    if (text.empty()) return {" "};
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = text.find(kLineBreak); end != std::string_view::npos;
         end = text.find(kLineBreak, start)) {
        lines.emplace_back(text.substr(start, end - start));
        start = end + kLineBreak.size();
    }
    lines.emplace_back(text.substr(start));
    return lines;
}

}  // namespace pd
