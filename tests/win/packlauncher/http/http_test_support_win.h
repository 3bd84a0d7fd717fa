// Shared pieces of the download tests: the test server's address and pattern
// files, a scratch folder per test, and the owner window of a download.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "packlauncher/http/inet_http.h"

namespace pd::test {

// "http://127.0.0.1:<port>" + path.
std::string ServerUrl(const std::string& path);

// The bytes of the server's /pattern/<size>/ files.
inline std::string PatternBytes(uint32_t size) {
    std::string bytes(size, '\0');
    for (uint32_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 31 + (i >> 8) * 7 + (i >> 16) * 13 + 11) & 0xFF);
    return bytes;
}

inline std::string ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A fresh folder under the temporary folder, removed with everything in it.
class ScratchFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = std::string(temp) + "stub_http_" + info->name() + "_" +
                  std::to_string(GetCurrentProcessId());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        SetAbortRequested(false);
    }
    void TearDown() override {
        SetAbortRequested(false);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    std::string PathOf(const std::string& name) const { return folder_ + "\\" + name; }

    // The names in the folder, sorted.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string folder_;
};

// A hidden top-level window that behaves like the stub's main window on
// close: the first WM_CLOSE only asks running downloads to stop.
class OwnerWindow {
public:
    OwnerWindow() {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = &Procedure;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "StubHttpTestOwner";
        RegisterClassA(&windowClass);  // fails harmlessly when already registered
        hwnd_ = CreateWindowExA(0, "StubHttpTestOwner", "owner", WS_OVERLAPPEDWINDOW, 0, 0, 300, 80,
                                nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    }
    ~OwnerWindow() { DestroyWindow(hwnd_); }
    OwnerWindow(const OwnerWindow&) = delete;
    OwnerWindow& operator=(const OwnerWindow&) = delete;

    HWND hwnd() const { return hwnd_; }

private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_CLOSE) {
            SetAbortRequested(true);
            return 0;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }

    HWND hwnd_ = nullptr;
};

}  // namespace pd::test
