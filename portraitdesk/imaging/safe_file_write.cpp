#include "safe_file_write.h"

#include <atomic>
#include <cstdio>
#include <memory>

#include "file_replace.h"

namespace pd {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

bool WriteAll(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* raw = std::fopen(path.c_str(), "wb");
    if (raw == nullptr) return false;
    FileHandle file(raw);
    if (size > 0 && std::fwrite(data, 1, size, file.get()) != size) return false;
    if (std::fflush(file.get()) != 0) return false;
    // A full disk may only show when the last buffer is written out on close.
    return std::fclose(file.release()) == 0;
}

// A name beside the target that is not in use yet.
bool PickTemporaryName(const std::string& path, std::string& name) {
    static std::atomic<uint32_t> counter{0};
    for (int tries = 0; tries < 100; ++tries) {
        name = TemporaryNameFor(path, counter++);
        if (QueryTarget(name) == TargetState::Missing) return true;
    }
    return false;
}

}  // namespace

std::string TemporaryNameFor(const std::string& path, uint32_t attempt) {
    return path + ".~" + std::to_string(attempt) + ".tmp";
}

bool WriteFileSafely(const std::string& path, const uint8_t* data, size_t size) {
    if (path.empty() || (data == nullptr && size > 0)) return false;
    const TargetState target = QueryTarget(path);
    if (target == TargetState::ReadOnlyFile || target == TargetState::NotAFile) return false;

    std::string temporary;
    if (!PickTemporaryName(path, temporary)) return false;
    if (WriteAll(temporary, data, size) && ReplaceWithFile(temporary, path)) return true;
    std::remove(temporary.c_str());
    return false;
}

}  // namespace pd
