#include "packlauncher/package/unpack.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "packlauncher/package/package_checksum.h"
#include "packlauncher/package/package_format.h"
#include "packlauncher/package/unpack_record.h"
#include "packlauncher/support/sub.h"

namespace pd {

namespace {

constexpr uint32_t kVolumeChangeWait = 500;
constexpr uint32_t kFinishWait = 500;
// Inflated data is taken in pieces of this size: memory does not grow with a
// block's expansion.
constexpr size_t kOutputChunk = 256 * 1024;

bool extractFailureShown = false;

bool EndsWithNoCase(const std::string& text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           SUB::SameText(std::string_view(text).substr(text.size() - suffix.size()), suffix);
}

// The start entry's file name: the text before its "*", trimmed, as the
// setup run starts it.
std::string StartFileName(const std::string& startEntry) {
    return SUB::Trim(std::string_view(startEntry).substr(0, startEntry.find(kStartFileMark)));
}

// Windows' file functions take paths of fewer than MAX_PATH (260) characters,
// and make folders of fewer than 248.
constexpr size_t kMaxTargetPath = 259;
constexpr size_t kMaxTargetFolder = 247;

bool TargetPathFits(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    return path.size() <= kMaxTargetPath &&
           (slash == std::string::npos || slash <= kMaxTargetFolder);
}

std::string FileNamePart(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

struct VolumeTrailer {
    PackageTrailer trailer = DecodeTrailer(nullptr, 0, 0);
    uint64_t end = 0;
};

// The end of the package data and the trailer before it; an all-zero trailer
// (no magic) when they do not fit in the file.
VolumeTrailer ReadVolumeTrailer(const PackageBytes& bytes) {
    VolumeTrailer result;
    uint8_t head[kPackageHeadSize] = {};
    const size_t headLength = static_cast<size_t>(std::min<uint64_t>(bytes.Size(), sizeof head));
    if (!bytes.ReadAt(0, head, headLength)) return result;
    result.end = PackageDataEnd(head, headLength, bytes.Size());
    uint8_t sizeField[4] = {};
    if (result.end < 4 || !bytes.ReadAt(result.end - 4, sizeField, 4)) return result;
    const uint32_t size = TrailerSizeField(sizeField);
    if (size < 4 || size > result.end) return result;
    uint8_t record[kTrailerSize] = {};
    const size_t length = std::min<uint32_t>(kTrailerSize, size) - 4;
    if (!bytes.ReadAt(result.end - size, record, length)) return result;
    result.trailer = DecodeTrailer(record, length, size);
    return result;
}

// The trailer of a package's update-agent copy: an update agent without files.
PackageTrailer AgentTrailerOf(PackageTrailer trailer) {
    trailer.thisIsAutoUpdateProg = 1;
    trailer.trailerSize = kTrailerSize;
    // The copy's data differs from the volume's: it carries no integrity record.
    trailer.integrityMarker = 0;
    trailer.integrityCrc = 0;
    return trailer;
}

class Unpacker {
public:
    Unpacker(const UnpackRequest& request, UnpackFiles& files, UnpackUi& ui)
        : request_(request),
          files_(files),
          ui_(ui),
          input_(kReadChunkSize),
          output_(kOutputChunk) {}

    UnpackResult Run();

private:
    enum class RecordState { Header, Skipping, Writing, Draining };

    // False when the run has to end (result_.error is set).
    bool UnpackVolume(const std::string& path, int32_t volume);
    bool IntegrityHolds(const PackageBytes& bytes, const VolumeTrailer& found);
    bool UnpackBlocks(const PackageBytes& bytes, const PackageTrailer& trailer, uint64_t end);
    bool UnpackRecord(const PackageBytes& bytes, uint64_t start, uint64_t size, bool compressed);
    bool InflateFed(StreamInflater& inflater, bool& ended);
    bool TakeRecordBytes(const uint8_t* data, size_t size);
    bool BeginFile();
    bool FinishRecord();
    void CloseFile();
    void ShowSaveFailure();
    void WriteAgentCopy(const PackageBytes& bytes);
    bool AskForNextVolume(const std::string& path, int32_t volume);
    bool Pump();
    bool Fail(UnpackError error, const std::string& text);
    bool FailDamaged(const std::string& what) {
        return Fail(UnpackError::DamagedBlock, "The package is damaged: block " +
                                                   std::to_string(blockIndex_) + " " + what + ".");
    }
    void Progress(int32_t mode, int32_t count = 0) {
        if (request_.progress) request_.progress(mode, count);
    }

    const UnpackRequest& request_;
    UnpackFiles& files_;
    UnpackUi& ui_;
    UnpackResult result_;
    PackageTrailer lastTrailer_ = DecodeTrailer(nullptr, 0, 0);
    bool trailerRead_ = false;
    uint32_t blockIndex_ = 0;
    uint64_t dataPosition_ = 0;
    std::set<std::string> createdFiles_;
    // The two buffers of the whole run: a read chunk and an inflated chunk.
    std::vector<uint8_t> input_;
    std::vector<uint8_t> output_;

    // The record of the block being unpacked.
    RecordHeaderReader header_;
    RecordState state_ = RecordState::Header;
    std::string path_;
    bool fileOpen_ = false;  // between files_.BeginFile and files_.FinishFile
    uint32_t dosDateTime_ = 0;
    uint64_t contentSize_ = 0;
};

UnpackResult Unpacker::Run() {
    const uint32_t started = ui_.TickCount();
    std::string base = request_.packagePath;
    if (EndsWithNoCase(base, kFirstVolumeSuffix)) base.resize(base.size() - 4);
    Progress(kProgressReset, 0);

    int32_t volume = 1;
    std::string path = request_.packagePath;
    bool goOn = true;
    while (goOn) {
        if (files_.Exists(path) && !UnpackVolume(path, volume)) break;
        if (!result_.checksumGood || !trailerRead_ || !lastTrailer_.Flag(kFlagMoreVolumes)) break;
        ui_.RegisterAutoPlayMessage();
        ++volume;
        path = VolumePath(base, volume);
        goOn = AskForNextVolume(path, volume);
        Progress(kProgressStep);
        if (!goOn) {
            Fail(UnpackError::VolumeMissing,
                 "Volume " + std::to_string(volume) + " of the package was not found.");
        }
    }

    // Nothing of a set that failed a check may be started.
    if (!goOn || result_.error != UnpackError::None || !result_.checksumGood) {
        result_.startEntry.clear();
    }
    ui_.Trace("UnCompressTime: " + std::to_string(ui_.TickCount() - started) + " MS");
    ui_.Trace("");
    ui_.Wait(kFinishWait);
    return result_;
}

bool Unpacker::AskForNextVolume(const std::string& path, int32_t volume) {
    if (files_.Exists(path) && !request_.forcePrompt) return true;
    ui_.EjectMedium(path);
    const std::string text =
        SUB::ReplaceAll(request_.diskPrompt, "<DISK_NUM>", std::to_string(volume));
    bool goOn = true;
    do {
        goOn = ui_.AskForDisk(text, request_.caption, request_.buttons, request_.charset);
        ui_.Wait(kVolumeChangeWait);
    } while (!files_.Exists(path) && goOn);
    return goOn;
}

bool Unpacker::UnpackVolume(const std::string& path, int32_t volume) {
    const std::unique_ptr<PackageBytes> bytes = files_.OpenRead(path);
    if (!bytes) {
        // The first volume's absence leaves the checksum flag false. A later
        // one that is there but cannot be opened (a folder in its place, a
        // locked or denied file) would otherwise leave volume 1's flag and
        // trailer standing, and the set would go on without its files.
        if (volume == 1) return true;
        result_.checksumGood = false;
        const std::string why = files_.LastErrorText();
        return Fail(UnpackError::DamagedVolume,
                    "The package is damaged: volume " + std::to_string(volume) + " (" + path +
                        ") cannot be read." + (why.empty() ? std::string() : " " + why));
    }
    const VolumeTrailer found = ReadVolumeTrailer(*bytes);
    const PackageTrailer& trailer = found.trailer;
    lastTrailer_ = trailer;
    trailerRead_ = true;
    if (volume == 1) ui_.Trace("FileInfo.FilesCount=" + std::to_string(trailer.filesCount));

    result_.checksumGood =
        ChecksumPasses(VolumeChecksum(*bytes, trailer.trailerSize), trailer.checksum);
    if (result_.checksumGood && trailer.HasIntegrityCrc()) {
        result_.checksumGood = IntegrityHolds(*bytes, found);
        if (result_.error != UnpackError::None) return false;
    }
    if (!result_.checksumGood) return true;
    ui_.Trace("FileLen=" + std::to_string(found.end));
    if (!trailer.HasMagic()) {
        if (volume == 1) return true;
        // A later volume cut short or overwritten: what it held is missing, so
        // the set is as bad as one that fails its checksum.
        result_.checksumGood = false;
        return Fail(UnpackError::DamagedVolume, "The package is damaged: volume " +
                                                    std::to_string(volume) + " (" + path +
                                                    ") has no valid trailer.");
    }

    if (volume == 1) Progress(kProgressReset, static_cast<int32_t>(trailer.filesCount));
    if (!files_.CreateFolders(request_.targetFolder)) {
        ui_.ErrorBox(request_.targetFolder + "<P><P>Unable to create Directory!<P><P>" +
                     files_.LastErrorText());
    }
    if (!UnpackBlocks(*bytes, trailer, found.end)) return false;

    const bool executablePackage = EndsWithNoCase(request_.packagePath, ".exe") ||
                                   EndsWithNoCase(request_.packagePath, ".exe.001");
    if (volume == 1 && !request_.agentName.empty() && executablePackage) WriteAgentCopy(*bytes);
    return true;
}

// The CRC-32 of the volume's data, from DataStart up to the trailer, against
// the one its packager recorded.
bool Unpacker::IntegrityHolds(const PackageBytes& bytes, const VolumeTrailer& found) {
    const PackageTrailer& trailer = found.trailer;
    uint32_t crc = 0;
    const bool read = trailer.trailerSize <= found.end &&
                      VolumeRangeCrc(bytes, trailer.dataStart, found.end - trailer.trailerSize, crc,
                                     [this] { return Pump(); });
    if (read && crc == trailer.integrityCrc) return true;
    if (result_.error == UnpackError::None) ui_.Trace("Integrity CRC mismatch");
    return false;
}

bool Unpacker::UnpackBlocks(const PackageBytes& bytes, const PackageTrailer& trailer,
                            uint64_t end) {
    // Blocks end where the trailer begins; a block that reaches into it is cut short.
    if (trailer.trailerSize > end || trailer.dataStart > end - trailer.trailerSize) {
        return Fail(UnpackError::TruncatedBlock,
                    "The package is incomplete: its data starts past its end.");
    }
    const uint64_t limit = end - trailer.trailerSize;
    uint64_t position = trailer.dataStart;
    while (end - position >= kBlocksEndMargin) {
        if (!Pump()) return false;
        uint8_t field[kLengthFieldSize] = {};
        uint64_t size = 0;
        int32_t length = 0;
        const bool lengthThere =
            limit - position >= kLengthFieldSize && bytes.ReadAt(position, field, sizeof field);
        if (lengthThere) {
            length = static_cast<int32_t>(GetLittleEndian32(field));
            size = length < 0 ? uint64_t{0} - static_cast<uint64_t>(static_cast<int64_t>(length))
                              : static_cast<uint64_t>(length);
        }
        if (!lengthThere || size > limit - position - kLengthFieldSize) {
            return Fail(UnpackError::TruncatedBlock, "The package is incomplete: block " +
                                                         std::to_string(blockIndex_ + 1) +
                                                         " runs past the end of its data.");
        }
        const uint64_t start = position + kLengthFieldSize;
        position = start + size;
        ++blockIndex_;
        if (blockIndex_ == trailer.headerCount) dataPosition_ = position;
        // The header strings belong to the package description (TGFileInfo).
        if (blockIndex_ <= trailer.headerCount) continue;
        if (!UnpackRecord(bytes, start, size, length > 0)) return false;
    }
    return true;
}

// Streams one block through its record: stored bytes as they are read, a
// compressed stream as it inflates, one chunk at a time.
bool Unpacker::UnpackRecord(const PackageBytes& bytes, uint64_t start, uint64_t size,
                            bool compressed) {
    header_ = RecordHeaderReader();
    state_ = RecordState::Header;
    contentSize_ = 0;
    StreamInflater inflater;
    bool ended = false;
    for (uint64_t done = 0; done < size;) {
        const size_t count = static_cast<size_t>(std::min<uint64_t>(input_.size(), size - done));
        if (!bytes.ReadAt(start + done, input_.data(), count)) {
            return Fail(UnpackError::TruncatedBlock, "The package is incomplete: block " +
                                                         std::to_string(blockIndex_) +
                                                         " cannot be read.");
        }
        done += count;
        if (compressed) {
            inflater.Feed(input_.data(), count);
            if (!InflateFed(inflater, ended)) return false;
            if (ended && (inflater.InputLeft() != 0 || done < size)) {
                return FailDamaged("has bytes after its compressed data");
            }
        } else if (!TakeRecordBytes(input_.data(), count)) {
            return false;
        }
        if (!Pump()) return false;
    }
    if (compressed && !ended) return FailDamaged("cannot be decompressed");
    return FinishRecord();
}

bool Unpacker::InflateFed(StreamInflater& inflater, bool& ended) {
    while (true) {
        size_t produced = 0;
        switch (inflater.Inflate(output_.data(), output_.size(), produced)) {
            case StreamInflater::Step::Output:
                if (!TakeRecordBytes(output_.data(), produced) || !Pump()) return false;
                break;
            case StreamInflater::Step::NeedInput:
                return true;
            case StreamInflater::Step::End:
                ended = true;
                return true;
            case StreamInflater::Step::Damaged:
                return FailDamaged("cannot be decompressed");
        }
    }
}

bool Unpacker::TakeRecordBytes(const uint8_t* data, size_t size) {
    if (state_ == RecordState::Header) {
        const size_t used = header_.Take(data, size);
        if (header_.Overlong()) return FailDamaged("holds no file record");
        if (!header_.Complete()) return true;
        data += used;
        size -= used;
        if (!BeginFile()) return false;
    }
    if (state_ == RecordState::Writing && size > 0 && files_.Append(path_, data, size) != size) {
        // The box shows the content's whole size, known at the block's end.
        state_ = RecordState::Draining;
    }
    contentSize_ += size;
    return true;
}

bool Unpacker::BeginFile() {
    FileRecord record;
    if (!ParseRecordHeader(header_.Header(), record)) {
        state_ = RecordState::Skipping;
        return true;
    }
    std::string name;
    if (!SafeRelativeName(record.name, name)) {
        return Fail(UnpackError::UnsafeName, "The package is damaged: the file name \"" +
                                                 record.name +
                                                 "\" would be written outside the target folder.");
    }
    // The start file is started from the target folder: its name obeys the same rules.
    std::string startName;
    if (!record.startEntry.empty() &&
        !SafeRelativeName(StartFileName(record.startEntry), startName)) {
        return Fail(UnpackError::UnsafeName, "The package is damaged: the start file \"" +
                                                 StartFileName(record.startEntry) +
                                                 "\" lies outside the target folder.");
    }
    path_ = files_.JoinPath(request_.targetFolder, name);
    if (!TargetPathFits(path_)) {
        return Fail(UnpackError::NameTooLong, "The package cannot be unpacked here: the path \"" +
                                                  path_.substr(0, 80) + "...\" is " +
                                                  std::to_string(path_.size()) +
                                                  " characters long, more than Windows can use.");
    }
    if (!record.startEntry.empty()) result_.startEntry = record.startEntry;
    bool existed = false;
    fileOpen_ = true;
    files_.BeginFile(path_, existed);
    if (!existed) {
        Progress(kProgressStep);
        createdFiles_.insert(path_);
    }
    dosDateTime_ = record.dosDateTime;
    state_ = RecordState::Writing;
    return true;
}

bool Unpacker::FinishRecord() {
    if (state_ == RecordState::Draining) {
        ShowSaveFailure();
        CloseFile();
        return Fail(UnpackError::WriteFailed,
                    "The file \"" + path_ + "\" could not be written completely.");
    }
    if (state_ != RecordState::Writing) return true;
    // An empty file is created by appending nothing.
    if (contentSize_ == 0) files_.Append(path_, output_.data(), 0);
    // The date goes through the record's open file, before it is closed.
    if (dosDateTime_ != 0) files_.SetDosDateTime(path_, dosDateTime_);
    CloseFile();
    return true;
}

void Unpacker::ShowSaveFailure() {
    if (extractFailureShown) return;
    extractFailureShown = true;
    ui_.ErrorBox(path_ + "<P><P>Unable to save Extracted File!<P><P>" + files_.LastErrorText() +
                 "<P>" + "  Data Size: <T>" + std::to_string(contentSize_) + " Bytes<P>" +
                 "  File Size:  <T>" + std::to_string(files_.FileSize(path_)) + " Bytes<P>" +
                 "  Bytes Free: <T>" + std::to_string(files_.FreeBytes(path_)) + " Bytes");
}

// The stub and its header strings, then a trailer that makes the copy an
// update agent without files; written in chunks.
void Unpacker::WriteAgentCopy(const PackageBytes& bytes) {
    std::string name;
    if (dataPosition_ == 0 || !SafeRelativeName(FileNamePart(request_.agentName), name)) return;
    const PackageTrailer trailer = AgentTrailerOf(ReadVolumeTrailer(bytes).trailer);

    const std::string path = files_.JoinPath(request_.targetFolder, name);
    files_.Remove(path);
    createdFiles_.insert(path);
    // One open file for the whole copy; removing the file closes it first.
    bool existed = false;
    files_.BeginFile(path, existed);
    for (uint64_t done = 0; done < dataPosition_;) {
        const size_t count =
            static_cast<size_t>(std::min<uint64_t>(input_.size(), dataPosition_ - done));
        if (!bytes.ReadAt(done, input_.data(), count)) {
            files_.Remove(path);
            return;
        }
        // The copy has no signature after its data, so its end is its file end.
        if (done == 0 && count >= kEndPointerOffset + 8) {
            PutLittleEndian32(&input_[kEndPointerOffset + 4], 0);
        }
        if (files_.Append(path, input_.data(), count) != count) {
            files_.Remove(path);
            return;
        }
        done += count;
    }
    const auto raw = EncodeTrailer(trailer);
    if (files_.Append(path, raw.data(), raw.size()) != raw.size()) {
        files_.Remove(path);
        return;
    }
    files_.SetDosDateTime(path, files_.DosDateTime(request_.packagePath));
    files_.FinishFile(path);
    ui_.Trace(std::to_string(ui_.ProcessId()) + " New AU-Agent: " + path);
}

bool Unpacker::Pump() {
    ui_.PumpMessages();
    if (!ui_.AbortRequested()) return true;
    return Fail(UnpackError::Aborted, "The unpacking was cancelled.");
}

void Unpacker::CloseFile() {
    if (fileOpen_) files_.FinishFile(path_);
    fileOpen_ = false;
}

bool Unpacker::Fail(UnpackError error, const std::string& text) {
    CloseFile();
    result_.error = error;
    result_.errorText = text;
    result_.startEntry.clear();
    ui_.Trace("ERROR: " + text);
    for (const std::string& path : createdFiles_) files_.Remove(path);
    return false;
}

}  // namespace

UnpackResult UnpackPackage(const UnpackRequest& request, UnpackFiles& files, UnpackUi& ui) {
    return Unpacker(request, files, ui).Run();
}

void ResetExtractFailureBox() { extractFailureShown = false; }

std::vector<uint8_t> PackageAgentCopy(const PackageBytes& bytes) {
    const VolumeTrailer found = ReadVolumeTrailer(bytes);
    const PackageTrailer& trailer = found.trailer;
    if (!trailer.HasMagic() || trailer.trailerSize > found.end) return {};
    // The header strings end where the first file's block begins, as the
    // unpacker walks them.
    const uint64_t limit = found.end - trailer.trailerSize;
    uint64_t position = trailer.dataStart;
    for (uint32_t block = 0; block < trailer.headerCount; ++block) {
        uint8_t field[kLengthFieldSize] = {};
        if (position > limit || limit - position < kLengthFieldSize ||
            !bytes.ReadAt(position, field, sizeof field)) {
            return {};
        }
        const int32_t length = static_cast<int32_t>(GetLittleEndian32(field));
        const uint64_t size =
            length < 0 ? uint64_t{0} - static_cast<uint64_t>(static_cast<int64_t>(length))
                       : static_cast<uint64_t>(length);
        if (size > limit - position - kLengthFieldSize) return {};
        position += kLengthFieldSize + size;
    }
    if (position == 0 || position > kMaxAgentCopyBytes) return {};
    const auto raw = EncodeTrailer(AgentTrailerOf(trailer));
    std::vector<uint8_t> copy(static_cast<size_t>(position) + raw.size());
    if (!bytes.ReadAt(0, copy.data(), static_cast<size_t>(position))) return {};
    // The copy has no signature after its data, so its end is its file end.
    if (position >= kEndPointerOffset + 8) PutLittleEndian32(&copy[kEndPointerOffset + 4], 0);
    std::memcpy(&copy[static_cast<size_t>(position)], raw.data(), raw.size());
    return copy;
}

}  // namespace pd
