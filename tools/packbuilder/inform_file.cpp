#include "tools/packbuilder/inform_file.h"

namespace pd {

std::string InformFileText(const std::string& scrambledToken, const std::string& element1,
                           const std::string& element2, const std::string& message) {
    return "|" + scrambledToken + "|" + element1 + "|" + element2 + "|" + message;
}

std::string ScrambleInformText(const std::string& text, uint8_t key) {
    std::string out(kInformScrambledMark);
    out.push_back(static_cast<char>(key));
    for (size_t at = 0; at < text.size(); ++at) {
        const uint32_t i = static_cast<uint32_t>(at + 1);
        const uint32_t mask = i % 2 == 1 ? i + key : i - key;
        out.push_back(static_cast<char>(static_cast<uint8_t>(text[at]) ^ (mask & 0xFF)));
    }
    return out;
}

}  // namespace pd
