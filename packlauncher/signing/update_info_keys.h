// The sections and keys of the update information file, for the agent that
// reads it and for packbuilder publish and sign that write it:
//
//   [NewSetup]      the update: where it lies, its size, version and stamp,
//                   the installed versions it is for, how the agent asks and
//                   how it closes the running program, the phased rollout
//   [General]       AutoInform=1 publishes a news file instead of an update
//   [AutoInform]    the news file and the size of its window
//   [Deltas]        the deltas from earlier packages (delta_listing.h)
//   [Signature]     the signature of everything before it (last section)
//
// Names compare ignoring case, as the private-profile functions compare them.
#pragma once

#include <string_view>

namespace pd::info_keys {

inline constexpr std::string_view kNewSetup = "NewSetup";
inline constexpr std::string_view kDownloadUrlUpdate = "DownloadURL_UPDATE";
inline constexpr std::string_view kNameOfUpdateFile = "NameOfUpdateFile";
inline constexpr std::string_view kSizeOfUpdateFile = "SizeOfUpdateFile";
inline constexpr std::string_view kVersionNew = "VersionNew";
inline constexpr std::string_view kStamp = "Stamp";
inline constexpr std::string_view kValidVersions = "ValidVersions";
inline constexpr std::string_view kProgramName = "ProgramName";
inline constexpr std::string_view kConfirmDownload = "RequestConfirmationBeforeDownload";
inline constexpr std::string_view kConfirmDownloadForce = "RequestConfirmationBeforeDownloadForce";
inline constexpr std::string_view kConfirmInstall = "RequestConfirmationBeforeInstall";
inline constexpr std::string_view kConfirmInstallForce = "RequestConfirmationBeforeInstallForce";
inline constexpr std::string_view kBackgroundUpdate = "BackgroundUpdate";
inline constexpr std::string_view kShutDownMethod = "ShutDownMethod";
inline constexpr std::string_view kRunningProcess = "RunningProcess";
inline constexpr std::string_view kRestartProcess = "RestartProcess";
inline constexpr std::string_view kInformFinish = "InformFinish";
inline constexpr std::string_view kRemoveStartUpShortcut = "RemoveStartUpShortcut";
inline constexpr std::string_view kRemoveCheckShortcut = "RemoveCheckForNewUpdateShortcut";
inline constexpr std::string_view kRolloutStart = "RolloutStart";  // UTC text
inline constexpr std::string_view kRolloutDays = "RolloutDays";
inline constexpr std::string_view kCritical = "Critical";

inline constexpr std::string_view kGeneral = "General";
inline constexpr std::string_view kAutoInform = "AutoInform";

inline constexpr std::string_view kAutoInformSection = "AutoInform";
inline constexpr std::string_view kDownloadUrlInform = "DownloadURL_INFORM";
inline constexpr std::string_view kNameOfInformFile = "NameOfInformFile";
inline constexpr std::string_view kSizeOfInformFile = "SizeOfInformFile";
inline constexpr std::string_view kAutoInformWidth = "AutoInformW";
inline constexpr std::string_view kAutoInformHeight = "AutoInformH";

inline constexpr std::string_view kDeltas = "Deltas";
inline constexpr std::string_view kDeltaKeyPrefix = "Delta";  // Delta1 .. Delta8

// The keys of [Signature], in the order they are written (update_signature.h).
inline constexpr std::string_view kSignature = "Signature";
inline constexpr std::string_view kFormat = "Format";
inline constexpr std::string_view kKeyId = "KeyId";
inline constexpr std::string_view kSequence = "Sequence";
inline constexpr std::string_view kExpires = "Expires";
inline constexpr std::string_view kPackageSha256 = "PackageSHA256";
inline constexpr std::string_view kKeyChange = "KeyChange";  // optional
inline constexpr std::string_view kValue = "Value";

}  // namespace pd::info_keys
