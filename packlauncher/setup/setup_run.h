// The setup run (module UnPack, setup half), the part that needs no system:
// the engine's command line, its token atom and window class, the texts of the
// temp-space and download questions, the choice of another temp drive and the
// update-agent copy of an internet package.
//
// The engine's command line, for a stub at C:\Dl\setup.exe started with
// "/hide /SpanCdLvl=2" whose start entry is "engine.exe*/S":
//
//   C:\Temp\SETUP_123\engine.exe /hide /S /TH_ID=_77 /OriginExe="C:\Dl\setup.exe"
//
// (the span-CD switches of the stub's own tail are cut out; an update agent adds
// " /AutoUpdateProg").
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pd {

// The shortcuts an update's information asks to remove once its engine has
// confirmed the installation (RemoveStartUpShortcut, RemoveCheckForNewUpdateShortcut).
struct ShortcutRemoval {
    bool startUp = false;
    bool checkForUpdate = false;
};

// A language text: the value of `key`, or `fallback` when the table lacks it.
using LanguageLookup = std::function<std::string(std::string_view key, std::string_view fallback)>;

// Default texts of the setup role's language keys.
inline constexpr std::string_view kTitleDefault = "Instally Installation Suite";  // s0
inline constexpr std::string_view kExtractingDefault = "Extracting Files...";     // s1
inline constexpr std::string_view kTempDriveInfoDefault =
    "Instally will extract files to your Temp Drive (<DRIVE>)<P>";  // s2
inline constexpr std::string_view kLimitedSpaceDefault =
    "Limited Free Space on your Temp Drive! (<DRIVE>)<P>";  // s3
inline constexpr std::string_view kSpaceRequiredDefault =
    "<P>Estimated space required on your Temp drive is: <T>  <SPACE_REQ> MB<P>";  // s4
inline constexpr std::string_view kSpaceAvailableDefault =
    "Free space available on your Temp drive is: <T>  <SPACE_AVAIL> MB<P>";         // s5
inline constexpr std::string_view kContinueDefault = "<P>Continue with Setup?<P>";  // s6
inline constexpr std::string_view kBadCrcDefault =
    "Bad CRC!<P>This indicates that your setup file might be corrupted...";  // s7
inline constexpr std::string_view kDiskPromptDefault =
    "Please insert <B>DISK #<DISK_NUM></B> and press OK to continue";           // s8
inline constexpr std::string_view kDownloadingDefault = "Downloading File...";  // s10
inline constexpr std::string_view kDownloadQuestionDefault =
    "<b>INTERNET DOWNLOAD</b><p><p>Instally will download the Setup File from the "
    "Internet...<p>Please make sure your Internet connection is properly set.<p><p>Continue "
    "with Setup?<p><P>Size: <SIZE> MB<P>";  // s11
inline constexpr std::string_view kNoConnectionDefault =
    "No valid Internet Connection.<p>Can not Download File!";  // s12
inline constexpr std::string_view kBadTokenText = "Bad Secret Token!";
// A whole package that marks no file to start (the packager's mistake).
inline constexpr std::string_view kNoStartFileText =
    "This package names no setup program to start.<P>Nothing was installed.";
// The setup's window could not be made.
inline constexpr std::string_view kNoWindowText =
    "The setup could not open its window.<P>Nothing was installed.";
// The error marker of a refused download: never shown.
inline constexpr std::string_view kRefusedMarker = "!";

// Bytes as megabytes for the questions: "." as decimal point, one decimal
// above 10 MB, two from 1 to 10 MB, three below 1 MB; negative counts as 0.
std::string Megabytes(int64_t bytes);

// The text of the temp-space question for the temp folder's drive ("C:");
// empty when nothing needs to be asked (the drive information is not wanted
// and the space is enough).
std::string TempSpaceQuestion(const LanguageLookup& text, bool showTempDriveInfo,
                              std::string_view drive, int64_t needed, int64_t available);

// The download question with the setup file's size.
std::string DownloadQuestion(const LanguageLookup& text, int64_t setupFileSize);

// The start entry split at its first "*": the engine's file name and its
// parameters, both trimmed (no "*": no parameters).
struct StartEntry {
    std::string engineName;
    std::string parameters;
};
StartEntry SplitStartEntry(std::string_view entry);

// The engine's extra parameters: the stub's command tail, then a space and the
// start file's parameters when there are any (no space around an empty part).
std::string JoinParameters(std::string_view first, std::string_view second);

// `line` with the first occurrence (exact case) of `switchName` cut out, from
// its "/" up to, not including, the next "/" (or the end of the line).
std::string CutSwitch(std::string_view line, std::string_view switchName);

struct EngineLaunch {
    std::string enginePath;   // full path in the temp folder
    std::string extraParams;  // may be empty
    uint32_t threadId = 0;
    std::string stubPath;  // the stub's full path
    bool updateAgent = false;
};
std::string EngineCommandLine(const EngineLaunch& launch);

// The global atom the engine deletes when it has installed, and the class of
// the window it keeps open until it is done (engine_contract.h).
std::string EngineTokenAtomName(uint32_t threadId);
std::string EngineWindowClass(uint32_t threadId);

// The free space measured on one of the candidate drives (C, D, E); no value
// when the drive is not fixed or the test file could not be written there.
struct DriveMeasure {
    char letter = 'C';
    std::optional<uint64_t> freeBytes;
};
// The drive with the most free space, starting from the temp folder's drive
// with 0 (ties keep the earlier drive); 0 when that is the temp folder's drive.
char ChooseTempDrive(char tempDrive, const std::vector<DriveMeasure>& measured);
// The base of the other drive's temp folders: "X:\TEMP", or "X:\TEMP\TEMP"
// when "X:\TEMP" already exists.
std::string AltTempBase(char letter, bool tempFolderExists);

// Whether `folder` lies directly in a drive's root ("C:\SETUP_1", "\SETUP_1",
// "\\server\share\SETUP_1"), where every user may see and change what is
// made with the root's permissions.
bool SitsInDriveRoot(std::string_view folder);

// Whether a shortcut path read from the ".original" file may be deleted after
// an installation: only a file whose name ends in ".lnk" (any case). The path
// comes from a file beside the stub, which anyone who can put files there can
// change: it must never name any other file.
bool IsShortcutFileName(std::string_view path);

// The setup file's address: the source, "/" and the file name; the source is
// used as it is ("https://..." stays https).
std::string DownloadAddress(std::string_view source, std::string_view fileName);

// The update-agent copy an internet package writes from the running stub: the
// bytes up to the end pointer (when it lies inside the file and less than
// 10000 bytes before its end: a signature is dropped) with the trailer's agent
// byte (the fifth from the end) set to 1.
std::vector<uint8_t> InternetAgentCopy(std::vector<uint8_t> exe);

// A bare file name that cannot leave its folder ("" for "", ".", ".." or a
// name with a drive).
std::string SafeAgentFileName(std::string_view agentName);

}  // namespace pd
