// A kept base: the unpacked files of one installed package, kept for delta
// updates in a folder only its user may open:
//   <base>\files\...          the file set as the package unpacks
//   <base>\package.sha256     the package's SHA-256, 64 lower-case hex digits,
//                             written last and read back
// A folder without a valid record is no base (half made, or being made).
//
// The update agent keeps one beside itself; a setup run that installs an agent
// leaves one, the pending base, in the user's temporary folder under a name
// both can form (pending_base.h), and the agent adopts it while it keeps none.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "packlauncher/package/g_file_info.h"

namespace pd {

// The record of the base in `base`: its 64 hex digits, or "" when there is
// none or it is no SHA-256 in lower-case hex.
std::string KeptBaseRecord(const std::string& base);

// Replaces whatever lies at `base` with a copy of the file set in `from` as
// the base of package `packageSha256` (hex, either case): copied into
// "<base>.new\files" (owner-only from its creation), renamed to `base`, the
// record written last and read back. Links and junctions in `from` are not
// followed (the copy fails). On false nothing is left at `base`; `files`
// counts the files copied. `extraName`, when `extra` is given, is one more
// file of the set (written over a copied one of that name).
bool KeepFileSet(const std::string& from, const std::string& base, const std::string& packageSha256,
                 uint32_t& files, const std::string& extraName = "",
                 const std::vector<uint8_t>* extra = nullptr);

// Deletes the base at `base`, its record first.
void DeleteKeptBase(const std::string& base);

// The pending base of `name` ("PLBASE_..."): in the user's temporary folder.
std::string PendingBaseFolder(const std::string& name);

// Makes the complete pending base at `pending` the base at `base`: moved
// there (MoveFileEx), or, when that fails (another volume), copied into a fresh
// owner-only folder and the pending one deleted; then its record is read
// back. Returns the package's SHA-256 of the base now at `base`; "" when
// `pending` holds no complete base or it could not be taken over (nothing is
// left at `base` then). A pending folder without its record is left alone:
// the setup run may still be writing it.
std::string AdoptPendingBase(const std::string& pending, const std::string& base);

// What the setup run leaves for the update agent it installs.
struct PendingBaseSource {
    std::string package;        // the package file, held since before its unpacking
    std::string packageSha256;  // its SHA-256 when known (pinned); else hashed here
    // The web setup: the downloaded package's own agent copy goes into the set
    // under this name (the web setup installs its own copy, but the
    // publisher's deltas start from the package's, which the agent's own
    // unpacking writes too). Empty: the set is taken as unpacked.
    std::string packageAgentFile;
};

// The setup run's side, after a confirmed installation that placed the update
// agent of `setup` (the running setup file's description): the file set in
// `folder` (still held, so the very bytes unpacked and checked) left as the
// agent's pending base; a pending base of that name from an earlier run is
// replaced. Failures are traced and cost nothing else: the agent's first
// update then comes whole.
void LeavePendingBase(const TGFileInfo& setup, const std::string& folder,
                      const PendingBaseSource& source);

}  // namespace pd
