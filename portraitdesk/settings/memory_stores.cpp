/*
 * Keeps INI and registry contents in maps whose keys compare without regard to case, and records
 * writes, open keys and deletions for inspection. Every registry key object reads and writes the
 * store's one map and counts itself in openKeys while it lives. After DeleteKey clears the map and
 * marks the key gone, calls on keys still open fail as on a deleted key.
 */
#include "portraitdesk/settings/memory_stores.h"

#include <algorithm>

namespace pd {
namespace {

// ASCII only, with no locale lookup, so the key order never depends on the locale.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

class MemoryRegistryKey : public RegistryKey {
public:
    explicit MemoryRegistryKey(MemoryRegistryStore& store) : store_(store) { ++store_.openKeys; }
    ~MemoryRegistryKey() override { --store_.openKeys; }

    bool QueryDword(const std::string& name, uint32_t& value) override {
        auto it = store_.values.find(name);
        if (!store_.exists || it == store_.values.end()) return false;
        // A value held as text fails a number query, just as a string value read as a DWORD does.
        const uint32_t* number = std::get_if<uint32_t>(&it->second);
        if (number == nullptr) return false;
        value = *number;
        return true;
    }
    bool QueryString(const std::string& name, std::string& value) override {
        auto it = store_.values.find(name);
        if (!store_.exists || it == store_.values.end()) return false;
        const std::string* text = std::get_if<std::string>(&it->second);
        if (text == nullptr) return false;
        // Cut to kLongestSettingText characters, the same limit MemoryIniStore::ReadText applies.
        value = text->substr(0, kLongestSettingText);
        return true;
    }
    bool SetDword(const std::string& name, uint32_t value) override {
        if (!store_.exists) return false;  // the key was deleted under us
        // Overwrites any earlier value under the name, whatever its type.
        store_.values[name] = value;
        return true;
    }
    bool SetString(const std::string& name, const std::string& value) override {
        if (!store_.exists) return false;
        store_.values[name] = value;
        return true;
    }

private:
    MemoryRegistryStore& store_;
};

}  // namespace

bool CaseInsensitiveLess::operator()(const std::string& a, const std::string& b) const {
    // "FlashCapture" and "flashcapture" are neither less than the other, so the map treats them as
    // one key.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return Lower(x) < Lower(y); });
}

std::string MemoryIniStore::ReadText(const std::string& key, const std::string& defaultText) {
    auto it = values.find(key);
    // A missing key yields the default, which is cut to the same limit.
    const std::string& text = it == values.end() ? defaultText : it->second;
    return text.substr(0, kLongestSettingText);
}

bool MemoryIniStore::WriteText(const std::string& key, const std::string& value) {
    values[key] = value;
    // writes keeps every write, duplicates included, while values keeps only the last.
    writes.emplace_back(key, value);
    return true;
}

std::unique_ptr<RegistryKey> MemoryRegistryStore::OpenOrCreate() {
    // Opening always succeeds; it recreates a deleted key, which starts empty.
    exists = true;
    return std::make_unique<MemoryRegistryKey>(*this);
}

int32_t MemoryRegistryStore::DeleteKey() {
    // A preset error leaves exists, values and deleteCount untouched.
    if (deleteError != 0) return deleteError;
    // Deleting a key that is absent returns 2 and does not count as a deletion.
    if (!exists) return 2;  // the system's "file not found"
    ++deleteCount;
    exists = false;
    values.clear();
    return 0;
}

}  // namespace pd
