// Libraries of the system folder: loaded by full path with their own imports
// from the system folder only, and the common controls without an import.
// commctrl.h needs windows.h first.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <gtest/gtest.h>

#include <string>

#include "packlauncher/support/system_folder_win.h"

namespace pd {
namespace {

std::string ModulePath(HMODULE module) {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(module, path, MAX_PATH);
    return std::string(path, length < MAX_PATH ? length : 0);
}

bool SamePath(const std::string& a, const std::string& b) {
    return CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) ==
           CSTR_EQUAL;
}

TEST(LoadSystemLibrary, TakesTheSystemFolderCopy) {
    HMODULE module = LoadSystemLibrary("riched32.dll");
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(SamePath(ModulePath(module), SystemFolderPath("riched32.dll")))
        << ModulePath(module);
}

// A system library whose dependency is missing from the system folder but lies
// in the current folder: the altered search order would take it from there.
TEST(LoadSystemLibrary, NeverTakesADependencyFromTheCurrentFolder) {
    const std::string name = "pd_sysdep_main_" + std::to_string(GetCurrentProcessId()) + ".dll";
    const std::string inSystem = SystemFolderPath(name.c_str());
    ASSERT_TRUE(CopyFileA(PD_SYSDEP_MAIN_DLL, inSystem.c_str(), FALSE)) << inSystem;
    char previous[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryA(PD_SYSDEP_DEP_FOLDER));

    HMODULE module = LoadSystemLibrary(name.c_str());
    SetCurrentDirectoryA(previous);
    if (module != nullptr) FreeLibrary(module);
    DeleteFileA(inSystem.c_str());

    EXPECT_EQ(module, nullptr);
    EXPECT_EQ(GetModuleHandleA("pd_sysdep_dep.dll"), nullptr);
}

TEST(InitCommonControlsFromSystem, RegistersTheProgressBar) {
    ASSERT_TRUE(InitCommonControlsFromSystem(ICC_PROGRESS_CLASS));
    HWND bar = CreateWindowExA(0, PROGRESS_CLASSA, "", WS_POPUP, 0, 0, 100, 10, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    EXPECT_NE(bar, nullptr);
    if (bar != nullptr) DestroyWindow(bar);
}

}  // namespace
}  // namespace pd
