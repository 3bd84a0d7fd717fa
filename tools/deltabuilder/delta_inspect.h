// Reads a delta back for `packbuilder inspect`: its header and each record.
#pragma once

#include <string>

#include "packlauncher/package/g_file_info.h"

namespace pd {

// The header and the records as text, one field or record per line. False
// (with the text so far and the reason on the last line) when the delta is
// damaged; the streams are not inflated.
bool DescribeDelta(const PackageBytes& delta, std::string& text);

// True when the bytes start with the delta magic.
bool LooksLikeDelta(const PackageBytes& bytes);

}  // namespace pd
