/*
 * Unpacks a package into a target folder volume by volume, through the UnpackFiles and UnpackUi
 * interfaces. For each volume, Run reads the trailer in front of the data end, checks the
 * checksum, and lets UnpackBlocks walk the length-prefixed blocks. The first headerCount blocks
 * are skipped; the rest are inflated or taken raw, then split into file records that StoreRecord
 * writes below the target folder. While the latest trailer flags more volumes, the user is asked
 * for the next disk. Damage goes through Fail, which removes the files this run created.
 */
#include "packlauncher/stub/unpack.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

#include "packlauncher/stub/package_checksum.h"
#include "packlauncher/stub/package_format.h"
#include "packlauncher/stub/unpack_record.h"
#include "packlauncher/support/sub.h"

namespace pd {

namespace {

constexpr uint32_t kVolumeChangeWait = 500;
constexpr uint32_t kFinishWait = 500;
constexpr size_t kLargeContent = 1024 * 1024;

// Shared by every unpack in the process: the save-failure box appears once, until
// ResetExtractFailureBox clears this flag.
bool extractFailureShown = false;

bool EndsWithNoCase(const std::string& text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           SUB::SameText(std::string_view(text).substr(text.size() - suffix.size()), suffix);
}

std::string FileNamePart(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

struct VolumeTrailer {
    // Starts as the trailer decoded from no bytes, which has no magic, so a failed read leaves a
    // trailer that UnpackVolume skips.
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
    // The size field counts itself, so a size of 4 means an empty record (length 0). A size larger
    // than the data end cannot be read.
    if (size < 4 || size > result.end) return result;
    uint8_t record[kTrailerSize] = {};
    const size_t length = std::min<uint32_t>(kTrailerSize, size) - 4;
    if (!bytes.ReadAt(result.end - size, record, length)) return result;
    result.trailer = DecodeTrailer(record, length, size);
    return result;
}

class Unpacker {
public:
    Unpacker(const UnpackRequest& request, UnpackFiles& files, UnpackUi& ui)
        : request_(request), files_(files), ui_(ui) {}

    UnpackResult Run();

private:
    // False when the package turned out damaged (result_.error is set).
    bool UnpackVolume(const std::string& path, int32_t volume);
    bool UnpackBlocks(const PackageBytes& bytes, const PackageTrailer& trailer, uint64_t end);
    bool ReadBlock(const PackageBytes& bytes, uint64_t position, uint64_t limit, int32_t& length,
                   std::vector<uint8_t>& block);
    bool StoreRecord(const std::vector<uint8_t>& record);
    void WriteContent(const std::string& path, const FileRecord& record);
    void WriteAgentCopy(const PackageBytes& bytes);
    bool AskForNextVolume(const std::string& path, int32_t volume);
    bool Fail(UnpackError error, const std::string& text);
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
};

UnpackResult Unpacker::Run() {
    const uint32_t started = ui_.TickCount();
    std::string base = request_.packagePath;
    // base keeps the path without its 4-character first-volume suffix, so VolumePath can name
    // volumes 2, 3 and on.
    if (EndsWithNoCase(base, kFirstVolumeSuffix)) base.resize(base.size() - 4);
    Progress(kProgressReset, 0);

    int32_t volume = 1;
    std::string path = request_.packagePath;
    bool goOn = true;
    while (goOn) {
        // A missing volume file is skipped rather than treated as a failure; the checks below then
        // decide whether to go on.
        if (files_.Exists(path) && !UnpackVolume(path, volume)) break;
        // Going on needs a good checksum and a trailer whose more-volumes flag is set.
        // lastTrailer_ is the latest trailer read.
        if (!result_.checksumGood || !trailerRead_ || !lastTrailer_.Flag(kFlagMoreVolumes)) break;
        ui_.RegisterAutoPlayMessage();
        ++volume;
        path = VolumePath(base, volume);
        goOn = AskForNextVolume(path, volume);
        Progress(kProgressStep);
    }

    if (!goOn || result_.error != UnpackError::None) result_.startEntry.clear();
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
    if (!bytes) return true;
    const VolumeTrailer found = ReadVolumeTrailer(*bytes);
    const PackageTrailer& trailer = found.trailer;
    lastTrailer_ = trailer;
    trailerRead_ = true;
    if (volume == 1) ui_.Trace("FileInfo.FilesCount=" + std::to_string(trailer.filesCount));

    result_.checksumGood =
        ChecksumPasses(VolumeChecksum(*bytes, trailer.trailerSize), trailer.checksum);
    // A failed checksum still returns true but leaves checksumGood false, which stops Run's volume
    // loop.
    if (!result_.checksumGood) return true;
    ui_.Trace("FileLen=" + std::to_string(found.end));
    if (!trailer.HasMagic()) return true;

    if (volume == 1) Progress(kProgressReset, static_cast<int32_t>(trailer.filesCount));
    // A folder that cannot be created is only reported; unpacking still goes on.
    if (!files_.CreateFolders(request_.targetFolder)) {
        ui_.ErrorBox(request_.targetFolder + "<P><P>Unable to create Directory!<P><P>" +
                     files_.LastErrorText());
    }
    if (!UnpackBlocks(*bytes, trailer, found.end)) return false;

    const bool executablePackage = EndsWithNoCase(request_.packagePath, ".exe") ||
                                   EndsWithNoCase(request_.packagePath, ".exe.001");
    // Only the first volume of a package named .exe or .exe.001 (in any case) makes an agent copy,
    // and only when an agent name is given.
    if (volume == 1 && !request_.agentName.empty() && executablePackage) WriteAgentCopy(*bytes);
    return true;
}

bool Unpacker::UnpackBlocks(const PackageBytes& bytes, const PackageTrailer& trailer,
                            uint64_t end) {
    // Blocks end where the trailer begins; a block that reaches into it is cut short.
    const uint64_t limit = end - trailer.trailerSize;
    uint64_t position = trailer.dataStart;
    std::vector<uint8_t> block;
    std::vector<uint8_t> inflated;
    // Stops once fewer than kBlocksEndMargin bytes remain before end. The first test keeps end -
    // position from wrapping.
    while (position <= end && end - position >= kBlocksEndMargin) {
        ui_.PumpMessages();
        int32_t length = 0;
        if (!ReadBlock(bytes, position, limit, length, block)) {
            return Fail(UnpackError::TruncatedBlock, "The package is incomplete: block " +
                                                         std::to_string(blockIndex_ + 1) +
                                                         " runs past the end of its data.");
        }
        position += block.size() + kLengthFieldSize;
        ++blockIndex_;
        // dataPosition_ marks the end of the last header block, which is the length of the agent
        // copy. With headerCount 0 it stays 0, and no copy is written. blockIndex_ is a member, so
        // it keeps counting across volumes.
        if (blockIndex_ == trailer.headerCount) dataPosition_ = position;
        if (blockIndex_ <= trailer.headerCount) continue;
        // A positive length means an inflatable block; zero or a negative value means raw bytes of
        // the absolute length.
        if (length > 0) {
            if (!InflateBlock(block.data(), block.size(), inflated,
                              [this] { ui_.PumpMessages(); })) {
                return Fail(UnpackError::DamagedBlock, "The package is damaged: block " +
                                                           std::to_string(blockIndex_) +
                                                           " cannot be decompressed.");
            }
            if (!StoreRecord(inflated)) return false;
        } else if (!StoreRecord(block)) {
            return false;
        }
    }
    return true;
}

bool Unpacker::ReadBlock(const PackageBytes& bytes, uint64_t position, uint64_t limit,
                         int32_t& length, std::vector<uint8_t>& block) {
    uint8_t field[kLengthFieldSize] = {};
    if (position > limit || limit - position < kLengthFieldSize) return false;
    if (!bytes.ReadAt(position, field, sizeof field)) return false;
    length = static_cast<int32_t>(GetLittleEndian32(field));
    // Example: a field of -300 gives a 300-byte raw block. With limit - position = 100, any block
    // longer than 100 minus the field size fails.
    const uint64_t size = static_cast<uint64_t>(std::llabs(static_cast<int64_t>(length)));
    if (size > limit - position - kLengthFieldSize) return false;
    block.resize(static_cast<size_t>(size));
    // Reads in kReadChunkSize pieces, with a message pump between them so the window keeps
    // answering.
    for (uint64_t done = 0; done < size;) {
        const size_t chunk = static_cast<size_t>(std::min<uint64_t>(kReadChunkSize, size - done));
        if (!bytes.ReadAt(position + kLengthFieldSize + done, block.data() + done, chunk))
            return false;
        done += chunk;
        ui_.PumpMessages();
    }
    return true;
}

bool Unpacker::StoreRecord(const std::vector<uint8_t>& data) {
    FileRecord record;
    // A block that does not split into a file record is skipped, not treated as an error.
    if (!SplitFileRecord(data, record)) return true;
    std::string name;
    // A name that SafeRelativeName refuses fails the whole unpack.
    if (!SafeRelativeName(record.name, name)) {
        return Fail(UnpackError::UnsafeName, "The package is damaged: the file name \"" +
                                                 record.name +
                                                 "\" would be written outside the target folder.");
    }
    if (!record.startEntry.empty()) result_.startEntry = record.startEntry;
    const std::string path = files_.JoinPath(request_.targetFolder, name);
    // Only files absent before this run count as progress and are removed by Fail; files that
    // already existed are never removed.
    if (!files_.Exists(path)) {
        Progress(kProgressStep);
        createdFiles_.insert(path);
    }
    WriteContent(path, record);
    return true;
}

void Unpacker::WriteContent(const std::string& path, const FileRecord& record) {
    // Content over 1 MiB is written in tenths capped at 1 MiB: 5 MiB takes ten 512 KiB writes, and
    // 20 MiB takes twenty 1 MiB writes. Smaller content goes in one write.
    const size_t chunk = record.contentSize > kLargeContent
                             ? std::min(record.contentSize / 10, kLargeContent)
                             : std::max<size_t>(record.contentSize, 1);
    size_t written = 0;
    bool shortWrite = false;
    // Empty content still calls Append with count 0, and any nonzero return counts as a failed
    // write.
    if (record.contentSize == 0) shortWrite = files_.Append(path, record.content, 0) != 0;
    while (written < record.contentSize && !shortWrite) {
        const size_t count = std::min(chunk, record.contentSize - written);
        const size_t done = files_.Append(path, record.content + written, count);
        written += done;
        shortWrite = done != count;
        if (record.contentSize > kLargeContent) ui_.PumpMessages();
    }
    if (!shortWrite) {
        // The file time is set only after a complete write, and only when the record carries one.
        if (record.dosDateTime != 0) files_.SetDosDateTime(path, record.dosDateTime);
        return;
    }
    if (extractFailureShown) return;
    extractFailureShown = true;
    ui_.ErrorBox(path + "<P><P>Unable to save Extracted File!<P><P>" + files_.LastErrorText() +
                 "<P>" + "  Data Size: <T>" + std::to_string(record.contentSize) + " Bytes<P>" +
                 "  File Size:  <T>" + std::to_string(files_.FileSize(path)) + " Bytes<P>" +
                 "  Bytes Free: <T>" + std::to_string(files_.FreeBytes(path)) + " Bytes");
}

void Unpacker::WriteAgentCopy(const PackageBytes& bytes) {
    std::string name;
    // Needs the end of the header blocks and a safe file name taken from the last path part of the
    // agent name.
    if (dataPosition_ == 0 || !SafeRelativeName(FileNamePart(request_.agentName), name)) return;
    PackageTrailer trailer = ReadVolumeTrailer(bytes).trailer;
    // The copy is the file's first dataPosition_ bytes: everything before the data start plus the
    // header blocks, with no file records.
    std::vector<uint8_t> copy(static_cast<size_t>(dataPosition_));
    if (!bytes.ReadAt(0, copy.data(), copy.size())) return;
    // The copy has no signature after its data, so its end is its file end.
    if (copy.size() >= kEndPointerOffset + 8) PutLittleEndian32(&copy[kEndPointerOffset + 4], 0);
    // The appended trailer marks the copy as an auto-update program and gives it the full trailer
    // size.
    trailer.thisIsAutoUpdateProg = 1;
    trailer.trailerSize = kTrailerSize;
    const auto raw = EncodeTrailer(trailer);
    copy.insert(copy.end(), raw.begin(), raw.end());

    const std::string path = files_.JoinPath(request_.targetFolder, name);
    // Any old copy is removed first. A failed write returns without a trace, and the copy's file
    // time comes from the package.
    files_.Remove(path);
    if (files_.Append(path, copy.data(), copy.size()) != copy.size()) return;
    files_.SetDosDateTime(path, files_.DosDateTime(request_.packagePath));
    ui_.Trace(std::to_string(ui_.ProcessId()) + " New AU-Agent: " + path);
}

bool Unpacker::Fail(UnpackError error, const std::string& text) {
    result_.error = error;
    result_.errorText = text;
    result_.startEntry.clear();
    ui_.Trace("ERROR: " + text);
    // Only files this run created are removed, in set order.
    for (const std::string& path : createdFiles_) files_.Remove(path);
    return false;
}

}  // namespace

UnpackResult UnpackPackage(const UnpackRequest& request, UnpackFiles& files, UnpackUi& ui) {
    return Unpacker(request, files, ui).Run();
}

void ResetExtractFailureBox() { extractFailureShown = false; }

}  // namespace pd
