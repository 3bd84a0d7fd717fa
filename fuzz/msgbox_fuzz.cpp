// Fuzz entry: a message-box text with its markup, as a package's language
// table or a downloaded page can bring it, laid out the way the box window
// does. The first line holds the parameters the window would get from the
// system (a few bytes: font size, screen dots per inch, character width,
// button set), the rest is the text.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_text.h"
#include "packlauncher/msgbox/zy_msg_box.h"
#include "packlauncher/msgbox/zy_msg_box_buttons.h"
#include "packlauncher/msgbox/zy_msg_box_layout.h"
#include "packlauncher/msgbox/zy_msg_box_markup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pd;
    fuzz::FuzzText input(data, size);
    const int32_t points = 1 + input.Byte() % 72;
    const int32_t dpi = 72 + input.Byte() % 200;
    const int32_t charWidth = 1 + input.Byte() % 40;
    const uint32_t flags = input.Byte() | (static_cast<uint32_t>(input.Byte()) << 8);
    const std::string_view captions = input.Line();
    const std::string_view markup = input.Rest();

    const std::string headed = WithMsgBoxHeading("Error", markup);
    const MsgBoxText text = ConvertMsgBoxMarkup(headed);
    // Ranges may overlap (an opening tag pairs with the first closing tag of the
    // text), but each lies within the text.
    for (const BoldRange& range : text.bold) {
        FUZZ_CHECK(0 <= range.first && range.first < range.end);
        FUZZ_CHECK(static_cast<size_t>(range.end) <= text.text.size());
    }
    const std::vector<std::string> lines = MsgBoxLines(text.text);
    FUZZ_CHECK(!lines.empty());

    const int32_t fontHeight = -MsgBoxFontHeight(points, dpi);
    const int32_t lineHeight = MsgBoxLineHeight(std::max(fontHeight, 1), 0, "Tahoma");
    std::vector<int32_t> extents;
    for (const std::string& line : lines) {
        extents.push_back(static_cast<int32_t>(std::min<size_t>(line.size(), 100000)) * charWidth);
    }
    MsgBoxSize control = MsgBoxTextSize(extents, lineHeight);
    FUZZ_CHECK(control.width > 0 && control.width <= kMsgBoxWrapWidth);
    FUZZ_CHECK(control.height >= lineHeight * static_cast<int32_t>(lines.size()));
    if (!text.bold.empty()) {
        control.width = MsgBoxWidthForBold(control, [&](int32_t width) {
            return MsgBoxSize{width, control.height * kMsgBoxWrapWidth / std::max(width, 1)};
        });
    }
    const MsgBoxSize window = MsgBoxWindowSize(control, 3, 3, 19);
    const MsgBoxSize client{window.width - 6, window.height - 25};
    const MsgBoxRect place = MsgBoxTextPlace(client, control);
    FUZZ_CHECK(place.left >= kMsgBoxStripWidth);
    (void)MsgBoxCentred({0, 0, 1280, 1024}, window);

    const std::vector<MsgBoxButton> buttons = MsgBoxButtons(flags, captions);
    const size_t chosen = MsgBoxDefaultButton(flags, buttons.size());
    FUZZ_CHECK(buttons.empty() || chosen < buttons.size());
    const std::vector<MsgBoxRect> places = MsgBoxButtonPlaces(client, buttons.size());
    FUZZ_CHECK(places.size() == buttons.size());
    for (char letter : captions.substr(0, 8)) {
        const int32_t alt = MsgBoxAltLetterButton(buttons, letter);
        const int32_t accelerator = MsgBoxAcceleratorButton(buttons, letter);
        FUZZ_CHECK(alt < static_cast<int32_t>(buttons.size()));
        FUZZ_CHECK(accelerator < static_cast<int32_t>(buttons.size()));
    }
    if (!buttons.empty()) {
        const int32_t focused = static_cast<int32_t>(flags % buttons.size());
        FUZZ_CHECK(MsgBoxNextButton(focused, buttons.size()) < buttons.size());
        FUZZ_CHECK(MsgBoxPreviousButton(focused, buttons.size()) < buttons.size());
    }
    return 0;
}
