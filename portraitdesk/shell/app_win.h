// The application object: makes sure only one station drives the camera (the
// newest start wins) and runs the main dialog modally. The process lives as
// long as that dialog.
#pragma once

#include <windows.h>

#include <string>

namespace pd {

class CIDSNAP01App {
public:
    CIDSNAP01App() = default;

    // Runs the station; false tells the caller to end the process without a
    // message loop of its own.
    bool InitInstance();

    const std::string& profileName() const { return profileName_; }

private:
    void CloseRunningCopy();

    // The framework profile; nothing reads or writes it.
    std::string profileName_;
};

// The caption by which a running copy is found.
extern const char kStationTitle[];

}  // namespace pd
