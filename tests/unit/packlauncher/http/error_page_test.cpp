/*
 * Checks how downloaded content is recognised as an HTTP error page and how such a page is turned
 * into a message. LooksLikeHttpErrorPage judges text alone. IsHttpErrorPage reads the file at a
 * path when it exists and otherwise judges the content it is given. DescribeHttpErrorPage names
 * the URL of a page or returns a default text. The file tests share one temporary path, written
 * before each check and removed after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "packlauncher/http/comm_utils.h"

namespace pd {
namespace {

TEST(LooksLikeHttpErrorPage, RecognisesTitlesAndPageHeads) {
    struct Case {
        std::string text;
        bool page;
    };
    // The 10 bytes of "<title>404" plus 990 spaces reach byte 1000, so "</title>" starts past the
    // limit. With 980 spaces it ends at byte 998, inside the limit.
    const std::string padding(990, ' ');
    // The cases accept two shapes: a title that holds 404, or html, head and title tags in that
    // order. Tag case does not matter, and a 404 outside the title does not count.
    const Case cases[] = {
        {"<html><head><title>Not here</title></head></html>", true},  // lowercase, in order
        {"<TITLE>Error 404</TITLE>", true},
        {"x<title lang=en>HTTP 404 - gone</TITLE>", true},
        {"<title>Gone</title> 404", false},                 // 404 after the title
        {"404 <title>Gone</title>", false},                 // 404 before the title
        {"<html><title>Gone</title><head></head>", false},  // head after the title
        {"<head><html><title>Gone</title>", false},
        {"MZ\x90\x00 binary 404", false},
        {"", false},
        // Only the first 1000 bytes count: the title ends beyond them.
        {"<title>404" + padding + "</title>", false},
        {"<title>404" + std::string(980, ' ') + "</title>", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LooksLikeHttpErrorPage(c.text), c.page) << c.text.substr(0, 60);
    }
}

class ErrorPageFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The name depends only on the run's random seed, so each test gets the same path.
        // TearDown removes the file, so the missing-file test finds none.
        path_ = (std::filesystem::temp_directory_path() /
                 ("stub_http_page_" +
                  std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".htm"))
                    .string();
    }
    void TearDown() override { std::filesystem::remove(path_); }
    // The stream opens in truncating mode, so each Write replaces the whole file. It closes at the
    // end of the statement, before the next check reads the file.
    void Write(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
    std::string path_;
};

TEST_F(ErrorPageFile, AnExistingFileIsLookedAtInsteadOfTheContent) {
    Write("<html><head><title>Missing</title></head></html>");
    // The file's page content decides, although the content passed here is no page.
    EXPECT_TRUE(IsHttpErrorPage(path_, "plain bytes"));
    Write("plain bytes");
    EXPECT_FALSE(IsHttpErrorPage(path_, "<title>404</title>"));
}

TEST_F(ErrorPageFile, AMissingFileFallsBackToTheContent) {
    EXPECT_TRUE(IsHttpErrorPage(path_, "<title>404</title>"));
    EXPECT_FALSE(IsHttpErrorPage(path_, "plain bytes"));
}

TEST(DescribeHttpErrorPage, NamesTheUrlOfAnErrorPage) {
    const std::string page = "<html><head><title>404 Not Found</title></head>served by iis</html>";
    const std::string text =
        "<B>404 File Not Found...</B><P><P>URL:  http://h/a.exe.<P><P>Please make sure the file is "
        "available and access is allowed to this file.";
    const std::string hint =
        "<P><P>If you are using an IIS webserver you must define appropriate MIME-Types.";

    // The flag adds the MIME-type hint only for the page that mentions its server; a bare title
    // page gets none. Content that is no page yields the given default text unchanged.
    EXPECT_EQ(DescribeHttpErrorPage("", page, "http://h/a.exe", false, "dflt"), text);
    EXPECT_EQ(DescribeHttpErrorPage("", page, "http://h/a.exe", true, "dflt"), text + hint);
    EXPECT_EQ(DescribeHttpErrorPage("", "<title>404</title>", "http://h/a.exe", true, "dflt"),
              text);
    EXPECT_EQ(
        DescribeHttpErrorPage("", "no page, IIS", "http://h/a.exe", true, "Bad Secret Token!"),
        "Bad Secret Token!");
}

}  // namespace
}  // namespace pd
