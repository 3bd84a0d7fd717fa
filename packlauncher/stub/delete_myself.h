// The self-deletion batch file "_DEL_ME_.BAT": it loops until the ended
// executable's file can be deleted, optionally removes the executable's folder,
// then deletes itself.
//
// Every path is written in double quotes with each "%" doubled, so that no
// character of a path ("&", "|", "(", "%" ...) can end the command or run
// anything else; a path never holds a double quote, and one that does is
// refused.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pd {

inline constexpr char kDeleteBatchName[] = "_DEL_ME_.BAT";

// `path` as one literal batch-file argument; nullopt when it contains a double
// quote, a line break or a NUL.
std::optional<std::string> QuoteForBatch(std::string_view path);

// The lines, each ended by CR LF:
//   :START / DEL "exe" / IF exist "exe" GOTO START / [RD "folder"] / DEL "batch"
// nullopt when a path cannot be quoted safely.
std::optional<std::string> DeleteMySelfBatch(std::string_view exePath, std::string_view exeFolder,
                                             std::string_view batchPath, bool removeFolder);

}  // namespace pd
