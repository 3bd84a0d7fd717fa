#include "packlauncher/package/g_file_info.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "packlauncher/package/token_scramble.h"
#include "packlauncher/settings/setup_settings.h"
#include "packlauncher/support/sub.h"

namespace pd {

namespace {

// Module state made before the program starts, so that no first use needs a
// guard.
std::optional<std::string> g_languageEntry;
const std::string kNoHeader;

std::optional<std::string>& LanguageEntryCache() { return g_languageEntry; }

std::string EntryFor(std::string_view table, std::string_view language) {
    const std::string wanted = SUB::Trim(language);
    std::vector<std::string> entries = SUB::Items(table);
    for (std::string& entry : entries) {
        if (SUB::SameText(SUB::Trim(SUB::Item(entry, 0)), wanted)) return std::move(entry);
    }
    if (entries.size() == 1) return std::move(entries.front());
    return {};
}

}  // namespace

bool MemoryPackageBytes::ReadAt(uint64_t offset, uint8_t* buffer, size_t count) const {
    if (offset > bytes_.size() || count > bytes_.size() - offset) return false;
    std::copy_n(bytes_.data() + offset, count, buffer);
    return true;
}

void TGFileInfo::Load(const PackageBytes& file) {
    Clear();
    const uint64_t size = file.Size();
    uint8_t head[kPackageHeadSize] = {};
    const size_t headLength = static_cast<size_t>(std::min<uint64_t>(size, sizeof head));
    if (!file.ReadAt(0, head, headLength)) return;
    end_ = PackageDataEnd(head, headLength, size);

    uint8_t sizeField[4] = {};
    if (end_ < 4 || !file.ReadAt(end_ - 4, sizeField, 4)) return;
    const uint32_t trailerSize = TrailerSizeField(sizeField);
    if (trailerSize < 4 || trailerSize > end_) return;
    uint8_t record[kTrailerSize] = {};
    const size_t length = std::min<uint32_t>(kTrailerSize, trailerSize) - 4;
    if (!file.ReadAt(end_ - trailerSize, record, length)) return;
    trailer_ = DecodeTrailer(record, length, trailerSize);
    if (!trailer_.HasMagic()) return;

    // The header strings lie between DataStart and the trailer.
    const uint64_t limit = end_ - trailerSize;
    uint64_t position = trailer_.dataStart;
    const int32_t count = trailer_.headerCount > 2 ? 3 : 2;
    for (int32_t i = 0; i < count; ++i) {
        uint8_t lengthField[4] = {};
        if (position + 4 > limit || !file.ReadAt(position, lengthField, 4)) return;
        const uint32_t textLength = TrailerSizeField(lengthField);
        if (textLength > limit - position - 4) return;
        std::string text(textLength, '\0');
        if (!file.ReadAt(position + 4, reinterpret_cast<uint8_t*>(text.data()), textLength)) {
            return;
        }
        headers_[i] = std::move(text);
        position += 4 + static_cast<uint64_t>(textLength);
        trailer_.dataStart = static_cast<uint32_t>(position);
    }
}

const std::string& TGFileInfo::HeaderString(int32_t index) const {
    if (index < 1 || index > 3) return kNoHeader;
    return headers_[index - 1];
}

uint32_t TGFileInfo::SpaceNeededForCluster(int64_t clusterBytes) const {
    // Entry i (1..8) serves clusters of at least 256 << i bytes; entry 0 smaller
    // or unknown ones.
    size_t entry = 0;
    for (size_t i = 1; i < trailer_.spaceNeeded.size(); ++i) {
        if (clusterBytes >= (int64_t{256} << i)) entry = i;
    }
    return trailer_.spaceNeeded[entry];
}

uint32_t TGFileInfo::SpaceNeeded(
    std::string_view path,
    const std::function<int64_t(const std::string& root)>& clusterSizeOf) const {
    const std::string root(path.substr(0, 3));
    return SpaceNeededForCluster(clusterSizeOf ? clusterSizeOf(root) : 0);
}

std::string TGFileInfo::AgentName() const { return SUB::Item(headers_[1], 2); }

std::string TGFileInfo::InfoFileName() const {
    const std::string name = SUB::Item(headers_[1], 1);
    const size_t slash = name.find_last_of("\\/");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::string TGFileInfo::OriginalName() const { return OriginalFileName(InfoFileName()); }

bool TGFileInfo::HiddenByDefault() const { return SUB::Item(headers_[1], 4) == "1"; }

std::string TGFileInfo::UpdateKeyElement() const { return SUB::Item(headers_[1], 5); }

std::string TGFileInfo::UpdatePublicKey() const {
    const std::string key = UpdateKeyElement();
    if (key.size() != 128) return {};
    for (char c : key) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return {};
    }
    return key;
}

std::string TGFileInfo::DownloadBase() const { return SUB::Item(headers_[2], 0); }
std::string TGFileInfo::SetupFileName() const { return SUB::Item(headers_[2], 1); }
bool TGFileInfo::AlwaysDownload() const { return SUB::Item(headers_[2], 2) == "1"; }
int64_t TGFileInfo::SetupFileSize() const { return SUB::ItemInt(headers_[2], 4, 0); }
std::string TGFileInfo::SetupFileSha256() const { return SUB::Item(headers_[2], 5); }

std::string TGFileInfo::Token() const {
    const std::string download = SUB::Item(headers_[2], 3);
    return TokenUnscramble(download.empty() ? SUB::Item(headers_[1], 3) : download);
}

bool TGFileInfo::SameToken(const TGFileInfo& other) const {
    return TokenUnscramble(SUB::Item(headers_[2], 3)) ==
           TokenUnscramble(SUB::Item(other.headers_[2], 3));
}

std::string TGFileInfo::LanguageText(std::string_view key, std::string_view fallback,
                                     std::string_view userLanguage) const {
    std::optional<std::string>& cache = LanguageEntryCache();
    if (!cache) cache = SelectLanguageEntry(headers_[0], userLanguage);
    if (cache->size() <= 1) return std::string(fallback);
    return SUB::Value(*cache, key, "", fallback);
}

int32_t TGFileInfo::LanguageInt(std::string_view key, int32_t fallback,
                                std::string_view userLanguage) const {
    const std::string text = LanguageText(key, std::to_string(fallback), userLanguage);
    return static_cast<int32_t>(SUB::ToInt64(text, fallback));
}

int32_t TGFileInfo::Charset(std::string_view userLanguage) const {
    return LanguageInt("Charset", 0, userLanguage);
}

int32_t TGFileInfo::FontSize(std::string_view userLanguage) const {
    return LanguageInt("FontSize", 8, userLanguage);
}

std::string TGFileInfo::FontName(std::string_view userLanguage) const {
    return LanguageText("FontName", "Tahoma", userLanguage);
}

std::string SelectLanguageEntry(std::string_view table, std::string_view userLanguage) {
    if (table.size() > 1) {
        std::string entry = EntryFor(table, userLanguage);
        if (entry.empty()) entry = EntryFor(table, "English");
        if (!entry.empty()) return entry;
    }
    return "*";
}

void ResetLanguageEntryCache() { LanguageEntryCache().reset(); }

}  // namespace pd
