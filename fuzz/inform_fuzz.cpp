// Fuzz entry: the bytes are a downloaded inform file. It is read (descrambled
// when marked) and its message goes the way the news window shows it: markup
// converted, lines split, link trimmed, window laid out. Scrambling the text
// with any key and reading it again gives the same content.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_text.h"
#include "packlauncher/msgbox/inform_file_text.h"
#include "packlauncher/msgbox/stub_inform_dlg.h"
#include "packlauncher/msgbox/zy_msg_box_markup.h"
#include "tools/packbuilder/inform_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pd;
    const std::string_view raw(reinterpret_cast<const char*>(data), size);
    const InformFileContent content = ReadInformFile(raw);
    FUZZ_CHECK(content.complete || content.message.empty());

    const MsgBoxText shown = ConvertMsgBoxMarkup(content.message);
    for (const BoldRange& range : shown.bold) {
        FUZZ_CHECK(0 <= range.first && range.first <= range.end);
        FUZZ_CHECK(static_cast<size_t>(range.end) <= shown.text.size());
    }
    FUZZ_CHECK(!MsgBoxLines(shown.text).empty());
    const std::string link = TrimInformLink(content.element2);
    const InformAction action = ChooseInformAction(shown.text, link);
    FUZZ_CHECK(action != InformAction::kShowText || !shown.text.empty());
    const InformLayout layout = InformDlgLayout({400, 300}, !link.empty());
    FUZZ_CHECK(layout.button.has_value() == !link.empty());

    // The plain text read back through the scrambling gives the same content.
    const std::string plain = DescrambleInformText(raw);
    if (plain.rfind(std::string(kInformScrambledMark), 0) != 0) {
        const uint8_t key = size > 0 ? data[size - 1] : 0;
        const InformFileContent again = ReadInformFile(ScrambleInformText(plain, key));
        FUZZ_CHECK(again.complete == content.complete);
        FUZZ_CHECK(again.scrambledToken == content.scrambledToken);
        FUZZ_CHECK(again.element1 == content.element1 && again.element2 == content.element2);
        FUZZ_CHECK(again.message == content.message);
    }
    return 0;
}
