// Which entered names can be a file in the output folder, and why not.
#include "portraitdesk/imaging/output_file_name.h"

#include <gtest/gtest.h>

#include <string>

#include "portraitdesk/imaging/image_output.h"

namespace pd {
namespace {

TEST(CheckOutputFileName, RefusesWhatNoFileNameHolds) {
    using P = OutputNameProblem;
    const std::string folder = "C:\\users\\public\\";
    struct Case {
        std::string name;
        P problem;
    };
    const Case cases[] = {
        {"card.7.JPG", P::None},
        {".JPG", P::None},  // only an extension was entered
        {"photo .JPG", P::None},
        {"  lead.BMP", P::None},
        {"CONSOLE.JPG", P::None},
        {"COM10.JPG", P::None},
        {"LPT0.JPG", P::None},
        {"my con.JPG", P::None},
        {"..\\card.JPG", P::ForbiddenCharacter},
        {"sub/card.JPG", P::ForbiddenCharacter},
        {"C:card.JPG", P::ForbiddenCharacter},
        {"what?.JPG", P::ForbiddenCharacter},
        {"a*b.JPG", P::ForbiddenCharacter},
        {"\"quoted\".JPG", P::ForbiddenCharacter},
        {"<tag>.JPG", P::ForbiddenCharacter},
        {"a|b.BMP", P::ForbiddenCharacter},
        {"tab\there.JPG", P::ForbiddenCharacter},
        {std::string("nul\x01.JPG"), P::ForbiddenCharacter},
        {"CON.JPG", P::ReservedDeviceName},
        {"con.JPG", P::ReservedDeviceName},
        {"Nul.BMP", P::ReservedDeviceName},
        {"aux.x.JPG", P::ReservedDeviceName},
        {"PRN .JPG", P::ReservedDeviceName},
        {"com1.JPG", P::ReservedDeviceName},
        {"LPT9.BMP", P::ReservedDeviceName},
        {std::string(240, 'n') + ".JPG", P::TooLong},
        {std::string(239, 'n') + ".JPG", P::None},  // 16 + 239 + 4 = 259
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckOutputFileName(folder, c.name), c.problem) << '"' << c.name << '"';
    }
}

// As typed, before the cut at the last full stop and the closing extension.
TEST(CheckEnteredFileName, TheTypedNameAndTheNameWritten) {
    using P = OutputNameProblem;
    struct Case {
        const char* typed;
        int32_t captureType;
        P problem;
    };
    const Case cases[] = {
        {"card.7.png", kCaptureToJpg, P::None},
        {".jpg", kCaptureToBmp, P::None},
        {"..\\card", kCaptureToJpg, P::ForbiddenCharacter},  // the cut would leave "."
        {"card.a|b", kCaptureToJpg, P::ForbiddenCharacter},
        {"con.jpg", kCaptureToJpg, P::ReservedDeviceName},
        {"LPT1", kCaptureToBmp, P::ReservedDeviceName},
        {"console.jpg", kCaptureToJpg, P::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckEnteredFileName("D:\\cards\\", c.typed, c.captureType), c.problem)
            << c.typed;
    }
}

TEST(CheckOutputFileName, EveryProblemHasItsReason) {
    EXPECT_EQ(OutputNameProblemText(OutputNameProblem::None), "");
    for (const OutputNameProblem problem :
         {OutputNameProblem::ForbiddenCharacter, OutputNameProblem::ReservedDeviceName,
          OutputNameProblem::TooLong}) {
        EXPECT_FALSE(OutputNameProblemText(problem).empty());
    }
}

TEST(ResolveOutputTarget, AnEnteredNameNoFileCanHaveIsNotWritten) {
    for (const char* name : {"what?", "a|b", "CON", "nul.x"}) {
        StationSettings settings;
        settings.captureType = kCaptureToJpg;
        settings.saveFileType = kSaveFileTypeEnteredName;
        const OutputTarget target = ResolveOutputTarget(settings, name);
        EXPECT_EQ(target.destination, OutputDestination::File) << name;
        EXPECT_EQ(target.fileName, "") << name;
    }
}

}  // namespace
}  // namespace pd
