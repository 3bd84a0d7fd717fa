// packlauncher.exe as the build leaves it: the PE header at offset 256 with a
// clear end-pointer area and a valid checksum, its resources, and a run that
// exits with 0 after tracing its start, which reaches the trace viewer.
// imagehlp.h needs windows.h first.
// clang-format off
#include <windows.h>
#include <imagehlp.h>
// clang-format on

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "packlauncher/setup/setup_exit_codes.h"

namespace {

const char kExePath[] = PD_PACKLAUNCHER_EXE;
const char kViewerPath[] = PD_ZYVIEWER_EXE;

class Handle {
public:
    explicit Handle(HANDLE h = nullptr) : h_(h) {}
    ~Handle() { Reset(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return h_; }
    HANDLE* out() { return &h_; }
    void Reset() {
        if (h_ != nullptr && h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
        h_ = nullptr;
    }

private:
    HANDLE h_;
};

std::vector<uint8_t> ReadFileBytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

uint32_t ReadU32(const std::vector<uint8_t>& bytes, size_t offset) {
    return static_cast<uint32_t>(bytes[offset]) | static_cast<uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<uint32_t>(bytes[offset + 2]) << 16 |
           static_cast<uint32_t>(bytes[offset + 3]) << 24;
}

TEST(PacklauncherExe, PeHeaderSitsAt256AfterAClearEndPointer) {
    const std::vector<uint8_t> bytes = ReadFileBytes(kExePath);
    ASSERT_GT(bytes.size(), 1024u) << kExePath;

    EXPECT_EQ(0, std::memcmp(bytes.data(), "MZ", 2));
    EXPECT_EQ(256u, ReadU32(bytes, 60));
    EXPECT_EQ(0, std::memcmp(bytes.data() + 256, "PE\0\0", 4));
    for (size_t offset = 248; offset < 256; ++offset) {
        EXPECT_EQ(0, bytes[offset]) << "end-pointer byte " << offset;
    }
}

TEST(PacklauncherExe, ChecksumMatchesTheMovedHeader) {
    Handle file(
        CreateFileA(kExePath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_NE(INVALID_HANDLE_VALUE, file.get());
    Handle mapping(CreateFileMappingA(file.get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
    ASSERT_NE(nullptr, mapping.get());
    void* view = MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, 0);
    ASSERT_NE(nullptr, view);

    DWORD stored = 0;
    DWORD computed = 0;
    const DWORD size = GetFileSize(file.get(), nullptr);
    const IMAGE_NT_HEADERS* nt = CheckSumMappedFile(view, size, &stored, &computed);
    EXPECT_EQ(static_cast<const void*>(static_cast<const uint8_t*>(view) + 256),
              static_cast<const void*>(nt));
    EXPECT_NE(0u, stored);
    EXPECT_EQ(computed, stored);
    UnmapViewOfFile(view);
}

TEST(PacklauncherExe, CarriesIconManifestAndVersion) {
    HMODULE image = LoadLibraryExA(kExePath, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(nullptr, image);
    EXPECT_NE(nullptr, FindResourceA(image, "MainIcon", MAKEINTRESOURCEA(14)));  // RT_GROUP_ICON
    EXPECT_NE(nullptr, FindResourceA(image, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24)));
    FreeLibrary(image);

    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(kExePath, &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoA(kExePath, 0, size, info.data()));
    char* text = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\StringFileInfo\\040904b0\\OriginalFilename",
                               reinterpret_cast<void**>(&text), &length));
    EXPECT_STREQ("PACKLAUNCHER.EXE", text);
}

// The DLLs the file imports at load time (ordinary and delay-load tables),
// lower case.
std::vector<std::string> ImportedDlls(const char* path) {
    std::vector<std::string> names;
    LOADED_IMAGE image = {};
    if (!MapAndLoad(path, nullptr, &image, FALSE, TRUE)) return names;
    const auto text = [&image](DWORD rva) {
        const char* name = static_cast<const char*>(
            ImageRvaToVa(image.FileHeader, image.MappedAddress, rva, nullptr));
        std::string lower = name != nullptr ? name : "?";
        for (char& c : lower) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        return lower;
    };
    ULONG size = 0;
    auto* imports = static_cast<const IMAGE_IMPORT_DESCRIPTOR*>(
        ImageDirectoryEntryToData(image.MappedAddress, FALSE, IMAGE_DIRECTORY_ENTRY_IMPORT, &size));
    for (; imports != nullptr && imports->Name != 0; ++imports)
        names.push_back(text(imports->Name));
    auto* delayed = static_cast<const IMAGE_DELAYLOAD_DESCRIPTOR*>(ImageDirectoryEntryToData(
        image.MappedAddress, FALSE, IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT, &size));
    for (; delayed != nullptr && delayed->DllNameRVA != 0; ++delayed) {
        names.push_back(text(delayed->DllNameRVA));
    }
    UnMapAndLoad(&image);
    return names;
}

// Loading the common controls loads the theme library by bare name: imported,
// either would be loaded from beside the setup before the stub restricts the
// library search.
TEST(PacklauncherExe, ImportsNeitherTheCommonControlsNorTheThemeLibrary) {
    const std::vector<std::string> imports = ImportedDlls(kExePath);
    ASSERT_FALSE(imports.empty());
    for (const std::string& name : imports) {
        EXPECT_NE(name, "comctl32.dll");
        EXPECT_NE(name, "uxtheme.dll");
    }
}

// zyviewer.exe with its standard output in a file: the stub's trace goes only
// to the viewer window.
class ViewerRun {
public:
    explicit ViewerRun(const std::string& outFile) {
        std::string command_line = std::string("\"") + kViewerPath + "\" /OUT=\"" + outFile + "\"";
        STARTUPINFOA startup = {};
        startup.cb = sizeof(startup);
        started_ = CreateProcessA(nullptr, command_line.data(), nullptr, nullptr, FALSE,
                                  CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process_);
    }
    ~ViewerRun() {
        if (!started_) return;
        if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(process_.hProcess, 99);
            WaitForSingleObject(process_.hProcess, 10000);
        }
        CloseHandle(process_.hProcess);
        CloseHandle(process_.hThread);
    }
    ViewerRun(const ViewerRun&) = delete;
    ViewerRun& operator=(const ViewerRun&) = delete;

    // Waits (a minute at most) until the viewer's window is there.
    bool Ready() const {
        for (int tries = 0; started_ && tries < 1200; ++tries) {
            if (FindWindowA(".ZyDebug.", nullptr) != nullptr) return true;
            if (WaitForSingleObject(process_.hProcess, 50) != WAIT_TIMEOUT) return false;
        }
        return false;
    }
    void Close() const {
        HWND window = FindWindowA(".ZyDebug.", nullptr);
        if (window != nullptr) PostMessageA(window, WM_CLOSE, 0, 0);
        WaitForSingleObject(process_.hProcess, 30000);
    }

private:
    PROCESS_INFORMATION process_ = {};
    bool started_ = false;
};

// The bare stub carries no package: its quiet run ends as a bad package.
TEST(PacklauncherExe, RunsTracesItsStartToTheViewerAndExitsAsABadPackage) {
    char temp[MAX_PATH + 1] = {};
    GetTempPathA(sizeof(temp), temp);
    const std::string out_file =
        std::string(temp) + "pd_packlauncher_trace_" + std::to_string(GetCurrentProcessId());
    DeleteFileA(out_file.c_str());
    ViewerRun viewer(out_file);
    ASSERT_TRUE(viewer.Ready());

    // A switch value with spaces: the trace shows the raw command line unchanged.
    std::string command_line =
        std::string("\"") + kExePath + "\" /hide /OriginExe=\"C:\\Some Folder\\setup.exe\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    ASSERT_TRUE(CreateProcessA(nullptr, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &process))
        << GetLastError();
    Handle process_handle(process.hProcess);
    Handle thread_handle(process.hThread);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process_handle.get(), 60000));
    DWORD exit_code = 1;
    ASSERT_TRUE(GetExitCodeProcess(process_handle.get(), &exit_code));
    viewer.Close();

    std::ifstream in(out_file, std::ios::binary);
    const std::string output((std::istreambuf_iterator<char>(in)), {});
    in.close();
    DeleteFileA(out_file.c_str());

    EXPECT_EQ(static_cast<DWORD>(pd::kExitBadPackage), exit_code);
    const std::string start_line =
        std::to_string(process.dwProcessId) + " ==== STUB START ====> " + command_line + "<\r\n";
    EXPECT_EQ(0u, output.find(start_line)) << output;
}

}  // namespace
