#include "packlauncher/stub/unpack_record.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace pd {
namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(SafeRelativeName, KeepsNamesInsideTheTargetFolder) {
    struct Case {
        const char* name;
        bool safe;
        const char* normalized;
    };
    const Case cases[] = {
        {"setup.exe", true, "setup.exe"},
        {"data\\sub/file.bin", true, "data\\sub\\file.bin"},
        {"..\\evil.exe", false, ""},
        {"data\\..\\..\\evil", false, ""},
        {"C:\\Windows\\evil.dll", false, ""},
        {"C:evil", false, ""},
        {"\\evil", false, ""},
        {"/etc/evil", false, ""},
        {"\\\\server\\share\\evil", false, ""},
        {"data\\. .\\evil", false, ""},
        {"data\\\\evil", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        std::string normalized;
        EXPECT_EQ(SafeRelativeName(c.name, normalized), c.safe) << c.name;
        if (c.safe) {
            EXPECT_EQ(normalized, c.normalized);
        }
    }
}

TEST(SplitFileRecord, ReadsNameDateStartMarkAndContent) {
    FileRecord record;
    const std::vector<uint8_t> start = Bytes(std::string("|setup.exe*/S /V|1234567|\0abc", 29));
    ASSERT_TRUE(SplitFileRecord(start, record));
    EXPECT_EQ(record.name, "setup.exe");
    EXPECT_EQ(record.dosDateTime, 1234567u);
    EXPECT_EQ(record.startEntry, "setup.exe*/S /V");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.content), record.contentSize),
              "abc");

    const std::vector<uint8_t> empty = Bytes(std::string("|a.txt|0|\0", 10));
    ASSERT_TRUE(SplitFileRecord(empty, record));
    EXPECT_EQ(record.startEntry, "");
    EXPECT_EQ(record.contentSize, 0u);

    EXPECT_FALSE(SplitFileRecord(Bytes("|no-nul|0|"), record));
    EXPECT_FALSE(SplitFileRecord(Bytes(std::string("\0content", 8)), record));
}

TEST(InflateBlock, InflatesAndRejectsDamagedStreams) {
    std::string text;
    for (int i = 0; i < 5000; ++i) text += std::to_string(i * 7919 % 1000);
    std::vector<uint8_t> packed(compressBound(static_cast<uLong>(text.size())));
    uLongf size = static_cast<uLongf>(packed.size());
    ASSERT_EQ(compress2(packed.data(), &size, reinterpret_cast<const Bytef*>(text.data()),
                        static_cast<uLong>(text.size()), 9),
              Z_OK);
    packed.resize(size);

    std::vector<uint8_t> out;
    int pumps = 0;
    ASSERT_TRUE(InflateBlock(packed.data(), packed.size(), out, [&pumps] { ++pumps; }));
    EXPECT_EQ(std::string(out.begin(), out.end()), text);
    EXPECT_GT(pumps, 0);  // the output outgrew the first buffer

    std::vector<uint8_t> damaged = packed;
    damaged[damaged.size() / 2] ^= 0x5A;
    damaged[damaged.size() - 1] ^= 0x5A;  // the Adler-32 check catches the rest
    EXPECT_FALSE(InflateBlock(damaged.data(), damaged.size(), out, nullptr));
    EXPECT_FALSE(InflateBlock(packed.data(), packed.size() - 3, out, nullptr));
}

}  // namespace
}  // namespace pd
