#include "packlauncher/delta/delta_apply.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "packlauncher/delta/delta_reader.h"
#include "packlauncher/package/unpack_record.h"

namespace pd {

namespace {

constexpr size_t kPiece = 32 * 1024;

bool SameDigest(const Sha256Digest& a, const Sha256Digest& b) {
    return std::memcmp(a.data(), b.data(), a.size()) == 0;
}

// One zlib stream of the delta, inflated as its bytes are asked for.
class DeltaStream {
public:
    // A stream the record's kind does not carry counts as finished.
    void Open(const PackageBytes& delta, uint64_t offset, uint64_t length, bool carried) {
        delta_ = &delta;
        offset_ = offset;
        left_ = length;
        ended_ = !carried;
    }

    // Exactly `count` bytes; false when the stream is damaged or ends first.
    bool Read(uint8_t* out, size_t count) { return Pull(out, count) == count; }

    // True when the stream ends here and its bytes are used up.
    bool Finished() {
        uint8_t probe;
        return Pull(&probe, 1) == 0 && ended_;
    }

private:
    // Up to `count` bytes: fewer where the stream ends or is damaged.
    size_t Pull(uint8_t* out, size_t count) {
        size_t total = 0;
        while (total < count) {
            size_t produced = 0;
            const StreamInflater::Step step = inflater_.Inflate(out + total, count - total, produced);
            total += produced;
            if (step == StreamInflater::Step::End)
                ended_ = left_ == 0 && inflater_.InputLeft() == 0;
            if (step == StreamInflater::Step::Output) continue;
            const size_t more = static_cast<size_t>(std::min<uint64_t>(left_, sizeof input_));
            if (step != StreamInflater::Step::NeedInput || more == 0 ||
                !delta_->ReadAt(offset_, input_, more))
                break;
            offset_ += more;
            left_ -= more;
            inflater_.Feed(input_, more);
        }
        return total;
    }

    const PackageBytes* delta_ = nullptr;
    uint64_t offset_ = 0;
    uint64_t left_ = 0;
    bool ended_ = false;
    StreamInflater inflater_;
    uint8_t input_[4096];
};

// Rebuilds one file as a run of pieces, each written as soon as it is made
// and hashed on the way: bytes of the base (plus diff bytes for a patch),
// then bytes of the extra stream. An unchanged file is one run of base bytes,
// a whole file one run of its stream, a patch the runs of its control entries.
// Memory: two pieces and the inflaters, whatever the file's size.
const char* RebuildFile(const PackageBytes& delta, DeltaHost& host, const DeltaRecord& record) {
    const bool patch = record.kind == DeltaKind::Patch;
    const bool whole = record.kind == DeltaKind::Whole;
    std::unique_ptr<PackageBytes> base;
    uint64_t baseSize = 0;
    uint8_t out[kPiece];
    uint8_t diffPiece[kPiece];
    if (!whole) {
        base = host.OpenBase(record.path);
        baseSize = patch ? record.baseSize : record.size;
        if (!base || base->Size() != baseSize) return "a base file differs";
    }
    // A base file of the right size but other bytes (its hash is in the
    // record) shows as a rebuilt file whose hash differs.
    // A whole file's stream is read as a patch's extra stream.
    DeltaStream streams[3];
    uint64_t offset = record.streamOffset;
    for (size_t i = 0; i < 3; ++i) {
        streams[whole ? 2 - i : i].Open(delta, offset, record.streamLength[i],
                                        patch || (whole && i == 0));
        offset += record.streamLength[i];
    }
    DeltaStream& control = streams[0];
    DeltaStream& diff = streams[1];
    DeltaStream& extra = streams[2];
    if (!host.BeginFile(record.path, record.size)) return "a file cannot be written";
    const char* error = nullptr;
    Sha256 hash;
    uint64_t at = 0;
    uint64_t from = 0;
    while (at < record.size && !error) {
        uint64_t add = whole ? 0 : record.size;
        uint64_t copy = whole ? record.size : 0;
        uint64_t seek = 0;
        uint8_t entry[kDeltaControlEntry];
        if (patch) {
            if (!control.Read(entry, sizeof entry)) {
                error = "the delta is damaged";
                break;
            }
            add = LoadLe(entry, 8);
            copy = LoadLe(entry + 8, 8);
            seek = LoadLe(entry + 16, 8);
        }
        // Each entry stays inside the file and the base. The seek is signed:
        // added modulo 2^64, a move before the base's start wraps to a
        // position far above its end.
        const uint64_t next = from + add + seek;
        if (add > record.size - at || add > baseSize - from || copy > record.size - at - add ||
            next > baseSize) {
            error = "a patch reaches out of bounds";
            break;
        }
        for (uint64_t left = add + copy; left > 0 && !error;) {
            const bool fromBase = add > 0;
            const size_t count =
                static_cast<size_t>(std::min<uint64_t>(fromBase ? add : left, kPiece));
            if (fromBase) {
                if (!base->ReadAt(from, out, count)) error = "a base file cannot be read";
                if (patch && !error && !diff.Read(diffPiece, count)) error = "the delta is damaged";
                if (patch)
                    for (size_t i = 0; i < count; ++i) out[i] += diffPiece[i];
                from += count;
                add -= count;
            } else if (!extra.Read(out, count)) {
                error = "the delta is damaged";
            }
            if (!error && !host.WriteFile(out, count)) error = "a file cannot be written";
            hash.Update(out, count);
            at += count;
            left -= count;
        }
        from = next;
    }
    // The streams end where the file does: nothing left over.
    for (DeltaStream& stream : streams)
        if (!error && !stream.Finished()) error = "the delta is damaged";
    if (!error && !SameDigest(hash.Finish(), record.sha)) error = "a rebuilt file is wrong";
    if (!host.EndFile(!error) && !error) error = "a file cannot be written";
    return error;
}

}  // namespace

const char* ApplyDelta(const PackageBytes& delta, const Sha256Digest& basePackage,
                       DeltaHost& host) {
    DeltaHeader header;
    const char* error = ReadDeltaHeader(delta, header);
    if (!error && !SameDigest(header.basePackage, basePackage)) error = "the delta is for another package";
    FileSetHasher set;
    uint64_t offset = kDeltaHeaderSize + (error ? 0 : header.descriptionLength);
    if (!error) {
        // The description is hashed in pieces (it may be up to a megabyte).
        set.BeginDescription(header.descriptionLength);
        uint8_t piece[4096];
        for (uint32_t at = 0; at < header.descriptionLength && !error;) {
            const uint32_t count = std::min<uint32_t>(sizeof piece, header.descriptionLength - at);
            if (!delta.ReadAt(kDeltaHeaderSize + at, piece, count)) error = "the delta is damaged";
            set.DescriptionBytes(piece, count);
            at += count;
        }
    }
    // Two records in turn: the one before is kept to check the order (the
    // first record is checked against an empty path: any comes after it).
    DeltaRecord records[2];
    DeltaRecord* record = records;
    DeltaRecord* before = records + 1;
    for (uint32_t i = 0; i < header.records && !error; ++i, std::swap(record, before)) {
        error = ReadDeltaRecord(delta, offset, *record);
        if (!error && !DeltaPathBefore(before->path, record->path)) error = "the delta is damaged";
        if (!error) error = RebuildFile(delta, host, *record);
        set.Add(record->path, record->size, record->sha);
        offset = record->end;
    }
    if (!error && offset != delta.Size()) error = "the delta is damaged";
    if (!error && !SameDigest(set.Finish(), header.fileSet)) error = "a rebuilt file is wrong";
    return error;
}

}  // namespace pd
