#include "packlauncher/signing/delta_listing.h"

#include "packlauncher/signing/update_info_keys.h"

namespace pd {

namespace {

bool Hash(std::string_view field, std::string* out) {
    if (field.size() != 64) return false;
    out->clear();
    for (const char c : field) {
        if (c >= '0' && c <= '9') {
            out->push_back(c);
        } else if ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')) {
            out->push_back(static_cast<char>(c | 0x20));
        } else {
            return false;
        }
    }
    return true;
}

// A plain file name: no folder, no drive, no device tricks, nothing a URL
// or a path would read differently.
bool PlainName(std::string_view name) {
    if (name.empty() || name.size() > 200 || name == "." || name == "..") return false;
    for (const char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
        if (!ok) return false;
    }
    return name.front() != '.';
}

}  // namespace

bool ParseDeltaListing(std::string_view value, DeltaListing* out) {
    std::string_view fields[5];
    size_t count = 0;
    while (count < 5) {
        const size_t comma = value.find(',');
        fields[count++] = value.substr(0, comma);
        if (comma == std::string_view::npos) {
            value = {};
            break;
        }
        value.remove_prefix(comma + 1);
        if (count == 5) return false;  // a sixth field
    }
    if (count != 5) return false;
    DeltaListing listing;
    if (!Hash(fields[0], &listing.baseSha256) || !PlainName(fields[1]) ||
        !Hash(fields[3], &listing.sha256) || !Hash(fields[4], &listing.fileSetSha256)) {
        return false;
    }
    listing.file = std::string(fields[1]);
    const std::string_view size = fields[2];
    if (size.empty() || size.size() > 15 || size.front() == '0') return false;
    for (const char c : size) {
        if (c < '0' || c > '9') return false;
        listing.size = listing.size * 10 + static_cast<uint64_t>(c - '0');
    }
    *out = std::move(listing);
    return true;
}

std::string DeltaListingText(const DeltaListing& listing) {
    return listing.baseSha256 + "," + listing.file + "," + std::to_string(listing.size) + "," +
           listing.sha256 + "," + listing.fileSetSha256;
}

std::string DeltaListingKey(size_t index) {
    return std::string(info_keys::kDeltaKeyPrefix) + std::to_string(index + 1);
}

}  // namespace pd
