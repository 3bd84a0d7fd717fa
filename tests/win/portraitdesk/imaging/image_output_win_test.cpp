// The output step of a capture under Wine: clipboard, JPG and BMP files under
// fixed and entered names (name, format, size and resolution read back from
// the file), the failure messages answered by an operator thread, a cancelled
// name, and the picture freed once it is out but kept after a failure or a
// cancelled name, so the save can be repeated.
#include "portraitdesk/imaging/image_output_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>

#include "portraitdesk/imaging/bmp_reader.h"
#include "portraitdesk/imaging/dib_format.h"
#include "portraitdesk/imaging/pixel_recolor.h"
#include "tests/win/portraitdesk/imaging/clipboard_reader_win.h"
#include "tests/win/portraitdesk/imaging/output_test_support.h"
#include "tests/win/portraitdesk/imaging/win_imaging_support.h"

namespace pd {
namespace {

using testing::BoxAnswerer;
using testing::CapturePicture;
using testing::ReadBytes;
using testing::ScratchFolder;

class FakePrompt final : public FileNamePrompt {
public:
    std::optional<std::string> AskFileName(const std::string& folder,
                                           int32_t captureType) override {
        ++asked;
        askedFolder = folder;
        askedType = captureType;
        return answer;
    }

    std::optional<std::string> answer;
    int asked = 0;
    std::string askedFolder;
    int32_t askedType = -1;
};

StationSettings OutputSettings(int32_t captureType, int32_t saveFileType,
                               const ScratchFolder& folder) {
    StationSettings settings;
    settings.captureType = captureType;
    settings.saveFileType = saveFileType;
    settings.path = folder.Path().string() + "\\";
    settings.jpgFileName = folder.File("Fixed Name.JPG");
    return settings;
}

TEST(OutputCapture, WritesTheFileUnderItsNameWithSizeAndResolution) {
    struct Case {
        int32_t captureType;
        int32_t saveFileType;
        const char* answer;  // the operator's name, already cut
        const char* file;
        const char* enteredOutputName;
        bool jpeg;
        int32_t dpiX, dpiY;
    } cases[] = {
        {1, 0, nullptr, "Orrivex Usb.jpg", "", true, 96, 96},
        {1, 1, "card.7", "card.7.JPG", "card.7.JPG", true, 300, 300},
        {1, 1, "", ".JPG", ".JPG", true, 96, 300},
        {2, 1, "card", "card.BMP", "card.BMP", false, 96, 300},
        {2, 0, nullptr, "Fixed Name.BMP", "", false, 300, 96},
    };
    testing::MainWindow mainWindow;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ScratchFolder folder;
        const StationSettings settings = OutputSettings(c.captureType, c.saveFileType, folder);
        FakePrompt prompt;
        if (c.answer != nullptr) prompt.answer = c.answer;
        BitmapRecord picture = CapturePicture(37, 21, c.dpiX, c.dpiY);
        const ColorSnapshot colors = TakeColorSnapshot(picture);

        BoxAnswerer operatorAnswers;
        const OutputOutcome outcome = OutputCapture(mainWindow.Get(), settings, picture, prompt);
        EXPECT_TRUE(operatorAnswers.Seen().empty());
        EXPECT_EQ(outcome.result, 1);
        EXPECT_FALSE(outcome.cancelled);
        EXPECT_EQ(outcome.enteredOutputName, c.enteredOutputName);
        EXPECT_FALSE(picture.IsAllocated());
        EXPECT_EQ(prompt.asked, c.saveFileType == 1 ? 1 : 0);
        if (prompt.asked) {
            EXPECT_EQ(prompt.askedFolder, settings.path);
            EXPECT_EQ(prompt.askedType, c.captureType);
        }

        ASSERT_EQ(folder.Count(), 1u);
        const std::vector<uint8_t> file = ReadBytes(folder.Path() / c.file);
        ASSERT_FALSE(file.empty());
        if (c.jpeg) {
            const testing::JpegFacts facts = testing::ReadJpegFacts(file);
            ASSERT_TRUE(facts.jfif);
            ASSERT_TRUE(facts.frame);
            EXPECT_EQ(facts.width, 37);
            EXPECT_EQ(facts.height, 21);
            EXPECT_EQ(facts.densityUnits, 1);  // dots per inch
            EXPECT_EQ(facts.densityX, c.dpiX);
            EXPECT_EQ(facts.densityY, c.dpiY);
        } else {
            BitmapRecord decoded;
            ASSERT_TRUE(DecodeBmp(file.data(), file.size(), decoded));
            EXPECT_EQ(decoded.Width(), 37);
            EXPECT_EQ(decoded.Height(), 21);
            EXPECT_EQ(decoded.XPelsPerMeter(), PelsPerMeterFromDpi(c.dpiX));
            EXPECT_EQ(decoded.YPelsPerMeter(), PelsPerMeterFromDpi(c.dpiY));
            EXPECT_EQ(TakeColorSnapshot(decoded).colors, colors.colors);
        }
    }
}

TEST(OutputCapture, FixedJpegNameReplacesTheFileOfThatName) {
    testing::MainWindow mainWindow;
    ScratchFolder folder;
    testing::WriteBytes(folder.Path() / "Orrivex Usb.jpg", "previous capture");
    FakePrompt prompt;
    BitmapRecord picture = CapturePicture(16, 16, 96, 96);
    BoxAnswerer operatorAnswers;
    EXPECT_EQ(OutputCapture(mainWindow.Get(), OutputSettings(1, 0, folder), picture, prompt).result,
              1);
    EXPECT_TRUE(testing::ReadJpegFacts(ReadBytes(folder.Path() / "Orrivex Usb.jpg")).frame);
    EXPECT_EQ(folder.Count(), 1u);
}

TEST(OutputCapture, ClipboardGetsThePictureOwnedByTheMainWindow) {
    testing::MainWindow mainWindow;
    ScratchFolder folder;
    FakePrompt prompt;  // "Save File Type" 1 does not ask for clipboard output
    BitmapRecord picture = CapturePicture(45, 31, 96, 300);
    const ColorSnapshot colors = TakeColorSnapshot(picture);

    BoxAnswerer operatorAnswers;
    const OutputOutcome outcome =
        OutputCapture(mainWindow.Get(), OutputSettings(0, 1, folder), picture, prompt);
    EXPECT_TRUE(operatorAnswers.Seen().empty());
    EXPECT_EQ(outcome.result, 1);
    EXPECT_EQ(prompt.asked, 0);
    EXPECT_FALSE(picture.IsAllocated());
    EXPECT_EQ(folder.Count(), 0u);
    EXPECT_EQ(GetClipboardOwner(), mainWindow.Get());

    BitmapRecord pasted;
    ASSERT_TRUE(testing::ReadClipboardDib(mainWindow.Get(), pasted));
    EXPECT_EQ(pasted.Width(), 45);
    EXPECT_EQ(pasted.Height(), 31);
    EXPECT_EQ(pasted.XPelsPerMeter(), 3782);
    EXPECT_EQ(pasted.YPelsPerMeter(), 11820);
    EXPECT_EQ(TakeColorSnapshot(pasted).colors, colors.colors);
}

TEST(OutputCapture, FailureShowsItsMessageWritesNothingAndKeepsThePicture) {
    enum class Setup { NoPicture, MissingFolder, ReadOnlyFile, NameLeavingFolder };
    struct Case {
        const char* what;
        Setup setup;
        int32_t captureType;
        int32_t saveFileType;
        const char* answer;
        const char* text;
        const char* caption;
        bool ownedByMainWindow;
    } cases[] = {
        {"clipboard without picture", Setup::NoPicture, 0, 0, nullptr,
         "Could not save to clipboard", "Error", false},
        {"jpg into a missing folder", Setup::MissingFolder, 1, 0, nullptr, "Error in JPG file save",
         "Error", true},
        {"bmp over a read-only file", Setup::ReadOnlyFile, 2, 1, "card", "Error in BMP file save",
         "Error", true},
        {"jpg name with a folder", Setup::NameLeavingFolder, 1, 1, "..\\card",
         "Error in JPG file save", "Error", true},
    };
    testing::MainWindow mainWindow;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        StationSettings settings = OutputSettings(c.captureType, c.saveFileType, folder);
        FakePrompt prompt;
        if (c.answer != nullptr) prompt.answer = c.answer;
        BitmapRecord picture = CapturePicture(16, 16, 96, 96);
        const std::filesystem::path locked = folder.Path() / "card.BMP";
        switch (c.setup) {
            case Setup::NoPicture:
                picture.Free();
                break;
            case Setup::MissingFolder:
                settings.path = folder.File("missing") + "\\";
                break;
            case Setup::ReadOnlyFile:
                testing::WriteBytes(locked, "old picture");
                ASSERT_TRUE(SetFileAttributesA(locked.string().c_str(), FILE_ATTRIBUTE_READONLY));
                break;
            case Setup::NameLeavingFolder:
                break;
        }

        std::vector<testing::SeenBox> seen;
        OutputOutcome outcome;
        {
            BoxAnswerer operatorAnswers;
            outcome = OutputCapture(mainWindow.Get(), settings, picture, prompt);
            seen = operatorAnswers.Seen();
        }
        EXPECT_LT(outcome.result, 1);
        EXPECT_FALSE(outcome.cancelled);
        EXPECT_TRUE(outcome.kept);
        EXPECT_EQ(picture.IsAllocated(), c.setup != Setup::NoPicture);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].text, c.text);
        EXPECT_EQ(seen[0].caption, c.caption);
        EXPECT_EQ(seen[0].owner, c.ownedByMainWindow ? mainWindow.Get() : nullptr);

        if (c.setup == Setup::ReadOnlyFile) {
            const std::vector<uint8_t> kept = ReadBytes(locked);
            EXPECT_EQ(std::string(kept.begin(), kept.end()), "old picture");
            EXPECT_EQ(folder.Count(), 1u);  // no temporary file beside it
        } else {
            EXPECT_EQ(folder.Count(), 0u);
        }
        EXPECT_FALSE(std::filesystem::exists(folder.Path().parent_path() / "card.JPG"));
    }
}

// The operator can try again with the picture a failed save kept.
TEST(OutputCapture, AFailedSaveCanBeRepeated) {
    testing::MainWindow mainWindow;
    ScratchFolder folder;
    StationSettings settings = OutputSettings(1, 0, folder);
    settings.path = folder.File("later") + "\\";
    BitmapRecord picture = CapturePicture(16, 16, 96, 96);
    BoxAnswerer operatorAnswers;
    FakePrompt prompt;
    EXPECT_LT(OutputCapture(mainWindow.Get(), settings, picture, prompt).result, 1);
    ASSERT_TRUE(picture.IsAllocated());
    ASSERT_TRUE(CreateDirectoryA(folder.File("later").c_str(), nullptr));
    const OutputOutcome retried = OutputCapture(mainWindow.Get(), settings, picture, prompt);
    EXPECT_EQ(retried.result, 1);
    EXPECT_FALSE(retried.kept);
    EXPECT_FALSE(picture.IsAllocated());
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "later" / "Orrivex Usb.jpg"));
    EXPECT_EQ(operatorAnswers.Seen().size(), 1u);
}

TEST(OutputCapture, CancelledNameWritesNothingAndKeepsThePicture) {
    testing::MainWindow mainWindow;
    for (const int32_t captureType : {1, 2}) {
        ScratchFolder folder;
        FakePrompt prompt;  // answers nothing: cancelled
        BitmapRecord picture = CapturePicture(16, 16, 96, 96);
        BoxAnswerer operatorAnswers;
        const OutputOutcome outcome = OutputCapture(
            mainWindow.Get(), OutputSettings(captureType, 1, folder), picture, prompt);
        EXPECT_TRUE(operatorAnswers.Seen().empty());
        EXPECT_TRUE(outcome.cancelled);
        EXPECT_EQ(outcome.result, 0);
        EXPECT_EQ(outcome.enteredOutputName, "");
        EXPECT_EQ(prompt.asked, 1);
        EXPECT_TRUE(outcome.kept);
        EXPECT_TRUE(picture.IsAllocated());
        EXPECT_EQ(folder.Count(), 0u);
    }
}

}  // namespace
}  // namespace pd
