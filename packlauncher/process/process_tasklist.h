// Reading the CSV listing of the system tool "tasklist.exe /FO csv": one line per
// process, the image name in field 0 and the process id in field 1, every field
// in double quotes, the first line a header in the system's language:
//
//   "Image Name","PID","Session Name","Session#","Mem Usage"
//   "explorer.exe","1412","Console","1","41,220 K"
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pd {

struct TasklistAnswer {
    bool listed = false;     // the output held at least one process line
    uint32_t processId = 0;  // of the first line naming the wanted file, 0 when none
};

// The fields of one CSV line. Quoted fields may hold commas ("a,b.exe") and
// doubled quotes.
std::vector<std::string> SplitCsvLine(std::string_view line);

// Finds the first process line whose image name equals fileName (ignoring
// case). Lines whose id field is not a decimal number (the header in any
// language, notes such as "INFO: ...") are not process lines.
TasklistAnswer ProcessIdFromTasklistCsv(std::string_view output, std::string_view fileName);

}  // namespace pd
