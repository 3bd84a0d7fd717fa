// Every text label of the station's windows fits its text at the DPIs the main
// window's layout supports (96, 120 and 144). The dialog templates are read
// from the resources linked into this program; each label's width is worked out
// the way the dialog manager does it (dialog units from the template font at
// that DPI), or taken from the main window's layout where the layout sizes the
// control. Labels whose text the station changes at run time are measured with
// every text they can show.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "portraitdesk/res/autocrop_dialog_ids.h"
#include "portraitdesk/res/crop_page_ids.h"
#include "portraitdesk/res/output_dialog_ids.h"
#include "portraitdesk/res/photo_check_page_ids.h"
#include "portraitdesk/res/resource.h"
#include "portraitdesk/res/settings_pages_ids.h"
#include "portraitdesk/shell/main_layout.h"
#include "portraitdesk/shell/review_layout.h"

namespace pd {
namespace {

struct Item {
    uint32_t style = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    int32_t id = 0;
    bool isStatic = false;
    bool isGroupBox = false;
    std::wstring text;
};

struct Template {
    uint16_t pointSize = 8;
    std::wstring face;
    std::vector<Item> items;
};

// Reads a name-or-ordinal field; returns the text (empty for an ordinal) and
// the ordinal through `ordinal`.
const WORD* ReadNameOrOrdinal(const WORD* p, std::wstring& text, WORD* ordinal) {
    text.clear();
    if (ordinal) *ordinal = 0;
    if (*p == 0xFFFF) {
        if (ordinal) *ordinal = p[1];
        return p + 2;
    }
    while (*p) text.push_back(static_cast<wchar_t>(*p++));
    return p + 1;
}

const WORD* AlignDword(const WORD* p) {
    return reinterpret_cast<const WORD*>((reinterpret_cast<uintptr_t>(p) + 3) & ~uintptr_t{3});
}

// The extended template layout (DIALOGEX), which every station dialog uses.
bool ReadTemplate(int resourceId, Template& out) {
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(resourceId), MAKEINTRESOURCEW(5));
    if (!found) return false;
    const WORD* p = static_cast<const WORD*>(LockResource(LoadResource(nullptr, found)));
    if (!p || p[0] != 1 || p[1] != 0xFFFF) return false;
    const uint32_t style = *reinterpret_cast<const DWORD*>(p + 6);
    const WORD count = p[8];
    p += 13;  // version, signature, help id, extended style, style, count, x, y, cx, cy
    std::wstring ignored;
    p = ReadNameOrOrdinal(p, ignored, nullptr);  // menu
    p = ReadNameOrOrdinal(p, ignored, nullptr);  // class
    p = ReadNameOrOrdinal(p, ignored, nullptr);  // caption
    if (style & DS_SETFONT) {
        out.pointSize = p[0];
        p += 3;  // point size, weight, italic and charset
        p = ReadNameOrOrdinal(p, out.face, nullptr);
    }
    for (WORD i = 0; i < count; ++i) {
        p = AlignDword(p);
        Item item;
        item.style = *reinterpret_cast<const DWORD*>(p + 4);
        item.x = static_cast<int16_t>(p[6]);
        item.y = static_cast<int16_t>(p[7]);
        item.cx = static_cast<int16_t>(p[8]);
        item.cy = static_cast<int16_t>(p[9]);
        item.id = *reinterpret_cast<const int32_t*>(p + 10);
        p += 12;
        std::wstring className;
        WORD classOrdinal = 0;
        p = ReadNameOrOrdinal(p, className, &classOrdinal);
        p = ReadNameOrOrdinal(p, item.text, nullptr);
        const WORD extra = *p++;
        p = reinterpret_cast<const WORD*>(reinterpret_cast<const BYTE*>(p) + extra);
        const bool isButton = classOrdinal == 0x80 || _wcsicmp(className.c_str(), L"Button") == 0;
        item.isStatic = classOrdinal == 0x82 || _wcsicmp(className.c_str(), L"Static") == 0;
        item.isGroupBox = isButton && (item.style & BS_TYPEMASK) == BS_GROUPBOX;
        out.items.push_back(item);
    }
    return true;
}

// What the dialog manager does at `dpi`: the template font at that size, and
// the horizontal base unit from the font's average letter width.
class DialogFont {
public:
    DialogFont(const Template& dialog, int dpi) {
        dc_ = CreateCompatibleDC(nullptr);
        font_ = CreateFontW(-MulDiv(dialog.pointSize, dpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE,
                            FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                            DEFAULT_QUALITY, DEFAULT_PITCH, dialog.face.c_str());
        old_ = SelectObject(dc_, font_);
        static const wchar_t kLetters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        SIZE size{};
        GetTextExtentPoint32W(dc_, kLetters, 52, &size);
        baseX_ = (size.cx / 26 + 1) / 2;
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc_, &metrics);
        baseY_ = metrics.tmHeight;
    }
    ~DialogFont() {
        SelectObject(dc_, old_);
        DeleteObject(font_);
        DeleteDC(dc_);
    }
    int Width(int dialogUnits) const { return MulDiv(dialogUnits, baseX_, 4); }
    int Height(int dialogUnits) const { return MulDiv(dialogUnits, baseY_, 8); }

    // The text's extent as a static control draws it ("&" marks the mnemonic).
    SIZE Extent(const std::wstring& text, int width, bool wraps, bool noPrefix) const {
        RECT box{0, 0, width, 0};
        UINT format = DT_CALCRECT | DT_EXPANDTABS | (wraps ? DT_WORDBREAK : DT_SINGLELINE) |
                      (noPrefix ? DT_NOPREFIX : 0);
        DrawTextW(dc_, text.c_str(), static_cast<int>(text.size()), &box, format);
        return {box.right - box.left, box.bottom - box.top};
    }
    int CharWidth() const { return baseX_; }

private:
    HDC dc_ = nullptr;
    HFONT font_ = nullptr;
    HGDIOBJ old_ = nullptr;
    int baseX_ = 0, baseY_ = 0;
};

// Texts the station puts into labels at run time, besides the template's.
const std::map<std::pair<int, int>, std::vector<std::wstring>>& RunTimeTexts() {
    static const std::map<std::pair<int, int>, std::vector<std::wstring>> texts = {
        {{IDD_MAIN_DIALOG, IDC_BRIGHTNESS_LABEL}, {L"Subject Distance", L"Brightness Level"}},
        {{IDD_MAIN_DIALOG, IDC_BRIGHTNESS_GROUP},
         {L"Flash Intensity", L"Live Brightness", L"Flash Brightness"}},
    };
    return texts;
}

// The main window's layouts (live and review) size some controls themselves,
// in pixels.
int LayoutWidth(int dialogId, int controlId, int dpi) {
    if (dialogId != IDD_MAIN_DIALOG) return 0;
    const int32_t dpiClass = DpiClassFromDpi(dpi);
    std::vector<ControlPlacement> placements = ComputeMainLayout(dpiClass, 640, 480).controls;
    for (const ControlPlacement& colour : ColourControlsLayout(dpiClass, 640, 480, 480)) {
        placements.push_back(colour);
    }
    for (const ControlPlacement& placement : placements) {
        if (placement.id == controlId && !placement.keepSize) return placement.width;
    }
    return 0;
}

TEST(LabelsFit, EveryLabelShowsItsWholeTextAtEverySupportedDpi) {
    const int dialogs[] = {IDD_ABOUTBOX,        IDD_MAIN_DIALOG,      IDD_CROP_PAGE,
                           IDD_PHOTO_CHECK_PAGE, IDD_FLESH_TONES_PAGE, IDD_ADVANCED_PAGE,
                           IDD_CAPTURE_TYPE_PAGE, IDD_PASSWORD,        IDD_ENTER_FILE_NAME,
                           IDD_AUTO_CROP,        IDD_EYE_DISTANCE};
    int measured = 0;
    for (int dialogId : dialogs) {
        Template dialog;
        ASSERT_TRUE(ReadTemplate(dialogId, dialog)) << "dialog " << dialogId;
        for (int dpi : {96, 120, 144}) {
            const DialogFont font(dialog, dpi);
            for (const Item& item : dialog.items) {
                if (!item.isStatic && !item.isGroupBox) continue;
                if (item.isStatic && (item.style & SS_TYPEMASK) > SS_RIGHT &&
                    (item.style & SS_TYPEMASK) != SS_LEFTNOWORDWRAP) {
                    continue;  // icons, frames, bitmaps
                }
                std::vector<std::wstring> texts{item.text};
                auto extra = RunTimeTexts().find({dialogId, item.id});
                if (extra != RunTimeTexts().end()) texts = extra->second;
                const int layoutWidth = LayoutWidth(dialogId, item.id, dpi);
                const int width = layoutWidth ? layoutWidth : font.Width(item.cx);
                const int height = font.Height(item.cy);
                for (const std::wstring& text : texts) {
                    if (text.empty()) continue;
                    ++measured;
                    const std::string shown(text.begin(), text.end());
                    if (item.isGroupBox) {
                        // The frame's title starts a character in and needs a
                        // character's room at its right end.
                        const SIZE extent = font.Extent(text, width, false, false);
                        EXPECT_LE(extent.cx + 2 * font.CharWidth(), width)
                            << "group \"" << shown << "\" in dialog " << dialogId << " at " << dpi
                            << " dpi";
                        continue;
                    }
                    const bool wraps = (item.style & SS_TYPEMASK) != SS_LEFTNOWORDWRAP &&
                                       height >= 2 * font.Height(8);
                    const SIZE extent = font.Extent(text, width, wraps, (item.style & SS_NOPREFIX) != 0);
                    EXPECT_LE(extent.cx, width) << "label \"" << shown << "\" in dialog "
                                                << dialogId << " at " << dpi << " dpi";
                    EXPECT_LE(extent.cy, height) << "label \"" << shown << "\" in dialog "
                                                 << dialogId << " at " << dpi << " dpi";
                }
            }
        }
    }
    EXPECT_GT(measured, 0);
}

// A label that reaches over its group's frame is cut where the frame is drawn.
TEST(LabelsFit, TheBrightnessLabelStaysInsideItsGroup) {
    Template dialog;
    ASSERT_TRUE(ReadTemplate(IDD_MAIN_DIALOG, dialog));
    for (int dpi : {96, 120, 144}) {
        const DialogFont font(dialog, dpi);
        const MainLayout layout = ComputeMainLayout(DpiClassFromDpi(dpi), 640, 480);
        const ControlPlacement* group = nullptr;
        const ControlPlacement* label = nullptr;
        for (const ControlPlacement& placement : layout.controls) {
            if (placement.id == IDC_BRIGHTNESS_GROUP) group = &placement;
            if (placement.id == IDC_BRIGHTNESS_LABEL) label = &placement;
        }
        ASSERT_TRUE(group && label) << dpi << " dpi";
        for (const wchar_t* text : {L"Subject Distance", L"Brightness Level"}) {
            const SIZE extent = font.Extent(text, 1000, false, false);
            EXPECT_LE(label->x + extent.cx, group->x + group->width - 2) << dpi << " dpi";
            EXPECT_GE(label->x, group->x + 2) << dpi << " dpi";
        }
    }
}

}  // namespace
}  // namespace pd
