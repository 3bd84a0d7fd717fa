// The applier's refusals, on deltas written here byte by byte so that each
// carries exactly one fault: a wrong base, damaged and truncated streams,
// control entries out of bounds, sizes that do not add up, unsafe paths,
// records out of order, an announced size above the cap.
#include "packlauncher/delta/delta_apply.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "packlauncher/delta/delta_format.h"
#include "packlauncher/delta/delta_reader.h"
#include "tests/unit/packlauncher/delta/delta_test_host.h"

namespace pd {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes Deflate(const Bytes& bytes) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    Bytes out(size);
    compress2(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), 6);
    out.resize(size);
    return out;
}

Sha256Digest HashOf(const Bytes& bytes) {
    Sha256 hash;
    hash.Update(bytes.data(), bytes.size());
    return hash.Finish();
}

void Put(Bytes& out, uint64_t value, size_t count) {
    uint8_t bytes[8];
    StoreLe(bytes, value, count);
    out.insert(out.end(), bytes, bytes + count);
}

void Put(Bytes& out, const Sha256Digest& digest) {
    out.insert(out.end(), digest.begin(), digest.end());
}

Bytes Control(std::initializer_list<int64_t> fields) {
    Bytes out;
    for (const int64_t field : fields) Put(out, static_cast<uint64_t>(field), 8);
    return out;
}

const Sha256Digest kBasePackage = HashOf(Text("base package"));

// One record as the writer lays it out; the streams are given uncompressed
// unless `raw` holds them already compressed.
struct Record {
    std::string path;
    DeltaKind kind = DeltaKind::Whole;
    Bytes content;     // the rebuilt file (its size and hash)
    Bytes base;        // Patch: the base file
    Bytes streams[3];  // Whole: [0] the file; Patch: control, diff, extra
    bool raw = false;
    uint64_t announcedSize = UINT64_MAX;  // else the size written
};

Bytes Delta(const std::vector<Record>& records, const Sha256Digest& basePackage = kBasePackage) {
    Bytes out(kDeltaMagic, kDeltaMagic + 8);
    Put(out, kDeltaVersion, 4);
    Put(out, records.size(), 4);
    Put(out, basePackage);
    Put(out, HashOf(Text("target package")));
    Put(out, 1234, 8);
    FileSetHasher set;
    const Bytes description{5, 0, 'a', '.', 'e', 'x', 'e'};
    set.AddDescription(description.data(), description.size());
    Bytes body;
    for (const Record& record : records) {
        const uint64_t size =
            record.announcedSize != UINT64_MAX ? record.announcedSize : record.content.size();
        set.Add(record.path, size, HashOf(record.content));
        Put(body, record.path.size(), 2);
        body.insert(body.end(), record.path.begin(), record.path.end());
        body.push_back(static_cast<uint8_t>(record.kind));
        Put(body, size, 8);
        Put(body, HashOf(record.content));
        if (record.kind == DeltaKind::Patch) {
            Put(body, record.base.size(), 8);
            Put(body, HashOf(record.base));
        }
        const size_t streams = record.kind == DeltaKind::Patch   ? 3
                               : record.kind == DeltaKind::Whole ? 1
                                                                 : 0;
        Bytes packed[3];
        for (size_t i = 0; i < streams; ++i)
            packed[i] = record.raw ? record.streams[i] : Deflate(record.streams[i]);
        for (size_t i = 0; i < streams; ++i) Put(body, packed[i].size(), 8);
        for (size_t i = 0; i < streams; ++i)
            body.insert(body.end(), packed[i].begin(), packed[i].end());
    }
    Put(out, set.Finish());
    Put(out, description.size(), 4);
    out.insert(out.end(), description.begin(), description.end());
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// base "hello world" -> "hello, wide world": add 5, copy ", wi", seek -? etc.
Record HelloPatch() {
    Record record;
    record.path = "docs\\hello.txt";
    record.kind = DeltaKind::Patch;
    record.base = Text("hello world");
    record.content = Text("hello, wide world");
    // "hello" from the base, ", wide" extra, back to " world"... the base's
    // " world" starts at 5 where the read position already is.
    record.streams[0] = Control({5, 6, 0, 6, 0, 0});
    record.streams[1] = Bytes(11, 0);
    record.streams[2] = Text(", wide");
    return record;
}

struct Outcome {
    const char* error;
    test::MemoryDeltaHost host;
};

Outcome Apply(const Bytes& delta, const Bytes& base = Text("hello world"),
              const Sha256Digest& basePackage = kBasePackage) {
    Outcome outcome;
    outcome.host.base["docs\\hello.txt"] = base;
    outcome.host.base["same.bin"] = Text("unchanged bytes");
    outcome.error = ApplyDelta(MemoryPackageBytes(delta), basePackage, outcome.host);
    return outcome;
}

Record Unchanged() {
    Record record;
    record.path = "same.bin";
    record.kind = DeltaKind::Unchanged;
    record.content = Text("unchanged bytes");
    return record;
}

Record Whole(const std::string& path, const std::string& text) {
    Record record;
    record.path = path;
    record.content = Text(text);
    record.streams[0] = record.content;
    return record;
}

TEST(DeltaApplyTest, RebuildsPatchedUnchangedAndWholeFilesInTheirOrder) {
    const Outcome outcome =
        Apply(Delta({HelloPatch(), Whole("new\\file.txt", "fresh"), Unchanged()}));
    ASSERT_EQ(outcome.error, nullptr) << outcome.error;
    EXPECT_EQ(outcome.host.rebuilt.at("docs\\hello.txt"), Text("hello, wide world"));
    EXPECT_EQ(outcome.host.rebuilt.at("new\\file.txt"), Text("fresh"));
    EXPECT_EQ(outcome.host.rebuilt.at("same.bin"), Text("unchanged bytes"));
    EXPECT_TRUE(outcome.host.dropped.empty());
}

TEST(DeltaApplyTest, AWrongBaseIsRefusedBeforeAnythingIsWritten) {
    const Outcome otherPackage =
        Apply(Delta({Whole("a.txt", "a")}), Text("hello world"), HashOf(Text("other")));
    EXPECT_STREQ(otherPackage.error, "the delta is for another package");
    EXPECT_TRUE(otherPackage.host.rebuilt.empty());

    // The right package hash, but its file was changed on disk: of another
    // size it is refused at once; of the same size the rebuilt file's hash
    // differs and the host is told to drop it.
    const Outcome longerFile = Apply(Delta({HelloPatch()}), Text("hello world!"));
    EXPECT_STREQ(longerFile.error, "a base file differs");
    EXPECT_EQ(longerFile.host.asked, "docs\\hello.txt");
    const Outcome changedFile = Apply(Delta({HelloPatch()}), Text("hello World"));
    EXPECT_STREQ(changedFile.error, "a rebuilt file is wrong");
    EXPECT_TRUE(changedFile.host.rebuilt.empty());
    EXPECT_EQ(changedFile.host.dropped, std::vector<std::string>{"docs\\hello.txt"});

    Outcome missing;
    EXPECT_STREQ(ApplyDelta(MemoryPackageBytes(Delta({Unchanged()})), kBasePackage, missing.host),
                 "a base file differs");
}

TEST(DeltaApplyTest, EveryTruncationAndEveryByteFlipOfADeltaIsRefusedOrRebuildsExactly) {
    const Bytes delta = Delta({HelloPatch(), Whole("new\\file.txt", "fresh"), Unchanged()});
    for (size_t cut = 0; cut < delta.size(); ++cut) {
        const Outcome outcome = Apply(Bytes(delta.begin(), delta.begin() + cut));
        EXPECT_NE(outcome.error, nullptr) << "cut at " << cut;
    }
    // A flipped byte is refused, or (in the compressed streams' slack) still
    // rebuilds every file exactly: never a wrong file reported as verified.
    for (size_t at = 0; at < delta.size(); ++at) {
        Bytes damaged = delta;
        damaged[at] ^= 0x20;
        const Outcome outcome = Apply(damaged);
        if (outcome.error) continue;
        EXPECT_EQ(outcome.host.rebuilt.at("docs\\hello.txt"), Text("hello, wide world")) << at;
        EXPECT_EQ(outcome.host.rebuilt.at("new\\file.txt"), Text("fresh")) << at;
    }
}

TEST(DeltaApplyTest, DamagedStreamsOutOfBoundsEntriesAndSizesThatDoNotAddUpAreRefused) {
    struct Case {
        const char* name;
        void (*damage)(Record&);
        const char* error;
    };
    const Case cases[] = {
        {"control reads past the base",
         [](Record& r) {
             r.streams[0] = Control({12, 5, 0});
         },
         "a patch reaches out of bounds"},
        {"control writes past the file",
         [](Record& r) {
             r.streams[0] = Control({5, 13, 0});
             r.streams[2].resize(13);
         },
         "a patch reaches out of bounds"},
        {"seek before the base",
         [](Record& r) {
             r.streams[0] = Control({5, 6, -6, 6, 0, 0});
         },
         "a patch reaches out of bounds"},
        {"seek past the base",
         [](Record& r) {
             r.streams[0] = Control({5, 6, 7, 6, 0, 0});
         },
         "a patch reaches out of bounds"},
        {"the most negative seek",
         [](Record& r) {
             r.streams[0] = Control({5, 6, INT64_MIN, 6, 0, 0});
         },
         "a patch reaches out of bounds"},
        {"control ends inside an entry", [](Record& r) { r.streams[0].resize(30); },
         "the delta is damaged"},
        {"diff stream short", [](Record& r) { r.streams[1].resize(8); }, "the delta is damaged"},
        {"extra stream short", [](Record& r) { r.streams[2].resize(3); }, "the delta is damaged"},
        {"diff stream longer", [](Record& r) { r.streams[1].push_back(0); },
         "the delta is damaged"},
        {"an entry after the file is full",
         [](Record& r) {
             r.streams[0] = Control({5, 6, 0, 6, 0, 0, 0, 0, 0});
         },
         "the delta is damaged"},
        {"a stream that is not zlib",
         [](Record& r) {
             r.raw = true;
             r.streams[0] = Deflate(r.streams[0]);
             r.streams[1] = Text("not a stream");
             r.streams[2] = Deflate(r.streams[2]);
         },
         "the delta is damaged"},
        {"bytes after a stream's end",
         [](Record& r) {
             r.raw = true;
             r.streams[0] = Deflate(r.streams[0]);
             r.streams[1] = Deflate(r.streams[1]);
             r.streams[2] = Deflate(r.streams[2]);
             r.streams[2].push_back(0);
         },
         "the delta is damaged"},
        {"a diff byte changed", [](Record& r) { r.streams[1][3] = 1; }, "a rebuilt file is wrong"},
        {"announced above the cap", [](Record& r) { r.announcedSize = kMaxPatchedFile + 1; },
         "a patched file is too large"},
    };
    for (const Case& c : cases) {
        Record record = HelloPatch();
        c.damage(record);
        const Outcome outcome = Apply(Delta({record}));
        EXPECT_STREQ(outcome.error, c.error) << c.name;
        EXPECT_TRUE(outcome.host.rebuilt.empty()) << c.name;
    }
}

TEST(DeltaApplyTest, PathsThatLeaveTheFolderAndRecordsOutOfOrderAreRefused) {
    for (const char* path : {"..\\evil.exe", "a\\..\\..\\b", "C:evil", "\\\\server\\share\\x",
                             "\\rooted", "con", "dir\\LPT1.txt", "a/b", "a\\", "tail."}) {
        const Outcome outcome = Apply(Delta({Whole(path, "x")}));
        EXPECT_STREQ(outcome.error, "a path leaves the folder") << path;
        EXPECT_TRUE(outcome.host.rebuilt.empty()) << path;
    }
    // Two records for one file (in any case) or a record before its predecessor.
    for (const auto& [first, second] :
         {std::pair{"b.txt", "a.txt"}, {"a.txt", "A.TXT"}, {"a.txt", "a.txt"}}) {
        const Outcome outcome = Apply(Delta({Whole(first, "1"), Whole(second, "2")}));
        EXPECT_STREQ(outcome.error, "the delta is damaged") << second;
    }
}

TEST(DeltaApplyTest, AFileSetOtherThanTheHeaderSaysAndTrailingBytesAreRefused) {
    Bytes delta = Delta({Whole("a.txt", "a")});
    delta[88] ^= 1;  // the file set's hash
    EXPECT_STREQ(Apply(delta).error, "a rebuilt file is wrong");

    Bytes longer = Delta({Whole("a.txt", "a")});
    longer.push_back(0);
    EXPECT_STREQ(Apply(longer).error, "the delta is damaged");

    Bytes version = Delta({Whole("a.txt", "a")});
    version[8] = 1;  // the first version carried no description
    EXPECT_STREQ(Apply(version).error, "a delta of another version");

    // The description is part of the file set: a changed start entry is caught.
    Bytes description = Delta({Whole("a.txt", "a")});
    description[kDeltaHeaderSize + 2] ^= 1;
    EXPECT_STREQ(Apply(description).error, "a rebuilt file is wrong");
    Bytes overlong = Delta({Whole("a.txt", "a")});
    overlong[120] = 0xFF;
    overlong[121] = 0xFF;  // a description past the delta's end
    EXPECT_STREQ(Apply(overlong).error, "the delta is damaged");
}

TEST(DeltaApplyTest, TheDescriptionReadsBackItsStartEntryAndImage) {
    const MemoryPackageBytes delta(Delta({Whole("a.txt", "a")}));
    DeltaHeader header;
    ASSERT_EQ(ReadDeltaHeader(delta, header), nullptr);
    std::string startEntry;
    std::vector<uint8_t> image{1};
    ASSERT_EQ(ReadDeltaDescription(delta, header, startEntry, image), nullptr);
    EXPECT_EQ(startEntry, "a.exe");
    EXPECT_TRUE(image.empty());
}

TEST(DeltaApplyTest, AWriteThatFailsStopsTheRun) {
    Outcome outcome;
    outcome.host.failWrite = "a.txt";
    EXPECT_STREQ(ApplyDelta(MemoryPackageBytes(Delta({Whole("a.txt", "a"), Whole("b.txt", "b")})),
                            kBasePackage, outcome.host),
                 "a file cannot be written");
    EXPECT_EQ(outcome.host.asked, "a.txt");
    EXPECT_EQ(outcome.host.rebuilt.count("b.txt"), 0u);
}

}  // namespace
}  // namespace pd
