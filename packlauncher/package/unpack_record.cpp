/*
 * Checks the file names in a package, reads record headers and inflates zlib data, either in steps
 * or as one whole block. StreamInflater wraps one z_stream: Feed hands it input, and Inflate fills
 * the caller's buffer and reports output, end of stream, a need for more input or damage.
 * InflateBlock drives it over one block held in memory. RecordHeaderReader gathers a header up to
 * its end byte across pieces, ParseRecordHeader splits it into name, date and start entry, and
 * SplitFileRecord does both for a whole record. SafeRelativeName rejects names with any part that
 * Windows would treat specially.
 */
#include "packlauncher/package/unpack_record.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "packlauncher/package/package_format.h"
#include "packlauncher/support/sub.h"

namespace pd {

namespace {

// Size of each output chunk InflateBlock appends to `out`, with the pump called after every chunk.
constexpr size_t kWholeBlockPiece = 256 * 1024;

bool IsDeviceName(std::string_view part) {
    // Windows maps these to devices whatever extension follows, and ignores
    // spaces before the extension.
    std::string_view stem = part.substr(0, part.find('.'));
    while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
    for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
        if (SUB::SameText(stem, device)) return true;
    }
    // Only a three-letter port name plus one digit matches: "COM1" matches, while "COM0" and
    // "COM10" do not.
    if (stem.size() != 4) return false;
    const bool port =
        SUB::SameText(stem.substr(0, 3), "COM") || SUB::SameText(stem.substr(0, 3), "LPT");
    // Digits 1-9 and the superscript digits 1, 2 and 3 of the ANSI code page.
    const unsigned char digit = static_cast<unsigned char>(stem[3]);
    return port &&
           ((digit >= '1' && digit <= '9') || digit == 0xB9 || digit == 0xB2 || digit == 0xB3);
}

bool IsSafePart(std::string_view part) {
    // ".." ends in a dot, so this check also keeps names inside the target folder. An empty part
    // comes from doubled, leading or trailing separators.
    if (part.empty() || part.back() == '.' || part.back() == ' ') return false;
    for (const char c : part) {
        // Control characters and the characters Windows reserves, including ':', which would
        // otherwise allow a drive letter or a stream name.
        if (static_cast<unsigned char>(c) < 0x20 || std::strchr("<>\"|?*:", c) != nullptr) {
            return false;
        }
    }
    return !IsDeviceName(part);
}

}  // namespace

struct StreamInflater::State {
    z_stream stream{};
    bool ready = false;
};

StreamInflater::StreamInflater() : state_(std::make_unique<State>()) {
    // If init fails, ready stays false, every Inflate reports Damaged and the destructor skips
    // inflateEnd.
    state_->ready = inflateInit(&state_->stream) == Z_OK;
}

StreamInflater::~StreamInflater() {
    if (state_->ready) inflateEnd(&state_->stream);
}

void StreamInflater::Feed(const uint8_t* data, size_t size) {
    // The input is not copied: `data` must stay valid until InputLeft reaches 0 or new input is
    // fed.
    state_->stream.next_in = const_cast<Bytef*>(data);
    state_->stream.avail_in = static_cast<uInt>(size);
}

StreamInflater::Step StreamInflater::Inflate(uint8_t* buffer, size_t capacity, size_t& produced) {
    produced = 0;
    if (!state_->ready) return Step::Damaged;
    z_stream& stream = state_->stream;
    stream.next_out = buffer;
    // avail_out is a 32-bit field, so larger capacities are capped, and the caller loops on
    // `produced`.
    stream.avail_out = static_cast<uInt>(std::min<size_t>(capacity, UINT32_MAX));
    const uInt room = stream.avail_out;
    const int result = inflate(&stream, Z_NO_FLUSH);
    produced = room - stream.avail_out;
    // When the end comes together with output, Output is reported first and the next call reports
    // End with nothing produced.
    if (result == Z_STREAM_END) return produced > 0 ? Step::Output : Step::End;
    // Z_BUF_ERROR only means that no progress was possible; the cases below sort it out.
    if (result != Z_OK && result != Z_BUF_ERROR) return Step::Damaged;
    // The inflater stops early only when the output is full or the input is used up.
    if (produced > 0) return Step::Output;
    return stream.avail_in == 0 ? Step::NeedInput : Step::Damaged;
}

size_t StreamInflater::InputLeft() const { return state_->stream.avail_in; }

bool InflateBlock(const uint8_t* data, size_t size, std::vector<uint8_t>& out,
                  const std::function<void()>& pump) {
    out.clear();
    // An empty block cannot be a deflate stream, and blocks over 4 GiB do not fit avail_in.
    if (size == 0 || size > UINT32_MAX) return false;
    StreamInflater inflater;
    inflater.Feed(data, size);
    std::vector<uint8_t> piece(kWholeBlockPiece);
    while (true) {
        size_t produced = 0;
        switch (inflater.Inflate(piece.data(), piece.size(), produced)) {
            case StreamInflater::Step::Output:
                out.insert(out.end(), piece.begin(), piece.begin() + produced);
                if (pump) pump();
                break;
            case StreamInflater::Step::End:
                // Bytes left after the stream's end mean the block is not one clean stream, so it
                // fails.
                return inflater.InputLeft() == 0;
            // NeedInput means the whole block was used up before the stream ended.
            case StreamInflater::Step::NeedInput:
            case StreamInflater::Step::Damaged:
                return false;
        }
    }
}

size_t RecordHeaderReader::Take(const uint8_t* data, size_t size) {
    if (complete_) return 0;
    const uint8_t* nul = std::find(data, data + size, static_cast<uint8_t>(kRecordHeaderEnd));
    // Never hold more than one byte beyond the cap: that is enough to know.
    const size_t room = kMaxRecordHeader + 1 - std::min(header_.size(), kMaxRecordHeader + 1);
    const size_t count = std::min(static_cast<size_t>(nul - data), room);
    header_.append(reinterpret_cast<const char*>(data), count);
    // Without completion, only `count` bytes are taken and the caller passes the rest in the next
    // piece. On completion, the end byte is counted as taken too.
    if (header_.size() > kMaxRecordHeader || nul == data + size) return count;
    complete_ = true;
    return count + 1;
}

bool ParseRecordHeader(const std::string& header, FileRecord& out) {
    out = FileRecord();
    if (header.empty()) return false;
    out.header = header;
    // A mark anywhere in the header makes the whole header the start entry; a mark inside the name
    // replaces it with the name below.
    if (out.header.find(kStartFileMark) != std::string::npos) out.startEntry = out.header;
    out.name = SUB::Item(out.header, 0);
    out.dosDateTime = static_cast<uint32_t>(SUB::ItemInt(out.header, 1, 0));
    const size_t mark = out.name.find(kStartFileMark);
    if (mark != std::string::npos) {
        out.startEntry = out.name;
        // The name is cut at the mark, so the file is written under the plain name while
        // startEntry keeps the marked one.
        out.name.resize(mark);
    }
    return true;
}

bool SplitFileRecord(const std::vector<uint8_t>& record, FileRecord& out) {
    const auto nul =
        std::find(record.begin(), record.end(), static_cast<uint8_t>(kRecordHeaderEnd));
    if (nul == record.end() || !ParseRecordHeader(std::string(record.begin(), nul), out)) {
        return false;
    }
    // Content points into `record` and is not copied; it holds everything after the end byte,
    // possibly 0 bytes.
    out.content = record.data() + (nul - record.begin()) + 1;
    out.contentSize = static_cast<size_t>(record.end() - nul) - 1;
    return true;
}

bool SafeRelativeName(std::string_view name, std::string& normalized) {
    normalized.clear();
    size_t start = 0;
    // `<=` makes the loop check the last part too, so "a/" fails on its empty last part, "../x"
    // fails at "..", and "a/b\c" becomes "a\b\c".
    while (start <= name.size()) {
        size_t end = name.find_first_of("\\/", start);
        if (end == std::string_view::npos) end = name.size();
        const std::string_view part = name.substr(start, end - start);
        if (!IsSafePart(part)) {
            normalized.clear();
            return false;
        }
        if (!normalized.empty()) normalized += '\\';
        normalized += part;
        start = end + 1;
    }
    return true;
}

}  // namespace pd
