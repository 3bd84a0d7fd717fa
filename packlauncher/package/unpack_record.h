// The pieces of one package block: inflating its stream in fixed-size pieces,
// finding the file record's header (name, date, start mark) before the NUL
// byte, and the check that keeps a record's file name inside the target folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pd {

// A record header longer than this without its NUL byte is a damaged record.
inline constexpr size_t kMaxRecordHeader = 64 * 1024;

// Inflates one compressed stream (RFC 1950) that is fed in pieces, into an
// output buffer of the caller's choosing, so memory does not depend on how
// much the stream expands.
class StreamInflater {
public:
    enum class Step {
        Output,     // `produced` bytes are ready; call again for more
        NeedInput,  // everything fed so far is used up
        End,        // the stream ended (input may be left: see InputLeft)
        Damaged,    // not a valid stream
    };

    StreamInflater();
    ~StreamInflater();
    StreamInflater(const StreamInflater&) = delete;
    StreamInflater& operator=(const StreamInflater&) = delete;

    // The next piece of input; it must stay valid until NeedInput or End.
    void Feed(const uint8_t* data, size_t size);
    Step Inflate(uint8_t* buffer, size_t capacity, size_t& produced);
    // Bytes fed but not used by the stream.
    size_t InputLeft() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Inflates one whole stream held in memory into `out`; `pump` runs between
// pieces of output. False when the stream is damaged, ends early or is
// followed by further bytes.
bool InflateBlock(const uint8_t* data, size_t size, std::vector<uint8_t>& out,
                  const std::function<void()>& pump);

struct FileRecord {
    std::string header;        // the separated list before the NUL byte
    std::string name;          // element 0, cut before "*"
    uint32_t dosDateTime = 0;  // element 1 (0: leave the date)
    std::string startEntry;    // set when the header or the name holds "*"
    const uint8_t* content = nullptr;
    size_t contentSize = 0;
};

// Collects a record's header from the bytes of a block as they come, up to
// its NUL byte; what follows is content.
class RecordHeaderReader {
public:
    // Takes header bytes from the front of `data`; returns how many it used
    // (the NUL byte included). The rest of `data` is content once Complete().
    size_t Take(const uint8_t* data, size_t size);
    bool Complete() const { return complete_; }
    // More than kMaxRecordHeader bytes came without a NUL byte.
    bool Overlong() const { return !complete_ && header_.size() > kMaxRecordHeader; }
    const std::string& Header() const { return header_; }

private:
    std::string header_;
    bool complete_ = false;
};

// Fills name, date and start entry from a header; false for an empty header
// (such records are skipped).
bool ParseRecordHeader(const std::string& header, FileRecord& out);

// Splits a whole record; false for a record without a NUL byte or with an
// empty header (such records are skipped).
bool SplitFileRecord(const std::vector<uint8_t>& record, FileRecord& out);

// The name with "\" between its parts when it names a plain file inside the
// target folder ("/" counts as a separator too). Refused: an empty name or
// part (so no root, no "\\server" and no "\\?\" or "\\.\" prefix), "." and
// "..", any ":" (drives, alternate data streams), a part ending in a dot or a
// space, control characters and < > " | ? *, and the device names (CON, PRN,
// AUX, NUL, CONIN$, CONOUT$, COM1-9, LPT1-9) in any case and with any extension.
bool SafeRelativeName(std::string_view name, std::string& normalized);

}  // namespace pd
