// The inform window (module StubInformDlg): a longer read-only text in a
// resizable window, with an optional button that opens a link through the
// shell. The update agent shows its news with it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string_view>

namespace pd {

// Shows `text` (as it is, no markup) in a window titled `title` of `width` x
// `height` pixels, centred on the screen, until the user closes it. With a
// link, a button captioned `buttonCaption` opens the link and closes the
// window. With no text the link is opened at once. Returns whether anything
// was shown or opened (false: no text and no link).
bool ShowInformDlg(HWND owner, std::string_view title, std::string_view buttonCaption,
                   int32_t charset, int32_t fontSize, std::string_view fontName, bool rightToLeft,
                   int32_t width, int32_t height, std::string_view link, std::string_view text);

}  // namespace pd
