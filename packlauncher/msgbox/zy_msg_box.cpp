/*
 * Keeps the message box's font and a one-shot position as module state, and turns a standard
 * message-box call into a request made of flags, text and an owner choice. SetMsgBoxFont and
 * SetMsgBoxPosition are called before a box is shown. TakeMsgBoxPosition consumes the stored
 * position, so it applies to one box only.
 */
#include "packlauncher/msgbox/zy_msg_box.h"

#include "packlauncher/support/sub.h"

namespace pd {
namespace {

// One box at a time on the stub's one thread: the settings are module state.
MsgBoxFontSettings g_font;
std::optional<MsgBoxPosition> g_nextPosition;

constexpr int32_t kHebrewCharset = 177;
constexpr int32_t kArabicCharset = 178;

bool IsStandardCaption(std::string_view caption) {
    for (int32_t i = 0; i < SUB::Count(kStdCaptions); ++i) {
        if (SUB::SameText(SUB::Item(kStdCaptions, i), caption)) return true;
    }
    return false;
}

std::string AsciiUpper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        // Only ASCII letters change; other bytes, including those of other code pages, stay as
        // they are.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

}  // namespace

void SetMsgBoxFont(std::string_view name, int32_t points, int32_t charset) {
    // An empty name or zero points keeps the earlier value, but the charset is always replaced.
    if (!name.empty()) g_font.name = std::string(name);
    if (points != 0) g_font.points = points;
    g_font.charset = charset;
}

const MsgBoxFontSettings& MsgBoxFont() { return g_font; }

void SetMsgBoxPosition(int32_t x, int32_t y) { g_nextPosition = MsgBoxPosition{x, y}; }

std::optional<MsgBoxPosition> TakeMsgBoxPosition() {
    std::optional<MsgBoxPosition> position = g_nextPosition;
    // The position is cleared when taken, so a second call without a new SetMsgBoxPosition gives
    // nothing.
    g_nextPosition.reset();
    return position;
}

std::string WithMsgBoxHeading(std::string_view caption, std::string_view text) {
    const std::string heading =
        IsStandardCaption(caption) ? AsciiUpper(caption) : std::string(caption);
    // The leading "<" keeps the heading's bold tag from being the text's first
    // character; the markup drops it again.
    return "<<b>" + heading + "</b><P><P>" + std::string(text) + "<P>";
}

StdMsgBoxRequest PrepareStdMsgBox(uintptr_t ownerCode, std::string_view text,
                                  std::string_view caption, uint32_t flags, int32_t charset) {
    StdMsgBoxRequest request;
    request.flags = flags | kMsgBoxSystemModalBits;
    // Hebrew (177) and Arabic (178) charsets add right alignment and right-to-left reading to the
    // caller's flags.
    if (charset == kHebrewCharset || charset == kArabicCharset) {
        request.flags |= kMsgBoxRightAligned | kMsgBoxRightToLeft;
    }
    // Only an ownerless box gets the caption as a bold heading inside its text; owned boxes take
    // the text unchanged.
    request.text = ownerCode == kOwnerNone ? WithMsgBoxHeading(caption, text) : std::string(text);
    request.ownedByActiveWindow = ownerCode == kOwnerActive || ownerCode == kOwnerActiveNoClose;
    // kOwnerActiveNoClose is owned by the active window, like kOwnerActive, and also adds
    // kMsgBoxNoClose.
    if (ownerCode == kOwnerActiveNoClose) request.flags |= kMsgBoxNoClose;
    return request;
}

}  // namespace pd
