// "Photo Check Results": a small window of its own beside the main window that
// shows, during a review, each check's result on the capture, one line each.
// It never takes the focus from the review's controls.
#pragma once

#include <windows.h>

#include <string>

#include "portraitdesk/photocheck/photo_check.h"

namespace pd {

inline constexpr char kPhotoCheckResultsTitle[] = "Photo Check Results";
// The read-only edit that holds the lines.
constexpr int kPhotoCheckResultsTextId = 100;

// The window's text: an overall line, then DescribeCheck of each check.
std::string PhotoCheckResultsText(const PhotoCheckReport& report);

class PhotoCheckResultsWindow {
public:
    PhotoCheckResultsWindow() = default;
    ~PhotoCheckResultsWindow();
    PhotoCheckResultsWindow(const PhotoCheckResultsWindow&) = delete;
    PhotoCheckResultsWindow& operator=(const PhotoCheckResultsWindow&) = delete;

    // Shows the report to the right of `owner` (to its left when the screen
    // ends there), made on first use.
    void Show(HWND owner, const PhotoCheckReport& report);
    void Hide();

private:
    HWND window_ = nullptr;
    HWND text_ = nullptr;
};

}  // namespace pd
