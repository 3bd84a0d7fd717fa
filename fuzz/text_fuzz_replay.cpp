// Runs a text parser's fuzz entry without a fuzzing engine, as an ordinary
// test: every file of the starting corpus, then deterministic mutations of
// them (bit flips, cuts, repeats, splices of two files and insertions of the
// separators and keywords the stub's texts are made of).
//   NAME_fuzz_replay CORPUS_DIR [MUTATIONS]   (default 20000 mutations)
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "fuzz/replay_driver.h"

namespace {

using pd::fuzz::Bytes;

// Deterministic on every platform: only the engine's raw output is used.
class TextMutator {
public:
    explicit TextMutator(const std::vector<Bytes>& starters) : starters_(starters) {}

    Bytes Mutate(Bytes bytes) {
        static const char* const tokens[] = {
            "|", "||", "=", "\"", "\"\"", ",", "/", "\\", "\\\\n", "\\\\t", "-", " ", "\t",
            "\r\n", "\n", "\r", "<", ">", "<B>", "</B>", "<b>", "<<b>", "<P>", "<T>", "%",
            "%TEMP%", "[", "]", "[Setup]", "[Files]", "Count=", ";", ":", "..", "C:\\",
            "\\\\server\\share", "Scrambled=01", "http://", "HTTP://", "<html>", "<head>",
            "<title>", "</title>", "404", "IIS", "0", "-1", "99999999999999999999",
            "9223372036854775807", "-9223372036854775808", "4294967296", "/hide", "/TEST=",
            "/OriginExe=", "/TargetDir=", "/TH_ID=", "\x00", "\xff", "\x80", "..\\",
            "<InstallDir>", "<Date=", "<Date=7>", "<WinDir>", "<RunTimeDir_", "<AbsoluteDir>",
            "<Windows Directory>", "\x81\\"};
        const size_t size = bytes.size();
        switch (Below(7)) {
            case 0:  // flip bits
                for (uint32_t n = 1 + Below(4); n > 0 && size > 0; --n)
                    bytes[Below(size)] ^= static_cast<uint8_t>(1u << Below(8));
                break;
            case 1:  // a token somewhere
            case 2: {
                const std::string token = Token(tokens[Below(std::size(tokens))]);
                bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(Below(size + 1)),
                             token.begin(), token.end());
                break;
            }
            case 3:  // cut
                bytes.resize(Below(size + 1));
                break;
            case 4:  // remove a run
                if (size > 0) {
                    const size_t at = Below(size);
                    const size_t count = std::min<size_t>(1 + Below(32), size - at);
                    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                bytes.begin() + static_cast<std::ptrdiff_t>(at + count));
                }
                break;
            case 5:  // repeat a run
                if (size > 0 && size < 4096) {
                    const size_t at = Below(size);
                    const size_t count = std::min<size_t>(1 + Below(64), size - at);
                    const Bytes run(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                    bytes.begin() + static_cast<std::ptrdiff_t>(at + count));
                    for (uint32_t n = 1 + Below(8); n > 0; --n)
                        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), run.begin(),
                                     run.end());
                }
                break;
            default: {  // splice: the head of this one and the tail of another
                const Bytes& other = starters_[Below(starters_.size())];
                const size_t from = Below(other.size() + 1);
                bytes.resize(Below(size + 1));
                bytes.insert(bytes.end(), other.begin() + static_cast<std::ptrdiff_t>(from),
                             other.end());
            }
        }
        return bytes;
    }

private:
    static std::string Token(const char* token) {
        // "\x00" is an empty C string: it stands for the NUL byte.
        return *token == '\0' ? std::string(1, '\0') : std::string(token);
    }
    uint32_t Below(size_t bound) {
        return bound == 0 ? 0 : static_cast<uint32_t>(engine_() % bound);
    }
    const std::vector<Bytes>& starters_;
    std::mt19937 engine_{20261213};
};


}  // namespace

int main(int argc, char** argv) {
    pd::fuzz::ReplayOptions options;
    options.stacked = 4;  // up to four mutations on top of each other
    options.starters = "texts";
    return pd::fuzz::RunReplay(argc, argv, options, [](const std::vector<Bytes>& starters) {
        return TextMutator(starters);
    });
}
