// Fuzz entry: the CSV listing of the system's process tool, which the stub
// reads to find a running program. The first line is the wanted file name,
// the rest the listing.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_text.h"
#include "packlauncher/process/process_tasklist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pd;
    fuzz::FuzzText input(data, size);
    const std::string_view fileName = input.Line();
    const std::string_view output = input.Rest();

    const TasklistAnswer answer = ProcessIdFromTasklistCsv(output, fileName);
    FUZZ_CHECK(answer.processId == 0 || answer.listed);
    const std::vector<std::string> fields = SplitCsvLine(output.substr(0, output.find('\n')));
    FUZZ_CHECK(!fields.empty());
    size_t length = 0;
    for (const std::string& field : fields) length += field.size();
    FUZZ_CHECK(length <= output.size());
    return 0;
}
