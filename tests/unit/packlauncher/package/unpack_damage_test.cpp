// Broken packages made here from sound ones, and the runs that must end early:
// each ends with its error, no start entry, and no file left behind.
#include <functional>

#include "packlauncher/package/unpack_record.h"
#include "tests/unit/packlauncher/package/unpack_test_support.h"

namespace pd {
namespace {

using namespace testing_unpack;

using Edit = std::function<void(std::vector<uint8_t>&)>;

// Cuts the block area at `fraction` of its length and puts the trailer back.
Edit CutKeepingTrailer(double fraction) {
    // The trailer is copied first because the resize drops it. keep = dataStart + fraction ×
    // (trailer offset − dataStart); for example, dataStart 512 and trailer at 10512 with 0.3 give
    // 3512.
    return [fraction](std::vector<uint8_t>& bytes) {
        const std::vector<uint8_t> trailer(bytes.end() - kTrailerSize, bytes.end());
        const size_t dataStart = GetLittleEndian32(&trailer[4]);
        const size_t keep =
            dataStart +
            static_cast<size_t>(fraction * static_cast<double>(TrailerAt(bytes) - dataStart));
        bytes.resize(keep);
        bytes.insert(bytes.end(), trailer.begin(), trailer.end());
        // Resealing makes the stored checksum match the cut package; these cases expect
        // checksumGood, so the failure seen is the truncation.
        Reseal(bytes);
    };
}

// Changes the length field of file block `index` by `delta` bytes and inserts
// (delta > 0) or removes (delta < 0) bytes at the end of its data.
Edit ResizeBlock(size_t index, int32_t delta) {
    return [index, delta](std::vector<uint8_t>& bytes) {
        // A block is a 4-byte little-endian length followed by that many bytes, so its data ends
        // at at + 4 + length.
        const size_t at = FileBlockAt(bytes, index);
        const int32_t length = static_cast<int32_t>(GetLittleEndian32(&bytes[at]));
        const size_t end = at + 4 + static_cast<size_t>(length);
        if (delta > 0) {
            bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(end),
                         static_cast<size_t>(delta), 0x5A);
        } else {
            // A negative delta erases the last |delta| bytes of the block's data.
            bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(end + delta),
                        bytes.begin() + static_cast<std::ptrdiff_t>(end));
        }
        // The length field is kept in step with the bytes, so the framing is consistent and only
        // the stream is wrong, which is reported as DamagedBlock rather than TruncatedBlock.
        PutLittleEndian32(&bytes[at], static_cast<uint32_t>(length + delta));
        Reseal(bytes);
    };
}

Edit SetBlockLength(size_t index, uint32_t length) {
    // Only the length field changes and no bytes move, which allows lengths far beyond the file,
    // including ones negative as int32.
    return [index, length](std::vector<uint8_t>& bytes) {
        PutLittleEndian32(&bytes[FileBlockAt(bytes, index)], length);
        Reseal(bytes);
    };
}

// Sets the 32-bit field at `offset` of the trailer; `reseal` afterwards.
Edit SetTrailerField(size_t offset, uint32_t value, bool reseal, bool withCrc = false) {
    // Without reseal the checksum is left stale, as the trailer-size cases need; withCrc is passed
    // on to Reseal.
    return [=](std::vector<uint8_t>& bytes) {
        PutLittleEndian32(&bytes[TrailerAt(bytes) + offset], value);
        if (reseal) Reseal(bytes, withCrc);
    };
}

// Replaces the stored name "zzz..." with `name` (of the same length).
Edit SwapName(std::string name) {
    // Names of equal length keep every later offset in place. The ASSERT returns only from this
    // lambda, so the test case still goes on to unpack.
    return [name](std::vector<uint8_t>& bytes) {
        const std::string placeholder(name.size(), 'z');
        const auto at =
            std::search(bytes.begin(), bytes.end(), placeholder.begin(), placeholder.end());
        ASSERT_NE(at, bytes.end());
        std::copy(name.begin(), name.end(), at);
        Reseal(bytes);
    };
}

void Sealed(std::vector<uint8_t>& bytes) { Reseal(bytes); }

// The replacement must have exactly `length` characters: "..\\escaped.txt" is 14 characters in
// C++, hence WithPlaceholder(14).
PackageContents WithPlaceholder(size_t length) {
    PackageContents contents = SampleContents(0);
    contents.files = {File("ok.txt", Pattern(10, 4)),
                      File(std::string(length, 'z'), Pattern(10, 5))};
    contents.startFile = "ok.txt";
    return contents;
}

PackageContents WithHugeHeader(int32_t level) {
    PackageContents contents = SampleContents(level);
    // A name longer than kMaxRecordHeader puts the header's NUL terminator beyond the allowed
    // header size.
    contents.files.push_back(File(std::string(kMaxRecordHeader + 10, 'n'), Pattern(10, 6)));
    return contents;
}

// Either means checksumGood is not checked for that case.
enum class Checksum { Good, Bad, Either };

struct Damage {
    const char* what;
    PackageContents contents;
    Edit edit;
    UnpackError error;
    Checksum checksum = Checksum::Good;
};

// Cases whose trailer cannot be found or trusted end with UnpackError::None yet unpack nothing.
// All cases must leave no start entry and no files, and the error text is empty exactly when there
// is no error.
TEST_F(UnpackTest, BrokenPackagesEndWithTheirErrorAndLeaveNoFile) {
    const uint32_t kHuge = 0xFFFFFFF0u;
    const Damage cases[] = {
        {"cut at 30%", SampleContents(9), CutKeepingTrailer(0.3), UnpackError::TruncatedBlock},
        {"cut at 60%, stored", SampleContents(0), CutKeepingTrailer(0.6),
         UnpackError::TruncatedBlock},
        {"cut at 95%", SampleContents(9), CutKeepingTrailer(0.95), UnpackError::TruncatedBlock},
        {"cut in the header strings", SampleContents(9),
         [](std::vector<uint8_t>& b) {
             const std::vector<uint8_t> trailer(b.end() - kTrailerSize, b.end());
             b.resize(GetLittleEndian32(&trailer[4]) + 8);
             b.insert(b.end(), trailer.begin(), trailer.end());
             Reseal(b);
         },
         UnpackError::TruncatedBlock},
        {"cut, trailer lost", SampleContents(9),
         [](std::vector<uint8_t>& b) { b.resize(b.size() / 2); }, UnpackError::None,
         Checksum::Either},
        {"bad magic", SampleContents(9), SetTrailerField(12, 0x4A3B2C1C, true), UnpackError::None},
        {"corrupt stream", SampleContents(9),
         [](std::vector<uint8_t>& b) {
             const size_t at = FileBlockAt(b, 1) + 4;
             for (size_t i = 10; i < 30; ++i) b[at + i] ^= 0xA5;
             Reseal(b);
         },
         UnpackError::DamagedBlock},
        {"bytes after the stream", SampleContents(9), ResizeBlock(0, 5), UnpackError::DamagedBlock},
        {"stream ends early", SampleContents(9), ResizeBlock(1, -3), UnpackError::DamagedBlock},
        {"header without its NUL", WithHugeHeader(9), Sealed, UnpackError::DamagedBlock},
        {"header without its NUL, stored", WithHugeHeader(0), Sealed, UnpackError::DamagedBlock},
        {"parent folder", WithPlaceholder(14), SwapName("..\\escaped.txt"),
         UnpackError::UnsafeName},
        {"drive", WithPlaceholder(14), SwapName("C:\\escaped.txt"), UnpackError::UnsafeName},
        {"rooted", WithPlaceholder(12), SwapName("/escaped.txt"), UnpackError::UnsafeName},
        {"device prefix", WithPlaceholder(14), SwapName("\\\\?\\C:\\esc.txt"),
         UnpackError::UnsafeName},
        {"device name", WithPlaceholder(11), SwapName("sub\\nul.txt"), UnpackError::UnsafeName},
        {"data stream", WithPlaceholder(12), SwapName("ok.txt:extra"), UnpackError::UnsafeName},
        // A safe name, and a start mark later in the header that names a program elsewhere.
        {"start entry outside", WithPlaceholder(46),
         SwapName("ok2.txt|0|x\\..\\..\\..\\Windows\\System32\\cmd.exe*"),
         UnpackError::UnsafeName},
        {"length INT32_MIN", SampleContents(9), SetBlockLength(1, 0x80000000u),
         UnpackError::TruncatedBlock},
        {"length INT32_MAX", SampleContents(9), SetBlockLength(1, 0x7FFFFFFFu),
         UnpackError::TruncatedBlock},
        {"length -INT32_MAX", SampleContents(0), SetBlockLength(0, 0x80000001u),
         UnpackError::TruncatedBlock},
        {"header string length huge", SampleContents(9),
         [](std::vector<uint8_t>& b) {
             // The first 32-bit word at DataStart is the first header string's length field.
             PutLittleEndian32(&b[GetLittleEndian32(&b[TrailerAt(b) + 4])], 0xFFFFFFF0u);
             Reseal(b);
         },
         UnpackError::TruncatedBlock},
        {"DataStart past the end", SampleContents(9), SetTrailerField(4, kHuge, true),
         UnpackError::TruncatedBlock},
        {"DataStart past the end, integrity record", SampleContents(9),
         SetTrailerField(4, kHuge, true, true), UnpackError::None, Checksum::Bad},
        {"trailer size 0", SampleContents(9), SetTrailerField(70, 0, false), UnpackError::None,
         Checksum::Either},
        {"trailer size 3", SampleContents(9), SetTrailerField(70, 3, false), UnpackError::None,
         Checksum::Either},
        {"trailer size huge", SampleContents(9), SetTrailerField(70, kHuge, false),
         UnpackError::None, Checksum::Either},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing the target first keeps files from an earlier case from counting against this
        // one.
        fs::remove_all(root_ / "target");
        std::vector<uint8_t> bytes = Build(c.contents);
        c.edit(bytes);

        const UnpackResult result = Unpack(WritePkg(bytes));
        EXPECT_EQ(result.error, c.error) << result.errorText;
        if (c.checksum != Checksum::Either) {
            EXPECT_EQ(result.checksumGood, c.checksum == Checksum::Good);
        }
        EXPECT_EQ(result.startEntry, "");
        EXPECT_EQ(result.errorText.empty(), c.error == UnpackError::None);
        EXPECT_EQ(TargetFiles(), std::vector<std::string>{});
        // A file in the root folder would mean a name escaped the target folder.
        EXPECT_FALSE(fs::exists(root_ / "escaped.txt"));
    }
}

// Keeps no bytes: counts them and notes the largest piece handed over.
class CountingFiles : public StdUnpackFiles {
public:
    size_t Append(const std::string&, const uint8_t*, size_t size) override {
        total += size;
        largestPiece = std::max(largestPiece, size);
        // Returning the full size reports every write as complete, so only piece sizes are
        // observed.
        return size;
    }
    uint64_t total = 0;
    size_t largestPiece = 0;
};

// 32 MiB of zeros compresses to at most a thousandth of its size (the ASSERT checks this); the
// unpacker must still hand it over in pieces of at most 1 MiB.
TEST_F(UnpackTest, ABlockThatExpandsAThousandfoldIsWrittenInBoundedPieces) {
    PackageContents contents = SampleContents(9);
    const size_t size = 32u << 20;
    contents.files = {File("bomb.bin", std::vector<uint8_t>(size, 0))};
    contents.startFile = "bomb.bin";
    contents.blockSize = size;
    const std::vector<uint8_t> bytes = Build(contents);
    ASSERT_LE(uint64_t{GetLittleEndian32(&bytes[FileBlockAt(bytes, 0)])} * 1000, size);

    CountingFiles files;
    const UnpackResult result = Unpack(WritePkg(bytes), files);
    EXPECT_EQ(result.error, UnpackError::None) << result.errorText;
    EXPECT_EQ(files.total, size);
    EXPECT_LE(files.largestPiece, 1u << 20);
}

// A disk that fills up after `room` bytes.
class FillingFiles : public StdUnpackFiles {
public:
    explicit FillingFiles(size_t room) : room_(room) {}
    // Writes at most room_ bytes in total across all files; the short count returned is what the
    // unpacker sees as a failed write.
    size_t Append(const std::string& path, const uint8_t* data, size_t size) override {
        const size_t count = std::min(size, room_);
        room_ -= count;
        return StdUnpackFiles::Append(path, data, count);
    }

private:
    size_t room_;
};

// The same package is unpacked twice in one process: the first run shows the save-error box, and
// the second run fails the same way with no box.
TEST_F(UnpackTest, AShortWriteEndsTheRunAfterOneBoxPerProcess) {
    const std::string package = WritePkg(Build(SampleContents(9)));
    for (int32_t run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        // setup.exe fits; the first 25000-byte part of big.bin does not.
        FillingFiles files(10000);
        ui_.boxes.clear();
        const UnpackResult result = Unpack(package, files);
        EXPECT_EQ(result.error, UnpackError::WriteFailed);
        EXPECT_NE(result.errorText.find("big.bin"), std::string::npos);
        EXPECT_EQ(result.startEntry, "");
        EXPECT_EQ(TargetFiles(), std::vector<std::string>{});
        ASSERT_EQ(ui_.boxes.size(), run == 0 ? 1u : 0u);
        if (run == 0) {
            EXPECT_NE(ui_.boxes[0].find("<P><P>Unable to save Extracted File!<P><P>"),
                      std::string::npos);
            EXPECT_NE(ui_.boxes[0].find("  Data Size: <T>25000 Bytes<P>"), std::string::npos);
        }
    }
}

TEST_F(UnpackTest, AnAbortEndsTheRunAtTheNextChunk) {
    const std::string package = WritePkg(Build(SampleContents(9)));
    for (int32_t abortAt : {1, 4, 8}) {
        SCOPED_TRACE(abortAt);
        // The recorder is replaced for each case so the pump count starts at 0; abortAtPump makes
        // that pump call report an abort.
        ui_ = RecordingUi();
        ui_.abortAtPump = abortAt;
        const UnpackResult result = Unpack(package);
        EXPECT_EQ(result.error, UnpackError::Aborted);
        // The pump count equals abortAt, so the run stops at the very pump that aborted and no
        // later chunk is processed.
        EXPECT_EQ(ui_.pumps, abortAt);
        EXPECT_EQ(result.startEntry, "");
        EXPECT_TRUE(ui_.boxes.empty());
        EXPECT_EQ(TargetFiles(), std::vector<std::string>{});
    }
}

TEST_F(UnpackTest, TheIntegrityRecordIsCheckedWhenThePackageHasOne) {
    struct Case {
        const char* what;
        bool withCrc;
        uint32_t crcChange;
        bool unpacked;
    };
    for (const Case& c : {Case{"absent", false, 0x1234, true}, Case{"good", true, 0, true},
                          Case{"bad", true, 1, false}}) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root_ / "target");
        std::vector<uint8_t> bytes = Build(SampleContents(9));
        Reseal(bytes, c.withCrc);
        // The CRC sits at trailer offset 24. XOR with 0 keeps it and with 1 flips its lowest bit;
        // in the absent case the change has no effect, since no integrity record is checked.
        const size_t crcAt = TrailerAt(bytes) + 24;
        PutLittleEndian32(&bytes[crcAt], GetLittleEndian32(&bytes[crcAt]) ^ c.crcChange);

        const UnpackResult result = Unpack(WritePkg(bytes));
        EXPECT_EQ(result.checksumGood, c.unpacked);
        EXPECT_EQ(result.error, UnpackError::None);
        // A failed integrity check is not an error: checksumGood is false, and nothing is unpacked
        // and no start entry is given.
        EXPECT_EQ(result.startEntry, c.unpacked ? "setup.exe*/S" : "");
        EXPECT_EQ(TargetFiles().size(), c.unpacked ? 3u : 0u);
    }
}

}  // namespace
}  // namespace pd
