// Shared pieces of the unpacker tests: a recording UI, sample packages built
// with the package builder, hand-editing helpers and a temporary-folder fixture.
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "packlauncher/package/package_checksum.h"
#include "packlauncher/package/package_format.h"
#include "packlauncher/package/unpack.h"
#include "packlauncher/package/unpack_files_std.h"
#include "tests/unit/packlauncher/package/package_test_bytes.h"
#include "tools/packbuilder/package_writer.h"

namespace pd::testing_unpack {

namespace fs = std::filesystem;

// Fake UI that records each call in public counters and lists, so tests can check prompts, ejects,
// autoplay registration and pumping afterwards.
class RecordingUi : public UnpackUi {
public:
    void PumpMessages() override { ++pumps; }
    void Wait(uint32_t milliseconds) override { waits.push_back(milliseconds); }
    // Each read moves the clock on by 10, so code that measures elapsed time sees time pass
    // without any real waiting.
    uint32_t TickCount() override { return tick += 10; }
    void Trace(const std::string& line) override { traces.push_back(line); }
    uint32_t ProcessId() override { return 42; }
    void ErrorBox(const std::string& text) override { boxes.push_back(text); }
    // Only the prompt text is kept, and answerOk stands for the user's answer.
    bool AskForDisk(const std::string& text, const std::string&, const std::string&,
                    int32_t) override {
        prompts.push_back(text);
        return answerOk;
    }
    void EjectMedium(const std::string& path) override { ejected.push_back(path); }
    void RegisterAutoPlayMessage() override { ++autoPlay; }
    // Abort is requested once the pump count reaches abortAtPump.
    bool AbortRequested() override { return abortAtPump > 0 && pumps >= abortAtPump; }

    int32_t pumps = 0, autoPlay = 0;
    int32_t abortAtPump = 0;  // 0: never
    uint32_t tick = 0;
    bool answerOk = false;
    std::vector<uint32_t> waits;
    std::vector<std::string> traces, boxes, prompts, ejected;
};

// Fills deterministic bytes from the index and the salt; for example, salt 1 gives 7 then 138. The
// i >> 9 term changes every 512 bytes, which breaks the 256-byte period of the first term.
inline std::vector<uint8_t> Pattern(size_t size, uint32_t salt) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>((i * 131 + salt * 7) ^ (i >> 9));
    return bytes;
}

// The 512-byte stand-in for the stub that the package tests share.
using pd::testing::StubImage;

inline PackageFile File(std::string name, std::vector<uint8_t> content, uint32_t dosDateTime = 0) {
    PackageFile file;
    file.name = std::move(name);
    file.content = std::move(content);
    file.dosDateTime = dosDateTime;
    return file;
}

// Three files: setup.exe with a fixed DOS date, a 70000-byte file in a subfolder, and an empty
// file. The start entry is setup.exe with /S, and the compression level is the only thing that
// varies.
inline PackageContents SampleContents(int32_t level) {
    PackageContents contents;
    contents.stub = StubImage();
    contents.packageInfo =
        PackageInformation("http://updates", "app.info", "AppAgent.exe", "T0K3N", false, 9);
    contents.files = {File("setup.exe", Pattern(3000, 1), 0x5A8C6000),
                      File("data\\big.bin", Pattern(70000, 2)), File("empty.txt", {})};
    contents.startFile = "setup.exe";
    contents.startParameters = "/S";
    contents.level = level;
    // 70000 bytes split as 25000 + 25000 + 20000.
    contents.blockSize = 25000;  // big.bin spans three blocks
    return contents;
}

// A write failure fails the current test with the writer's error text, but the bytes are still
// returned.
inline std::vector<uint8_t> Build(const PackageContents& contents) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(WritePackage(contents, bytes, error)) << error;
    return bytes;
}

// The trailer is the last kTrailerSize bytes, so the vector must hold at least that many.
inline size_t TrailerAt(const std::vector<uint8_t>& bytes) { return bytes.size() - kTrailerSize; }

// Seals a hand-edited single-volume package (the trailer is its last 74
// bytes): the integrity record (when `withCrc`) and the additive checksum.
inline void Reseal(std::vector<uint8_t>& bytes, bool withCrc = true) {
    const size_t trailer = TrailerAt(bytes);
    // Trailer offset 4 holds the data start; the CRC covers everything from there up to the
    // trailer.
    const uint32_t dataStart = GetLittleEndian32(&bytes[trailer + 4]);
    uint32_t crc = 0;
    // A data start beyond the trailer leaves the CRC at 0.
    if (withCrc && dataStart <= trailer) {
        crc = static_cast<uint32_t>(
            crc32(0, bytes.data() + dataStart, static_cast<uInt>(trailer - dataStart)));
    }
    PutLittleEndian32(&bytes[trailer + 20], withCrc ? kIntegrityMarker : 0);
    PutLittleEndian32(&bytes[trailer + 24], crc);
    // An edit may have moved the file end that the end pointer names.
    if (bytes.size() >= kPackageHeadSize && GetLittleEndian32(&bytes[kEndPointerOffset + 4]) != 0) {
        PutLittleEndian32(&bytes[kEndPointerOffset + 4], static_cast<uint32_t>(bytes.size()));
    }
    // The checksum field at offset 16 is zeroed before VolumeChecksum runs, so the stored sum is
    // the one computed with that field at zero.
    PutLittleEndian32(&bytes[trailer + 16], 0);
    const uint32_t sum = VolumeChecksum(MemoryPackageBytes(bytes), kTrailerSize);
    PutLittleEndian32(&bytes[trailer + 16], sum);
}

// The offset of the length field of file block `index` (0: the first file's).
inline size_t FileBlockAt(const std::vector<uint8_t>& bytes, size_t index) {
    const size_t trailer = TrailerAt(bytes);
    size_t position = GetLittleEndian32(&bytes[trailer + 4]);
    // Trailer byte 1 above 2 means three header strings come before the files; otherwise there are
    // two.
    const int32_t headerCount = bytes[trailer + 1] > 2 ? 3 : 2;
    for (size_t i = 0; i < index + static_cast<size_t>(headerCount); ++i) {
        const int32_t length = static_cast<int32_t>(GetLittleEndian32(&bytes[position]));
        // Only the size counts, whatever the sign; for example, a length of -17 skips 4 + 17 = 21
        // bytes.
        position += 4 + static_cast<size_t>(length < 0 ? -static_cast<int64_t>(length) : length);
    }
    return position;
}

// A file that cannot be opened reads as empty.
inline std::vector<uint8_t> ReadAll(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

class UnpackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets its own folder, named after it and wiped first so leftovers from an
        // earlier run cannot change the results.
        root_ = fs::temp_directory_path() /
                ("pd_unpack_" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root_);
        fs::create_directories(root_);
        ResetExtractFailureBox();
    }
    void TearDown() override { fs::remove_all(root_); }

    // Writes the bytes under root_ and returns the path; the default name is setup.exe.
    std::string WritePkg(const std::vector<uint8_t>& bytes, const std::string& name = "setup.exe") {
        const fs::path path = root_ / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

    UnpackResult Unpack(const std::string& package, UnpackFiles& files,
                        const std::string& agent = "") {
        UnpackRequest request;
        request.packagePath = package;
        request.targetFolder = (root_ / "target").string();
        request.agentName = agent;
        // The second-volume test expects "Insert disk 2", so <DISK_NUM> is replaced by the volume
        // number.
        request.diskPrompt = "Insert disk <DISK_NUM>";
        request.forcePrompt = forcePrompt_;
        request.progress = [this](int32_t mode, int32_t count) {
            // A reset to n is stored as -n - 1, so a reset to 0 is -1 and a reset to 3 files is
            // -4; every other call is stored as 1, which Steps counts.
            progress_.push_back(mode == kProgressReset ? -count - 1 : 1);
        };
        return UnpackPackage(request, files, ui_);
    }
    UnpackResult Unpack(const std::string& package, const std::string& agent = "") {
        return Unpack(package, files_, agent);
    }

    fs::path Target(const std::string& name) const { return root_ / "target" / name; }
    int32_t Steps() const {
        return static_cast<int32_t>(std::count(progress_.begin(), progress_.end(), 1));
    }
    // The files (not folders) under the target folder.
    std::vector<std::string> TargetFiles() const {
        std::vector<std::string> names;
        std::error_code error;
        // The error_code overload makes a missing target folder give an empty list instead of
        // throwing.
        for (const auto& entry : fs::recursive_directory_iterator(root_ / "target", error)) {
            if (entry.is_regular_file()) names.push_back(entry.path().string());
        }
        return names;
    }

    fs::path root_;
    StdUnpackFiles files_;
    RecordingUi ui_;
    std::vector<int32_t> progress_;
    // Copied into each request that Unpack builds.
    bool forcePrompt_ = false;
};

}  // namespace pd::testing_unpack
