// The stub's role choice and the texts it builds for the copies it starts,
// without touching the system: names, class names, command-line options and
// the window position.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "packlauncher/support/path_names.h"

namespace pd {

// Private messages of the main window.
inline constexpr uint32_t kWmShutDown = 0x0400 + 99;   // wm_ShutDown
inline constexpr uint32_t kWmLocalMsg = 0x0400 + 100;  // wm_LocalMsg
inline constexpr uint32_t kWmAgentMsg = 0x0400 + 101;  // wm_AgentMsg

// Listener notifications.
inline constexpr int32_t kNotifyLoopEnded = 43;
inline constexpr int32_t kNotifyOwnWindow = 50;
inline constexpr int32_t kNotifyAgentMsgId = 51;

inline constexpr int32_t kMainWindowWidth = 492;
inline constexpr int32_t kMainWindowHeight = 110;

// What the role tests need to know about the running executable.
struct RoleFacts {
    std::string exePath;
    std::string agentName;  // package information element 2
    bool thisIsAutoUpdateProg = false;
    bool spanCdFlag = false;  // trailer flag bit 2
    int64_t spanCdLevel = 1;  // /SpanCdLvl=, default 1
    // The executable is the launcher's "Y_" copy in a setup temporary folder
    // (IsSpanCdCopyPath).
    bool spanCdCopy = false;
};

bool ThisIs_Plain_AutoUpdate_Exe(const RoleFacts& facts);
bool ThisIs_X_AutoUpdate_Exe(const RoleFacts& facts);
// A span-CD package at level 1, unless this is the launcher's copy already:
// the copy never relaunches, whatever level the user's own switches name
// (they come first on its command line).
bool IsSpanCdFirstLevel(const RoleFacts& facts);
// The launcher's copy of a span-CD package deletes itself and its folder once
// its setup has run. No other setup does, whatever its /SpanCdLvl= says.
bool DeletesItselfAfterSetup(const RoleFacts& facts);

// Whether `exePath` is a "Y_" file in a "SETUP_" folder of `userTempFolder`
// (names compared without regard to case): where the span-CD launcher puts
// its copy.
bool IsSpanCdCopyPath(std::string_view exePath, std::string_view userTempFolder);

enum class StubRole { PlainAgent, WorkingAgent, SpanCdFirstLevel, Setup };
// The first matching role, in that order.
StubRole ChooseRole(const RoleFacts& facts);

// ".AutoUpdate." and the file name without its extension for an agent, else
// the executable's full path. A path longer than a window class name may be
// (255 characters) gives "~", eight hex digits of a hash of the whole path
// in capitals (class names are compared without case) and the path's last
// 246 characters: each executable still has a class of its own.
std::string StubClassNameFor(const RoleFacts& facts);
// Class of the working agent's window: ".AutoUpdate.X_" and AgentName without
// its last extension.
std::string X_ExeClassName(std::string_view agentName);

// The working copy's path: the executable's folder, "\X_" and its file name.
std::string X_ExePath(std::string_view exePath);
// " /TRANSIENTx=<transient>" when given, then " /SleepX=<delay>" when given.
std::string X_ExeOptions(std::string_view transient, std::string_view delay);

// The relaunched span-CD copy: folder "\Y_" and the file name.
std::string Y_ExePath(std::string_view tempFolder, std::string_view exePath);
// The tail, " /SpanCdLvl=2 /SpanDiskFName1="<exe>.001"", " /OriginExe="<exe>"",
// trimmed.
std::string SpanCdRelaunchOptions(std::string_view tail, std::string_view exePath);

// The /WM_MSG= value "h:m": listener window and message (0 when not a number).
struct ListenerAddress {
    int64_t window = 0;
    int64_t message = 0;
};
ListenerAddress ParseWmMsgValue(std::string_view value);

// Left (or top) edge that centres `size` in a work area, rounded toward minus
// infinity.
int32_t CentredEdge(int32_t areaStart, int32_t areaLength, int32_t size);

}  // namespace pd
