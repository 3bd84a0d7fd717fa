// The installation's settings file, the ".original" file beside an installed
// stub, and the one registry value of the setup role.
//
// The file is an INI file written at installation time; the agent only writes
// back the values that change while it runs (probe and re-ask times, the
// installed version, the stamp). Integers are decimal text; times are stub
// seconds (local date-time as days since 30 December 1899, times 86400,
// rounded). Each time key has a readable copy beside it:
//
//   [OriginalSetup]
//   ProbeSecondsLast=4005931096
//   __ProbeSecondsLast=08-DEC-2026 22:38:16
//
// TOriginalSettings is the only way into the file: one accessor per key, each
// resolving the file's path afresh and opening the file anew (nothing cached).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "packlauncher/settings/utils.h"

namespace pd {

// The settings file's name for an update information file name: its file-name
// part up to its first "." followed by ".original" ("app.2.info" gives
// "app.original", ".info" gives ".original").
std::string OriginalFileName(std::string_view infoFileName);

// The settings file in `exeFolder` (with or without a trailing backslash).
std::string OriginalFilePath(std::string_view exeFolder, std::string_view infoFileName);

// The update information file name of a package: element 1 of its package
// information (header string 2).
std::string UpdateInfoFileName(std::string_view packageInformation);

// The readable copy of a time: "DD-MON-YYYY HH:NN:SS" with the month in
// capitals and `timeSeparator` between the parts of the time.
std::string ReadableStubTime(int64_t stubSeconds, std::string_view timeSeparator = ":");

// The registry value that forces the span-CD disk prompt: only the text "1"
// (also a DWORD 1, read as text) counts as set.
inline constexpr std::string_view kSpanDiskKey =
    "HKEY_CURRENT_USER\\Software\\Velantis\\Instally\\SpanDisk";
inline constexpr std::string_view kForcePromptValue = "ForcePrompt";
inline bool IsForcePromptSet(std::string_view text) { return text == "1"; }

// The signed-publication state of an installation, in [OriginalSetup]:
//
//   SignedSequence=100            the sequence of the accepted publication
//   SignedInfoSHA256=<64 hex>     its identity: the SHA-256 of what was signed
//                                 (installations before this held the SHA-256
//                                 of the whole information file there)
//   SignedExpires=1799776800      its expiry, seconds since 1970 UTC
//                                 (missing before this)
struct SignedPublicationState {
    uint64_t sequence = 0;
    std::string publicationSha256;
    int64_t expiresUtc = 0;  // 0: none known
};

class TOriginalSettings {
public:
    // `filePath` is asked on every access, so a changed information file name
    // takes effect at once.
    TOriginalSettings(ProfileStore& store, std::function<std::string()> filePath,
                      std::string timeSeparator = ":");

    std::string FilePath() const { return filePath_(); }

    // [OriginalSetup]; integers default to 0, ProgramName to "".
    int64_t ProbeSecondsInterval();
    bool SetProbeSecondsInterval(int64_t value);
    int64_t ProbeSecondsLast();
    bool SetProbeSecondsLast(int64_t value);  // also __ProbeSecondsLast
    int64_t ReAskSecondsInterval();
    bool SetReAskSecondsInterval(int64_t value);
    int64_t ReAskSecondsLast();
    bool SetReAskSecondsLast(int64_t value);  // also __ReAskSecondsLast
    int64_t VersionOriginal();
    bool SetVersionOriginal(int64_t value);
    int64_t Stamp();
    bool SetStamp(int64_t value);
    std::string ProgramName();

    // Signed publications: what the agent accepted last (a later probe may
    // find the same publication again; any other needs a higher sequence).
    // False when a value is there but unreadable: the state is then unknown,
    // never taken as the empty state of a new installation.
    bool ReadSignedPublication(SignedPublicationState* state);
    // All the values in one write of the section, read back; false when the
    // file did not keep them.
    bool SetSignedPublication(const SignedPublicationState& state);
    // When the agent last said that the accepted publication has expired
    // (seconds UTC, 0 when never).
    int64_t ExpiryNoticeLast();
    bool SetExpiryNoticeLast(int64_t utcSeconds);
    // The installation's random id (phased rollouts), "" when it has none yet.
    // The version whose delta failed (0: none): that version comes whole.
    int64_t DeltaFailedVersion();
    bool SetDeltaFailedVersion(int64_t version);
    std::string InstallId();
    bool SetInstallId(const std::string& id);

    // [Directories], default "".
    std::string TargetDir();
    std::string SharedDir();
    std::string AuxiliaryDir();

    // [UnInstall], default "".
    std::string StartUpLink();
    std::string CheckforNewUpdateLink();

    // [MsgBox]: BtnText defaults to the standard button captions, the captions
    // to their own key, FontName to "Tahoma", FontSize to 8, CharSet to 0.
    std::string BtnText();
    std::string Error();
    std::string Confirm();
    std::string Attention();
    int64_t CharSet();
    std::string FontName();
    int64_t FontSize();

    // [AutoUpdate]: the agent's texts ("s2" to "s35"); the default is the caller's.
    std::string AutoUpdate(std::string_view key, std::string_view fallback);

private:
    std::string Text(std::string_view section, std::string_view key, std::string_view fallback);
    int64_t Int(std::string_view key, int64_t fallback = 0);
    bool SetInt(std::string_view key, int64_t value);
    bool SetTime(std::string_view key, std::string_view readableKey, int64_t value);

    ProfileStore& store_;
    std::function<std::string()> filePath_;
    std::string timeSeparator_;
};

}  // namespace pd
