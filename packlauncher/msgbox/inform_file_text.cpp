/*
 * Undoes the optional scrambling of a downloaded inform file and splits its text on "|" into a
 * token, two elements and the message. ReadInformFile always descrambles first, so the splitting
 * works on plain text either way.
 */
#include "packlauncher/msgbox/inform_file_text.h"

#include <cstdint>

namespace pd {

std::string DescrambleInformText(std::string_view raw) {
    if (raw.substr(0, kInformScrambledMark.size()) != kInformScrambledMark) {
        return std::string(raw);
    }
    std::string_view rest = raw.substr(kInformScrambledMark.size());
    if (rest.empty()) return {};
    // Example with key 5: byte 1 is xored with 6, and byte 2 with the low byte of 2 - 5, which
    // wraps in unsigned arithmetic to 0xFD.
    const uint32_t key = static_cast<uint8_t>(rest[0]);
    rest.remove_prefix(1);
    std::string text;
    text.reserve(rest.size());
    for (size_t at = 0; at < rest.size(); ++at) {
        const uint32_t i = static_cast<uint32_t>(at + 1);
        const uint32_t mask = i % 2 == 1 ? i + key : i - key;
        text.push_back(static_cast<char>(static_cast<uint8_t>(rest[at]) ^ (mask & 0xFFu)));
    }
    return text;
}

InformFileContent ReadInformFile(std::string_view raw) {
    const std::string text = DescrambleInformText(raw);
    InformFileContent content;
    std::string* const elements[] = {&content.scrambledToken, &content.element1,
                                     &content.element2};
    // Text before the first "|" is skipped. Each element runs to the next "|" or to the end; a
    // missing separator returns what was filled so far, with complete still false.
    size_t at = text.find('|');
    for (std::string* element : elements) {
        if (at == std::string::npos) return content;
        const size_t next = text.find('|', at + 1);
        *element = text.substr(at + 1, next == std::string::npos ? std::string::npos
                                                                 : next - at - 1);
        at = next;
    }
    if (at == std::string::npos) return content;
    content.complete = true;
    // Any further "|" characters belong to the message.
    content.message = text.substr(at + 1);
    return content;
}

}  // namespace pd
