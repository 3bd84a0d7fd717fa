#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "packlauncher/http/inet_http.h"

namespace pd {
namespace {

TEST(DownloadDisplayName, IsTheLastPathElement) {
    EXPECT_EQ(DownloadDisplayName("http://host/dir/setup.exe"), "setup.exe");
    EXPECT_EQ(DownloadDisplayName("http://host/dir\\sub\\up.info"), "up.info");
    EXPECT_EQ(DownloadDisplayName("http://host/dir/"), "");
    EXPECT_EQ(DownloadDisplayName("plain.bin"), "plain.bin");
}

TEST(WithHttpScheme, AddsTheSchemeOnlyWhenItIsNowhere) {
    EXPECT_EQ(WithHttpScheme("host/a.exe"), "http://host/a.exe");
    EXPECT_EQ(WithHttpScheme("HTTP://host/a.exe"), "HTTP://host/a.exe");
    EXPECT_EQ(WithHttpScheme("proxy/?u=http://host/a.exe"), "proxy/?u=http://host/a.exe");
    // A secure address is used as it is.
    EXPECT_EQ(WithHttpScheme("https://host/a.exe"), "https://host/a.exe");
    EXPECT_EQ(WithHttpScheme("HTTPS://host/a.exe"), "HTTPS://host/a.exe");
}

TEST(SplitHostAndObject, HostBeforeTheFirstSlashObjectAfterIt) {
    struct Case {
        const char* url;
        const char* host;
        const char* object;
    };
    const Case cases[] = {
        {"http://files.example/pub/setup.exe", "files.example", "/pub/setup.exe"},
        {"Http://files.example/a/http://b", "files.example", "/a/b"},  // every scheme removed
        {"files.example", "files.example", "/"},
    };
    for (const Case& c : cases) {
        const HostAndObject split = SplitHostAndObject(c.url);
        EXPECT_EQ(split.host, c.host) << c.url;
        EXPECT_EQ(split.object, c.object) << c.url;
    }
}

TEST(ParseHttpAddress, SchemeHostPortAndObject) {
    struct Case {
        const char* url;
        bool valid;
        bool secure;
        const char* host;
        uint16_t port;
        const char* object;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080/updates/app_v2.exe", true, false, "127.0.0.1", 8080,
         "/updates/app_v2.exe"},
        {"HTTPS://files.example/a?b=1", true, true, "files.example", 443, "/a?b=1"},
        {"files.example", true, false, "files.example", 80, "/"},
        {"http://files.example:65535", true, false, "files.example", 65535, "/"},
        {"http://files.example:0/a", false, false, "", 80, "/a"},
        {"http://files.example:65536/a", false, false, "", 80, "/a"},
        {"http://files.example:8x/a", false, false, "", 80, "/a"},
        {"http:///a", false, false, "", 80, "/a"},
    };
    for (const Case& c : cases) {
        const HttpAddress address = ParseHttpAddress(c.url);
        EXPECT_EQ(address.valid, c.valid) << c.url;
        EXPECT_EQ(address.secure, c.secure) << c.url;
        EXPECT_EQ(address.host, c.host) << c.url;
        if (c.valid) EXPECT_EQ(address.port, c.port) << c.url;
        EXPECT_EQ(address.object, c.object) << c.url;
    }
}

TEST(DownloadChunkSize, OneTenthWithinOneAndEightKilobytes) {
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0, 1},
        {9, 1},
        {10, 1},
        {50000, 5000},
        {81920, 8192},
        {1000000, 8192},
        {kUnknownSize, 8192},
    };
    for (const auto& [size, chunk] : cases) EXPECT_EQ(DownloadChunkSize(size), chunk) << size;
}

TEST(DownloadProgressRange, OneStepPerChunkFromPositionOne) {
    struct Case {
        uint32_t received, chunk, size;
        int32_t position, maximum;
    };
    const Case cases[] = {
        {0, 5000, 50000, 1, 11},
        {0, 8192, 100000, 1, 14},  // 12.2 chunks: the last one is short
        {12000, 5000, 50000, 3, 11},
        {0, 8192, kUnknownSize, 1, 524289},
    };
    for (const Case& c : cases) {
        const ProgressRange range = DownloadProgressRange(c.received, c.chunk, c.size);
        EXPECT_EQ(range.position, c.position) << c.size;
        EXPECT_EQ(range.maximum, c.maximum) << c.size;
    }
}

TEST(PartialFileName, AddsSizeAndDateAsAnUnsigned32BitSum) {
    EXPECT_EQ(PartialFileName("C:\\t\\a.exe", 50000, 0), "C:\\t\\a.exe.50000");
    EXPECT_EQ(PartialFileName("a.exe", 4000000000u, 500000000u), "a.exe.205032704");
    EXPECT_EQ(PartialFileName("a.exe", kUnknownSize, 0), "a.exe.4294967295");
}

// A package may pass 2 and 4 GiB: announced lengths, chunks, the progress
// range and the partial file's name take 64-bit sizes.
TEST(DownloadSizes, PastTwoAndFourGiB) {
    constexpr uint64_t k3GiB = 3221225472u;
    constexpr uint64_t k5GiB = 5368709120u;
    const std::pair<const char*, std::optional<uint64_t>> lengths[] = {
        {"3221225472", k3GiB},
        {" 5368709120\t", k5GiB},
        {"9223372036854775807", 9223372036854775807u},
        {"9223372036854775808", std::nullopt},
        {"-1", std::nullopt},
        {"+5", std::nullopt},
        {"12a", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, expected] : lengths) {
        uint64_t length = 0;
        EXPECT_EQ(ParseContentLength(text, &length), expected.has_value()) << text;
        if (expected) {
            EXPECT_EQ(length, *expected) << text;
        }
    }
    EXPECT_EQ(DownloadChunkSize(k3GiB), 8192u);
    const ProgressRange nearEnd = DownloadProgressRange(k3GiB - 1, 8192, k3GiB);
    EXPECT_EQ(nearEnd.position, 393216);
    EXPECT_EQ(nearEnd.maximum, 393217);
    EXPECT_EQ(DownloadProgressRange(k5GiB, 1, k5GiB).maximum, INT32_MAX) << "kept within 32 bits";
    EXPECT_EQ(PartialFileName("a.exe", k5GiB + 7, 0), "a.exe.1073741831");
}

TEST(IsPartialFileOf, OnlyTheTargetNameDotDigits) {
    EXPECT_TRUE(IsPartialFileOf("setup.exe", "setup.exe.12345"));
    EXPECT_TRUE(IsPartialFileOf("setup.exe", "SETUP.EXE.0"));
    EXPECT_FALSE(IsPartialFileOf("setup.exe", "setup.exe"));
    EXPECT_FALSE(IsPartialFileOf("setup.exe", "setup.exe."));
    EXPECT_FALSE(IsPartialFileOf("setup.exe", "setup.exe.config"));
    EXPECT_FALSE(IsPartialFileOf("setup.exe", "setup.exe.12a"));
    EXPECT_FALSE(IsPartialFileOf("setup.exe", "xsetup.exe.12"));
}

TEST(PackDosDateTime, DateHighWordTimeLowWord) {
    // 2024-03-15 13:45:58: date (44 << 9) | (3 << 5) | 15, time (13 << 11) | (45 << 5) | 29.
    EXPECT_EQ(PackDosDateTime(2024, 3, 15, 13, 45, 58), (0x586Fu << 16) | 0x6DBDu);
    EXPECT_EQ(PackDosDateTime(1980, 1, 1, 0, 0, 0), 0x00210000u);
    EXPECT_EQ(PackDosDateTime(1979, 12, 31, 23, 59, 59), 0u);
    EXPECT_EQ(PackDosDateTime(2024, 13, 1, 0, 0, 0), 0u);
}

}  // namespace
}  // namespace pd
