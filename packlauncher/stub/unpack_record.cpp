#include "packlauncher/stub/unpack_record.h"

#include <zlib.h>

#include <algorithm>

#include "packlauncher/stub/package_format.h"
#include "packlauncher/support/sub.h"

namespace pd {

namespace {

constexpr size_t kGrowthGranule = 256;

// Keeps inflate's state released on every way out.
class InflateStream {
public:
    InflateStream() { ok_ = inflateInit(&stream_) == Z_OK; }
    ~InflateStream() {
        if (ok_) inflateEnd(&stream_);
    }
    InflateStream(const InflateStream&) = delete;
    InflateStream& operator=(const InflateStream&) = delete;
    bool ok() const { return ok_; }
    z_stream& get() { return stream_; }

private:
    z_stream stream_{};
    bool ok_ = false;
};

}  // namespace

bool InflateBlock(const uint8_t* data, size_t size, std::vector<uint8_t>& out,
                  const std::function<void()>& pump) {
    out.clear();
    if (size == 0 || size > UINT32_MAX) return false;
    InflateStream inflater;
    if (!inflater.ok()) return false;
    z_stream& stream = inflater.get();
    const size_t step = (size + kGrowthGranule - 1) / kGrowthGranule * kGrowthGranule;
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = static_cast<uInt>(size);
    size_t produced = 0;
    while (true) {
        out.resize(produced + step);
        stream.next_out = out.data() + produced;
        stream.avail_out = static_cast<uInt>(step);
        const int result = inflate(&stream, Z_NO_FLUSH);
        produced = out.size() - stream.avail_out;
        if (result == Z_STREAM_END) break;
        // Out of room is the only reason to go on; anything else, including
        // input that ends before the stream does, is a damaged block.
        if (result != Z_OK && result != Z_BUF_ERROR) return false;
        if (stream.avail_out != 0) return false;
        if (pump) pump();
    }
    out.resize(produced);
    return true;
}

bool SplitFileRecord(const std::vector<uint8_t>& record, FileRecord& out) {
    const auto nul =
        std::find(record.begin(), record.end(), static_cast<uint8_t>(kRecordHeaderEnd));
    if (nul == record.end() || nul == record.begin()) return false;
    out = FileRecord();
    out.header.assign(record.begin(), nul);
    if (out.header.find(kStartFileMark) != std::string::npos) out.startEntry = out.header;
    out.name = SUB::Item(out.header, 0);
    out.dosDateTime = static_cast<uint32_t>(SUB::ItemInt(out.header, 1, 0));
    const size_t mark = out.name.find(kStartFileMark);
    if (mark != std::string::npos) {
        out.startEntry = out.name;
        out.name.resize(mark);
    }
    out.content = record.data() + (nul - record.begin()) + 1;
    out.contentSize = static_cast<size_t>(record.end() - nul) - 1;
    return true;
}

bool SafeRelativeName(std::string_view name, std::string& normalized) {
    normalized.clear();
    if (name.empty() || name.find(':') != std::string_view::npos) return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("\\/", start);
        if (end == std::string_view::npos) end = name.size();
        const std::string_view part = name.substr(start, end - start);
        // Windows drops trailing dots and spaces, so ". ." or "... " would
        // name the folder itself or its parent.
        if (part.find_first_not_of(". ") == std::string_view::npos) return false;
        if (!normalized.empty()) normalized += '\\';
        normalized += part;
        start = end + 1;
    }
    return true;
}

}  // namespace pd
