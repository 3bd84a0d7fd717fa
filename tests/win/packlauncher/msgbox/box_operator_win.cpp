/*
 * Helpers that find, read and type into windows of the calling thread, plus BoxOperator, which
 * drives a box through a list of steps from a thread timer. The constructor stores the operator in
 * a global and starts the timer. Each tick looks up the box by class, runs the current step, and
 * moves on only when that step returns true. After kGiveUpTicks ticks it stops running steps and
 * posts WM_CLOSE to the box on each tick, so a stuck test ends with Finished() false. The
 * destructor kills the timer and clears the global, so operators must not overlap in time.
 */
#include "box_operator_win.h"

#include <richedit.h>

namespace pd {
namespace {

// At 20 ms per tick, 500 ticks give a box about 10 s before the operator gives up.
constexpr UINT kTickMs = 20;
constexpr int kGiveUpTicks = 500;  // a box that never shows up or never obeys

// The timer callback gets no context pointer, so Tick reaches the operator through this global.
BoxOperator* g_operator = nullptr;  // one operator at a time on the test thread

struct Search {
    const char* className;
    HWND found;
};

// Returning FALSE stops EnumThreadWindows at the first visible window of the class.
BOOL CALLBACK MatchClass(HWND window, LPARAM lParam) {
    auto* search = reinterpret_cast<Search*>(lParam);
    if (IsWindowVisible(window) && ClassOf(window) == search->className) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// Matches the class name ignoring case and does not check visibility. EnumChildWindows also visits
// grandchildren, so the first such control anywhere under the box wins.
BOOL CALLBACK MatchRichEdit(HWND window, LPARAM lParam) {
    if (lstrcmpiA(ClassOf(window).c_str(), "RICHEDIT") == 0) {
        *reinterpret_cast<HWND*>(lParam) = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

HWND FindThreadWindow(const char* className) {
    Search search = {className, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), MatchClass, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::string ClassOf(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof(name));
    return name;
}

std::string TextOf(HWND window) {
    // Reserves room for the terminator, then shrinks the string to the number of characters
    // actually copied.
    std::string text(static_cast<size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    text.resize(
        static_cast<size_t>(GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

HWND TextControlOf(HWND box) {
    HWND found = nullptr;
    EnumChildWindows(box, MatchRichEdit, reinterpret_cast<LPARAM>(&found));
    return found;
}

bool IsBold(HWND richEdit, int32_t first, int32_t end) {
    CHARRANGE range = {first, end};
    // Moves the control's selection to the range, because EM_GETCHARFORMAT with TRUE reports the
    // format of the selection.
    SendMessageA(richEdit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    CHARFORMATA format = {};
    format.cbSize = sizeof(format);
    SendMessageA(richEdit, EM_GETCHARFORMAT, TRUE, reinterpret_cast<LPARAM>(&format));
    // The mask says whether the whole selection agrees.
    return (format.dwMask & CFM_BOLD) && (format.dwEffects & CFE_BOLD);
}

// lParam 1 is a repeat count of one.
void PostKey(HWND window, WPARAM key) { PostMessageA(window, WM_KEYDOWN, key, 1); }

void PostAltKey(HWND window, WPARAM key) {
    // Bit 29 of lParam is the context code, which marks Alt as held.
    PostMessageA(window, WM_SYSKEYDOWN, key, 1 | (1 << 29));
}

BoxOperator::BoxOperator(const char* boxClass, std::vector<Step> steps)
    : boxClass_(boxClass), steps_(std::move(steps)) {
    g_operator = this;
    // With no window, SetTimer returns a fresh id, which KillTimer needs later.
    timer_ = SetTimer(nullptr, 0, kTickMs, Tick);
}

BoxOperator::~BoxOperator() {
    KillTimer(nullptr, timer_);
    g_operator = nullptr;
}

void CALLBACK BoxOperator::Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (g_operator) g_operator->RunStep();
}

void BoxOperator::RunStep() {
    // After the last step, ticks are no longer counted, so a finished operator never closes the
    // box.
    if (next_ == steps_.size()) return;
    HWND box = FindThreadWindow(boxClass_);
    // Ticks are counted whether or not the box exists yet.
    if (++ticks_ > kGiveUpTicks) {
        if (box) PostMessageA(box, WM_CLOSE, 0, 0);
        return;
    }
    // A step that returns false stays current and runs again on the next tick.
    if (box && steps_[next_](box)) ++next_;
}

}  // namespace pd
