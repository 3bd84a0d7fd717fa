// The reader of private-profile text against the system's own reader: each
// awkward case is written to a file and read with GetPrivateProfileStringA.
// The system must still answer what the table says Wine answered, and the
// reader what the table says it answers (the same, or Windows' answer where
// Windows is known to differ).
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <string>

#include "packlauncher/support/ini_text.h"
#include "tests/unit/packlauncher/support/ini_text_cases.h"

namespace pd {
namespace {

constexpr char kDefault[] = "<default>";

std::string Answer(const char* value) { return value == nullptr ? kDefault : value; }

class IniTextProfile : public ::testing::Test {
protected:
    void SetUp() override {
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        folder_ = std::string(temp) + "pd_ini_text_" + std::to_string(GetCurrentProcessId());
        ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr));
    }
    void TearDown() override {
        for (const std::string& file : files_) DeleteFileA(file.c_str());
        RemoveDirectoryA(folder_.c_str());
    }

    // A file of its own per case: the system caches what it read of a file.
    std::string Write(std::string_view text) {
        const std::string path = folder_ + "\\case" + std::to_string(files_.size()) + ".ini";
        std::ofstream(path, std::ios::binary).write(text.data(), text.size());
        files_.push_back(path);
        return path;
    }

    std::string folder_;
    std::vector<std::string> files_;
};

TEST_F(IniTextProfile, SystemAndReaderAnswerAsTheTableSays) {
    for (const ini_cases::IniCase& c : ini_cases::kIniCases) {
        const std::string path = Write(c.text);
        char buffer[256] = {};
        const DWORD length = GetPrivateProfileStringA(c.section, c.key, kDefault, buffer,
                                                      sizeof buffer, path.c_str());
        EXPECT_EQ(std::string(buffer, length), Answer(c.wine)) << "system: " << c.name;
        EXPECT_EQ(IniText(c.text).Text(c.section, c.key, kDefault),
                  Answer(ini_cases::ReaderAnswer(c)))
            << "reader: " << c.name;
    }
}

}  // namespace
}  // namespace pd
