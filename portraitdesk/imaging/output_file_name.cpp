#include "portraitdesk/imaging/output_file_name.h"

#include <cctype>

#include "portraitdesk/imaging/image_output.h"

namespace pd {
namespace {

bool IsForbidden(unsigned char c) {
    return c < 32 ||
           std::string_view("\\/:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos;
}

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The part before the first dot, without the spaces at its end.
bool IsReservedDeviceName(const std::string& name) {
    std::string base = name.substr(0, name.find('.'));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    base = Upper(base);
    if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL") return true;
    return base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) &&
           base[3] >= '1' && base[3] <= '9';
}

bool HasForbiddenCharacter(const std::string& name) {
    for (const char c : name) {
        if (IsForbidden(static_cast<unsigned char>(c))) return true;
    }
    return false;
}

}  // namespace

OutputNameProblem CheckOutputFileName(const std::string& folder, const std::string& outputName) {
    if (HasForbiddenCharacter(outputName)) return OutputNameProblem::ForbiddenCharacter;
    if (IsReservedDeviceName(outputName)) return OutputNameProblem::ReservedDeviceName;
    if (JoinOutputFolder(folder, outputName).size() > kLongestFullFileName) {
        return OutputNameProblem::TooLong;
    }
    return OutputNameProblem::None;
}

OutputNameProblem CheckEnteredFileName(const std::string& folder, const std::string& typed,
                                       int32_t captureType) {
    if (HasForbiddenCharacter(typed)) return OutputNameProblem::ForbiddenCharacter;
    return CheckOutputFileName(folder,
                               CutAtLastFullStop(typed) + EnteredNameExtension(captureType));
}

std::string OutputNameProblemText(OutputNameProblem problem) {
    switch (problem) {
        case OutputNameProblem::None:
            break;
        case OutputNameProblem::ForbiddenCharacter:
            return "A file name cannot contain \\ / : * ? \" < > | or control characters.";
        case OutputNameProblem::ReservedDeviceName:
            return "Windows keeps this name for a device (CON, PRN, AUX, NUL, COM1-9, LPT1-9).";
        case OutputNameProblem::TooLong:
            return "The folder and this name together are longer than Windows allows.";
    }
    return {};
}

}  // namespace pd
