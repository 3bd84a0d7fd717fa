// Whether a name the operator entered can be a file in the output folder, and
// if not, why (the "Enter file Name" dialog says so and stays open). The name
// checked is the one written: the entered name cut at its last full stop plus
// ".JPG" or ".BMP". That closing extension means the name never ends in a dot
// or a space (which Windows would strip), so only these are refused:
// - characters no file name holds: \ / : * ? " < > | and control characters
//   (below 32), so the file can neither fail to save nor land in another folder;
// - device names Windows reserves, whatever follows them after a dot and
//   whatever case: CON, PRN, AUX, NUL, COM1..COM9, LPT1..LPT9 (the part before
//   the first dot, spaces at its end ignored, as Windows reads it);
// - a folder and name longer together than a Windows path holds (259).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pd {

enum class OutputNameProblem {
    None,
    ForbiddenCharacter,
    ReservedDeviceName,
    TooLong,
};

// The longest full file name Windows opens without a long-path prefix.
constexpr size_t kLongestFullFileName = 259;

// `outputName` is the name with its extension, without folder; `folder` is
// "Path" as it is joined to it.
OutputNameProblem CheckOutputFileName(const std::string& folder, const std::string& outputName);

// The name as the operator typed it, before the cut at its last full stop: a
// forbidden character anywhere in it is refused too (in "..\\card" the cut
// would otherwise leave a harmless "."), then the name written is checked.
OutputNameProblem CheckEnteredFileName(const std::string& folder, const std::string& typed,
                                       int32_t captureType);

// What the dialog shows for a problem (empty for None).
std::string OutputNameProblemText(OutputNameProblem problem);

}  // namespace pd
