// packbuilder publish --delta-from: one delta per earlier package, written
// beside the information file and checked before it is listed.
#pragma once

#include <string>
#include <vector>

#include "packlauncher/signing/delta_listing.h"

namespace pd {

// The delta file's name: "<package stem>.from-<first 16 hex of the base's
// SHA-256>.delta".
std::string PublishedDeltaName(const std::string& packagePath, const std::string& baseSha256Hex);

// Makes a delta from each of `bases` to `packagePath` and writes it into
// `folder`; each is applied to its base's files with the stub's own applier
// and must rebuild exactly the package's file set, for exactly this package
// (its SHA-256 and size), or nothing is listed. False with `error` set when a
// base cannot be read, is the package itself, or a delta fails its check.
bool MakePublishedDeltas(const std::string& packagePath, const std::vector<std::string>& bases,
                         const std::string& folder, std::vector<DeltaListing>* listings,
                         std::string* error);

}  // namespace pd
