#include "packlauncher/delta/delta_apply.h"

#include <algorithm>
#include <vector>

#include "packlauncher/delta/delta_reader.h"
#include "packlauncher/package/unpack_record.h"

namespace pd {

namespace {

constexpr size_t kPiece = 16 * 1024;

// One zlib stream of the delta, inflated as its bytes are asked for.
class DeltaStream {
public:
    DeltaStream(const PackageBytes& delta, uint64_t offset, uint64_t length)
        : delta_(delta), offset_(offset), left_(length) {}

    // Exactly `count` bytes; false when the stream is damaged or ends first.
    bool Read(uint8_t* out, size_t count) {
        while (count > 0) {
            size_t produced = 0;
            const StreamInflater::Step step = inflater_.Inflate(out, count, produced);
            out += produced;
            count -= produced;
            if (step != StreamInflater::Step::Output && !Refill(step)) return false;
        }
        return true;
    }

    // True when the stream ends here and its bytes are used up.
    bool Finished() {
        while (true) {
            uint8_t probe;
            size_t produced = 0;
            const StreamInflater::Step step = inflater_.Inflate(&probe, 1, produced);
            if (step == StreamInflater::Step::End) return left_ == 0 && inflater_.InputLeft() == 0;
            if (produced > 0 || !Refill(step)) return false;
        }
    }

private:
    bool Refill(StreamInflater::Step step) {
        if (step != StreamInflater::Step::NeedInput || left_ == 0) return false;
        const size_t count = static_cast<size_t>(std::min<uint64_t>(left_, sizeof input_));
        if (!delta_.ReadAt(offset_, input_, count)) return false;
        offset_ += count;
        left_ -= count;
        inflater_.Feed(input_, count);
        return true;
    }

    const PackageBytes& delta_;
    uint64_t offset_;
    uint64_t left_;
    StreamInflater inflater_;
    uint8_t input_[4096];
};

// Runs the control entries of a patch over `base` into `out`.
const char* RunPatch(const PackageBytes& delta, const DeltaRecord& record,
                     const std::vector<uint8_t>& base, std::vector<uint8_t>& out) {
    uint64_t offset = record.streamOffset;
    const uint64_t* length = record.streamLength;
    DeltaStream control(delta, offset, length[0]);
    DeltaStream diff(delta, offset + length[0], length[1]);
    DeltaStream extra(delta, offset + length[0] + length[1], length[2]);
    const uint64_t size = out.size();
    uint64_t at = 0;
    uint64_t from = 0;
    while (at < size) {
        uint8_t entry[kDeltaControlEntry];
        if (!control.Read(entry, sizeof entry)) return "a patch's control stream is damaged";
        const uint64_t add = LoadLe(entry, 8);
        const uint64_t copy = LoadLe(entry + 8, 8);
        const uint64_t seek = LoadLe(entry + 16, 8);
        if (add > size - at || add > base.size() - from)
            return "a patch reads or writes out of bounds";
        if (!diff.Read(out.data() + at, static_cast<size_t>(add)))
            return "a patch's diff stream is damaged";
        for (uint64_t i = 0; i < add; ++i) out[at + i] += base[from + i];
        at += add;
        from += add;
        if (copy > size - at) return "a patch reads or writes out of bounds";
        if (!extra.Read(out.data() + at, static_cast<size_t>(copy)))
            return "a patch's extra stream is damaged";
        at += copy;
        // The seek is signed: moving back by its magnitude or forward by it.
        const bool back = (seek >> 63) != 0;
        const uint64_t magnitude = back ? ~seek + 1 : seek;
        if (back ? magnitude > from : magnitude > base.size() - from)
            return "a patch reads or writes out of bounds";
        from = back ? from - magnitude : from + magnitude;
    }
    if (!control.Finished() || !diff.Finished() || !extra.Finished())
        return "a patch's sizes do not add up";
    return nullptr;
}

// The base file of a patch record, checked against the size and hash the
// patch was made from.
const char* LoadBase(DeltaHost& host, const DeltaRecord& record, std::vector<uint8_t>& base) {
    const std::unique_ptr<PackageBytes> file = host.OpenBase(record.path);
    if (!file || file->Size() != record.baseSize) return "the base file differs";
    base.resize(static_cast<size_t>(record.baseSize));
    if (!file->ReadAt(0, base.data(), base.size())) return "the base file cannot be read";
    Sha256 hash;
    hash.Update(base.data(), base.size());
    return hash.Finish() == record.baseSha ? nullptr : "the base file differs";
}

// Streams an unchanged or a whole file to the host, hashing it on the way.
const char* StreamFile(const PackageBytes& delta, DeltaHost& host, const DeltaRecord& record) {
    std::unique_ptr<PackageBytes> base;
    std::unique_ptr<DeltaStream> stream;
    if (record.kind == DeltaKind::Unchanged) {
        base = host.OpenBase(record.path);
        if (!base || base->Size() != record.size) return "the base file differs";
    } else {
        stream = std::make_unique<DeltaStream>(delta, record.streamOffset, record.streamLength[0]);
    }
    if (!host.BeginFile(record.path, record.size)) return "a rebuilt file cannot be written";
    std::vector<uint8_t> piece(kPiece);
    Sha256 hash;
    const char* error = nullptr;
    for (uint64_t at = 0; at < record.size && !error;) {
        const size_t count = static_cast<size_t>(std::min<uint64_t>(record.size - at, kPiece));
        if (base ? !base->ReadAt(at, piece.data(), count) : !stream->Read(piece.data(), count))
            error = base ? "the base file cannot be read" : "a file's stream is damaged";
        else if (!host.WriteFile(piece.data(), count))
            error = "a rebuilt file cannot be written";
        hash.Update(piece.data(), count);
        at += count;
    }
    if (!error && stream && !stream->Finished()) error = "a file's stream is damaged";
    if (!error && hash.Finish() != record.sha) error = "a rebuilt file does not match its hash";
    if (!host.EndFile(!error) && !error) error = "a rebuilt file cannot be written";
    return error;
}

const char* ApplyRecord(const PackageBytes& delta, DeltaHost& host, const DeltaRecord& record) {
    if (record.kind != DeltaKind::Patch) return StreamFile(delta, host, record);
    std::vector<uint8_t> base;
    if (const char* error = LoadBase(host, record, base)) return error;
    std::vector<uint8_t> out(static_cast<size_t>(record.size));
    if (const char* error = RunPatch(delta, record, base, out)) return error;
    base = {};
    Sha256 hash;
    hash.Update(out.data(), out.size());
    const bool good = hash.Finish() == record.sha;
    if (!good) return "a rebuilt file does not match its hash";
    if (!host.BeginFile(record.path, out.size()) || !host.WriteFile(out.data(), out.size()) ||
        !host.EndFile(true))
        return "a rebuilt file cannot be written";
    return nullptr;
}

}  // namespace

DeltaResult ApplyDelta(const PackageBytes& delta, const Sha256Digest& basePackage,
                       DeltaHost& host) {
    DeltaResult result;
    DeltaHeader header;
    result.error = ReadDeltaHeader(delta, header);
    if (!result.error && header.basePackage != basePackage)
        result.error = "the delta was made for another package";
    FileSetHasher set;
    uint64_t offset = kDeltaHeaderSize;
    DeltaRecord record;
    std::string previous;
    for (uint32_t i = 0; i < header.records && !result.error; ++i) {
        result.error = ReadDeltaRecord(delta, offset, record);
        if (result.error) break;
        result.path = record.path;
        if (i > 0 && !DeltaPathBefore(previous, record.path))
            result.error = "the delta's records are out of order";
        else
            result.error = ApplyRecord(delta, host, record);
        set.Add(record.path, record.size, record.sha);
        offset = record.end;
        previous.swap(record.path);
    }
    if (!result.error) {
        result.path.clear();
        if (offset != delta.Size())
            result.error = "the delta has bytes after its last record";
        else if (set.Finish() != header.fileSet)
            result.error = "the rebuilt file set does not match the delta";
    }
    return result;
}

}  // namespace pd
