// zyviewer's command line and its one-line form of a message.
#include "tools/zyviewer/viewer_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pd {
namespace {

TEST(ViewerOptions, SwitchesAreReadIgnoringCase) {
    ViewerOptions options;
    std::string error;
    ASSERT_TRUE(
        ParseViewerOptions({"/out=C:\\logs\\trace one.txt", "-Time=15", "/CHUNKS"}, options, error))
        << error;
    EXPECT_EQ("C:\\logs\\trace one.txt", options.outFile);
    EXPECT_EQ(15u, options.timeoutSeconds);
    EXPECT_TRUE(options.chunks);
    EXPECT_FALSE(options.showUsage);

    ASSERT_TRUE(ParseViewerOptions({}, options, error));
    EXPECT_EQ("", options.outFile);
    EXPECT_EQ(0u, options.timeoutSeconds);
    EXPECT_FALSE(options.chunks);

    ASSERT_TRUE(ParseViewerOptions({"/?"}, options, error));
    EXPECT_TRUE(options.showUsage);
}

TEST(ViewerOptions, BadArgumentsAreRefusedWithAReason) {
    const std::vector<std::vector<std::string>> cases = {
        {"/TIME=abc"}, {"/TIME=-1"}, {"/TIME="},    {"/TIME=86401"}, {"/OUT="},
        {"/OUT"},      {"/bogus"},   {"trace.txt"}, {"/CHUNKS=1"},   {"/"},
    };
    for (const auto& args : cases) {
        ViewerOptions options;
        std::string error;
        EXPECT_FALSE(ParseViewerOptions(args, options, error)) << args[0];
        EXPECT_NE(std::string::npos, error.find(args[0])) << error;
    }
}

TEST(ViewerOptions, ChunkLineEscapesSoOneMessageIsOneLine) {
    EXPECT_EQ("1 10 a\\\\b\\r\\n\\x01\\x7F\xE9 x\r\n",
              FormatChunkLine(1, "a\\b\r\n\x01\x7F\xE9 x"));
    EXPECT_EQ("7 0 \r\n", FormatChunkLine(7, ""));
}

}  // namespace
}  // namespace pd
