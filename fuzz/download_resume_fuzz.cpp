// Fuzz entry: what a server and the disk hand to a download that goes on. The
// first line is a Content-Range answer, the rest a resume record.
#include <algorithm>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_text.h"
#include "packlauncher/http/download_limits.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pd;
    fuzz::FuzzText input(data, size);
    const std::string_view header = input.Line();
    const std::string_view record = input.Rest();

    ContentRange range;
    if (ParseContentRange(header, &range)) {
        FUZZ_CHECK(range.first <= range.last && range.last < range.total);
        // The exact form is read: writing it back gives the same text.
        FUZZ_CHECK(header == "bytes " + std::to_string(range.first) + "-" +
                                 std::to_string(range.last) + "/" + std::to_string(range.total));
        FUZZ_CHECK(RangeContinues(range, range.first, range.total) ==
                   (range.last == range.total - 1));
    }

    ResumeState state;
    if (ParseResumeState(record, &state)) {
        FUZZ_CHECK(state.size > 0 && IsUsableValidator(state.validator));
        FUZZ_CHECK(record.size() <= kResumeStateMaxBytes);
        FUZZ_CHECK(ResumeStateText(state) == record);
        // The headers carry no line break but their own.
        const std::string headers = ResumeRequestHeaders(state.size - 1, state.validator);
        FUZZ_CHECK(headers.find('\n') == headers.find("\r\n") + 1);
        FUZZ_CHECK(std::count(headers.begin(), headers.end(), '\n') == 2);
    }
    return 0;
}
