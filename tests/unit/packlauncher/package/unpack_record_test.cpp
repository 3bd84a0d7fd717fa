/*
 * Unit tests for the record-level pieces of the unpacker: the name filter that keeps extracted
 * paths inside the target folder, the splitter for a file record's "|name*params|date|" header and
 * the content after its NUL, whole-block and streamed zlib inflation, and the reader that gathers
 * a header across input pieces under a size cap. Each test feeds hand-made bytes, so every
 * expected value can be traced from its input.
 */
#include "packlauncher/package/unpack_record.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace pd {
namespace {

// Copies every character into a byte vector, including embedded NULs when the string was built
// with an explicit length.
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(SafeRelativeName, KeepsNamesInsideTheTargetFolderAndAwayFromDevices) {
    // Each name is paired with its expected output; as the second case shows, forward slashes come
    // back as backslashes.
    struct Case {
        const char* name;
        const char* normalized;  // nullptr: refused
    };
    const Case cases[] = {
        {"setup.exe", "setup.exe"},
        {"data\\sub/file.bin", "data\\sub\\file.bin"},
        {".profile", ".profile"},
        {"con.d\\console.txt", nullptr},  // "con" is a device whatever follows its dot
        {"console\\COM10.txt", "console\\COM10.txt"},
        {"nul.tar.gz", nullptr},
        {"", nullptr},
        {"\\evil", nullptr},
        {"/etc/evil", nullptr},
        {"C:evil", nullptr},
        {"C:\\Windows\\evil.dll", nullptr},
        {"\\\\server\\share\\evil", nullptr},
        {"\\\\?\\C:\\evil", nullptr},
        {"\\\\.\\PhysicalDrive0", nullptr},
        {"..\\evil.exe", nullptr},
        {"data\\..\\..\\evil", nullptr},
        {".\\evil", nullptr},
        {"data\\.", nullptr},
        {"file.txt:stream", nullptr},
        {"CON", nullptr},
        {"data\\prn", nullptr},
        {"Aux.txt", nullptr},
        {"NUL", nullptr},
        {"nul .txt", nullptr},
        {"com1", nullptr},
        {"COM9.log", nullptr},
        {"lpt1", nullptr},
        {"Lpt9.txt", nullptr},
        {"COM\xB9", nullptr},
        {"CONIN$", nullptr},
        {"name.", nullptr},
        {"name ", nullptr},
        {"data\\. .\\evil", nullptr},
        {"data\\\\evil", nullptr},
        {"data\\", nullptr},
        {"tab\there", nullptr},
        {"a<b", nullptr},
        {"a>b", nullptr},
        {"a\"b", nullptr},
        {"a|b", nullptr},
        {"a?b", nullptr},
        {"a*b", nullptr},
    };
    for (const Case& c : cases) {
        // Seeded with "stale" so the check below proves that a refusal empties the output instead
        // of leaving the old text.
        std::string normalized = "stale";
        const bool safe = SafeRelativeName(c.name, normalized);
        EXPECT_EQ(safe, c.normalized != nullptr) << c.name;
        EXPECT_EQ(normalized, c.normalized != nullptr ? c.normalized : "") << c.name;
    }
}

TEST(SplitFileRecord, ReadsNameDateStartMarkAndContent) {
    FileRecord record;
    // The 25 header characters, the NUL and "abc" make 29 bytes; the part before '*' becomes the
    // name, and the whole first field becomes the start entry.
    const std::vector<uint8_t> start = Bytes(std::string("|setup.exe*/S /V|1234567|\0abc", 29));
    ASSERT_TRUE(SplitFileRecord(start, record));
    EXPECT_EQ(record.name, "setup.exe");
    EXPECT_EQ(record.dosDateTime, 1234567u);
    EXPECT_EQ(record.startEntry, "setup.exe*/S /V");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.content), record.contentSize),
              "abc");

    // With no '*', the start entry is empty, and a NUL as the last byte leaves zero content bytes.
    const std::vector<uint8_t> empty = Bytes(std::string("|a.txt|0|\0", 10));
    ASSERT_TRUE(SplitFileRecord(empty, record));
    EXPECT_EQ(record.startEntry, "");
    EXPECT_EQ(record.contentSize, 0u);

    // A record with no NUL never ends its header, and one that starts with a NUL has no fields;
    // both are refused.
    EXPECT_FALSE(SplitFileRecord(Bytes("|no-nul|0|"), record));
    EXPECT_FALSE(SplitFileRecord(Bytes(std::string("\0content", 8)), record));
}

// Builds one complete level-9 zlib stream, with header, deflate data and Adler-32 trailer, in a
// buffer sized by compressBound and then trimmed to the length compress2 reports.
std::vector<uint8_t> Compressed(const std::string& text) {
    std::vector<uint8_t> packed(compressBound(static_cast<uLong>(text.size())));
    uLongf size = static_cast<uLongf>(packed.size());
    EXPECT_EQ(compress2(packed.data(), &size, reinterpret_cast<const Bytef*>(text.data()),
                        static_cast<uLong>(text.size()), 9),
              Z_OK);
    packed.resize(size);
    return packed;
}

TEST(InflateBlock, InflatesWholeStreamsAndRejectsDamagedOnes) {
    std::string text;
    // Numbers from 0 to 999 give several hundred kilobytes that compress well but not trivially,
    // so the output arrives in more than one piece.
    for (int i = 0; i < 200000; ++i) text += std::to_string(i * 7919 % 1000);
    const std::vector<uint8_t> packed = Compressed(text);

    std::vector<uint8_t> out;
    int pumps = 0;
    ASSERT_TRUE(InflateBlock(packed.data(), packed.size(), out, [&pumps] { ++pumps; }));
    EXPECT_EQ(std::string(out.begin(), out.end()), text);
    EXPECT_GT(pumps, 1);  // several pieces of output

    std::vector<uint8_t> damaged = packed;
    damaged[damaged.size() / 2] ^= 0x5A;
    damaged[damaged.size() - 1] ^= 0x5A;  // the Adler-32 check catches the rest
    EXPECT_FALSE(InflateBlock(damaged.data(), damaged.size(), out, nullptr));
    // A stream cut by three bytes loses part of its checksum trailer, and one extra byte after the
    // end is refused as well, so a block must be exactly one whole stream.
    EXPECT_FALSE(InflateBlock(packed.data(), packed.size() - 3, out, nullptr));
    std::vector<uint8_t> trailing = packed;
    trailing.push_back(0);
    EXPECT_FALSE(InflateBlock(trailing.data(), trailing.size(), out, nullptr));
}

TEST(StreamInflater, TakesItsInputInPiecesOfAnySize) {
    const std::string text(100000, 'x');
    const std::vector<uint8_t> packed = Compressed(text + "end");
    // One-byte, seven-byte and whole-stream pieces check that the inflater keeps its state
    // wherever the input is split.
    for (size_t piece : {size_t{1}, size_t{7}, packed.size()}) {
        SCOPED_TRACE(piece);
        StreamInflater inflater;
        std::string out;
        uint8_t buffer[1000];
        StreamInflater::Step step = StreamInflater::Step::NeedInput;
        // Inflate runs first, and the next piece is fed only when it reports NeedInput; the
        // 1000-byte buffer forces many output rounds for the 100003 bytes of text.
        for (size_t fed = 0; step != StreamInflater::Step::End;) {
            size_t produced = 0;
            step = inflater.Inflate(buffer, sizeof buffer, produced);
            out.append(reinterpret_cast<const char*>(buffer), produced);
            ASSERT_NE(step, StreamInflater::Step::Damaged);
            if (step == StreamInflater::Step::NeedInput) {
                // If more input is asked for after all of it was fed, the inflater never found the
                // stream's end.
                ASSERT_LT(fed, packed.size());
                const size_t count = std::min(piece, packed.size() - fed);
                inflater.Feed(packed.data() + fed, count);
                fed += count;
            }
        }
        EXPECT_EQ(out, text + "end");
        EXPECT_EQ(inflater.InputLeft(), 0u);
    }
}

TEST(RecordHeaderReader, FindsTheNulAcrossPiecesAndCapsTheHeader) {
    RecordHeaderReader reader;
    // "|big.bin|0" has no NUL, so all ten bytes are taken and the header is still open.
    const std::string first = "|big.bin|0";
    EXPECT_EQ(reader.Take(reinterpret_cast<const uint8_t*>(first.data()), first.size()),
              first.size());
    EXPECT_FALSE(reader.Complete());
    const std::string second("|\0content", 9);
    // Take stops just after the NUL, consuming 2 of the 9 bytes so "content" is left to the
    // caller, and Header returns the text without the NUL.
    EXPECT_EQ(reader.Take(reinterpret_cast<const uint8_t*>(second.data()), second.size()), 2u);
    EXPECT_TRUE(reader.Complete());
    EXPECT_EQ(reader.Header(), "|big.bin|0|");

    RecordHeaderReader endless;
    // Two NUL-free pieces of half the cap each; the byte after them passes the cap, so Overlong
    // turns true and the NUL that follows no longer completes the header.
    const std::vector<uint8_t> piece(kMaxRecordHeader / 2, 'n');
    for (int i = 0; i < 2; ++i) endless.Take(piece.data(), piece.size());
    EXPECT_FALSE(endless.Overlong());  // exactly the cap
    const uint8_t more[] = {'n', 0};
    endless.Take(more, sizeof more);
    EXPECT_TRUE(endless.Overlong());
    EXPECT_FALSE(endless.Complete());
}

}  // namespace
}  // namespace pd
