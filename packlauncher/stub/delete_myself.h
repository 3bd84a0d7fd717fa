// The self-deletion batch file: it loops until the ended executable's file can
// be deleted, optionally removes the executable's folder, then deletes itself.
// Between tries it pauses about a second, and it gives up after kDeleteTries
// tries, so a file that can never be deleted does not leave a hidden command
// interpreter spinning.
//
// Every path is written in double quotes with each "%" doubled, so that no
// character of a path ("&", "|", "(", "%" ...) can end the command or run
// anything else ("!" is safe too: the interpreter runs with delayed expansion
// off); a path never holds a double quote, and one that does is refused. The
// paths come in the code page that the interpreter reads batch files in (the
// OEM code page), which the Windows side takes care of.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pd {

inline constexpr int kDeleteTries = 60;

// The batch file's name: "_DEL_ME_<process id>.BAT", and for a later attempt
// (a file of that name is there already) "_DEL_ME_<process id>_<attempt>.BAT".
// Each stub writes its own, so two stubs ending together never rewrite each
// other's.
std::string DeleteBatchName(uint32_t processId, uint32_t attempt);

// `path` as one literal batch-file argument; nullopt when it contains a double
// quote, a line break or a NUL.
std::optional<std::string> QuoteForBatch(std::string_view path);

// The lines, each ended by CR LF:
//   SET /A TRIES=0 / :START / DEL "exe" / IF NOT exist "exe" GOTO DONE /
//   SET /A TRIES+=1 / IF %TRIES% GEQ <tries> GOTO DONE / "ping" -n 2 127.0.0.1 > NUL /
//   GOTO START / :DONE / [RD "folder"] / DEL "batch"
// `pingPath` is the full path of the system's "ping.exe", the pause (the batch
// language has no pause of its own). nullopt when a path cannot be quoted
// safely.
std::optional<std::string> DeleteMySelfBatch(std::string_view exePath, std::string_view exeFolder,
                                             std::string_view batchPath, bool removeFolder,
                                             std::string_view pingPath, int tries = kDeleteTries);

// The command interpreter's switches and command after its own quoted path,
// run in the batch file's folder: no AutoRun commands (/d), no delayed
// expansion of "!" (/v:off), and the batch file by a relative path that holds
// nothing but its own name, so that no character of the folder's path meets
// the command line's own expansion.
std::string DeleteBatchArguments(std::string_view batchName);

}  // namespace pd
