#include "portraitdesk/shell/photo_check_report_win.h"

#include <cstdio>
#include <vector>

#include "portraitdesk/imaging/jpeg_decoder_win.h"
#include "portraitdesk/imaging/safe_file_write.h"

namespace pd {

std::string LocalTimeText() {
    SYSTEMTIME now = {};
    GetLocalTime(&now);
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02u", unsigned{now.wYear},
                  unsigned{now.wMonth}, unsigned{now.wDay}, unsigned{now.wHour},
                  unsigned{now.wMinute}, unsigned{now.wSecond});
    return text;
}

bool DecodeSavedJpeg(const std::string& fileName, BitmapRecord& out) {
    HANDLE file = CreateFileA(fileName.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    std::vector<uint8_t> bytes;
    LARGE_INTEGER size{};
    bool read = GetFileSizeEx(file, &size) && size.QuadPart > 0 &&
                static_cast<uint64_t>(size.QuadPart) <= kMaxJpegBytes;
    if (read) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        DWORD got = 0;
        read = ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) &&
               got == bytes.size();
    }
    CloseHandle(file);
    return read && DecodeJpeg(bytes.data(), bytes.size(), out);
}

bool WritePhotoCheckReport(HWND owner, const std::string& photoFileName,
                           const PhotoCheckReport& report, PhotoCheckReportContext context) {
    const size_t nameStart = photoFileName.find_last_of("\\/:");
    context.fileName =
        nameStart == std::string::npos ? photoFileName : photoFileName.substr(nameStart + 1);
    const std::string reportName = ReportFileNameFor(photoFileName);
    const std::string json = PhotoCheckReportJson(report, context);
    if (WriteFileSafely(reportName, reinterpret_cast<const uint8_t*>(json.data()), json.size())) {
        return true;
    }
    const std::string message =
        "The photo was saved, but its photo check report could not be "
        "written:\n" +
        reportName;
    MessageBoxA(owner, message.c_str(), kReportFailureCaption, MB_OK | MB_ICONEXCLAMATION);
    return false;
}

}  // namespace pd
