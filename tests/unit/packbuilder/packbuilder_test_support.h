// Shared pieces of the package builder's tests: sample contents, a temporary
// folder and a quiet user interface for the stub's unpacker.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "packlauncher/package/package_format.h"
#include "packlauncher/package/silent_unpack_ui.h"
#include "packlauncher/package/unpack.h"
#include "packlauncher/package/unpack_files_std.h"
#include "tests/unit/packlauncher/package/package_test_bytes.h"
#include "tools/packbuilder/package_writer.h"

namespace pd::test {

namespace fs = std::filesystem;

// Keeps the boxes and disk prompts the unpacker would show.
class QuietUi : public SilentUnpackUi {
public:
    void ErrorBox(const std::string& text) override { boxes.push_back(text); }
    bool AskForDisk(const std::string& text, const std::string&, const std::string&,
                    int32_t) override {
        prompts.push_back(text);
        return false;
    }

    std::vector<std::string> boxes, prompts;
};

inline std::vector<uint8_t> TextLike(size_t size, uint32_t variant) {
    static const char* const kWords[] = {"package ", "volume ", "stub ", "block ", "engine\r\n"};
    std::mt19937 random(variant);
    std::vector<uint8_t> bytes;
    while (bytes.size() < size) {
        const std::string word = kWords[random() % 5];
        bytes.insert(bytes.end(), word.begin(), word.end());
    }
    bytes.resize(size);
    return bytes;
}

inline std::vector<uint8_t> Random(size_t size, uint32_t variant) {
    std::mt19937 random(variant);
    std::vector<uint8_t> bytes(size);
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
    return bytes;
}

// The 512-byte stand-in for the stub that the package tests share.
using pd::testing::StubImage;

inline PackageFile File(const std::string& name, std::vector<uint8_t> content, uint32_t date = 0) {
    PackageFile file;
    file.name = name;
    file.content = std::move(content);
    file.dosDateTime = date;
    return file;
}

inline std::vector<uint8_t> ReadAll(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

inline void WriteAll(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// A fresh temporary folder per test, removed afterwards.
class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("pd_packbuilder_" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root_);
        fs::create_directories(root_);
        ResetExtractFailureBox();
    }
    void TearDown() override { fs::remove_all(root_); }

    UnpackResult Unpack(const fs::path& package) {
        UnpackRequest request;
        request.packagePath = package.string();
        request.targetFolder = (root_ / "target").string();
        request.diskPrompt = "Insert disk <DISK_NUM>";
        return UnpackPackage(request, files_, ui_);
    }

    fs::path root_;
    StdUnpackFiles files_;
    QuietUi ui_;
};

}  // namespace pd::test
