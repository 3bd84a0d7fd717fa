// A scripted operator for the boxes under test. Its steps run on a thread timer
// inside the box's own message loop; a timer tick comes only when the thread's
// queue holds nothing else, so each step sees everything the previous step's
// posted keys and commands have done.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace pd {

// The first visible window of class `className` on this thread, or nullptr.
HWND FindThreadWindow(const char* className);

// A child control's class name and text.
std::string ClassOf(HWND window);
std::string TextOf(HWND window);

// The rich-text control of a box (its only child of class "RICHEDIT").
HWND TextControlOf(HWND box);

// Whether characters [first, end) of a rich-text control are bold.
bool IsBold(HWND richEdit, int32_t first, int32_t end);

// Keys as a keyboard would send them to `window`.
void PostKey(HWND window, WPARAM key);
void PostAltKey(HWND window, WPARAM key);

class BoxOperator {
public:
    // A step gets the box window once it exists and returns true when it is
    // done; false runs it again at the next tick.
    using Step = std::function<bool(HWND box)>;

    BoxOperator(const char* boxClass, std::vector<Step> steps);
    ~BoxOperator();
    BoxOperator(const BoxOperator&) = delete;
    BoxOperator& operator=(const BoxOperator&) = delete;

    // True when every step ran; false when the operator gave up and closed the
    // box after waiting too long.
    bool Finished() const { return next_ == steps_.size(); }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
    void RunStep();

    const char* boxClass_;
    std::vector<Step> steps_;
    size_t next_ = 0;
    int ticks_ = 0;
    UINT_PTR timer_ = 0;
};

}  // namespace pd
