// Module InetHTTP, portable half: the stub's abort request and the small
// computations of a download (names, URL forms, chunk size, progress range,
// partial-file name, packed date).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pd {

// Set when the stub's main window is asked to close or goes away; a running
// download stops after its current read. The agent clears it before each download.
void SetAbortRequested(bool requested);
bool GetAbortRequested();

// The texts a download reports (its error text is empty on success).
inline constexpr char kUnableToInitialize[] = "Unable to initialize \"WinINet.dll\"";
inline constexpr char kUnableToOpenConnection[] = "Unable to open Internet Connection: ";
inline constexpr char kFileNotFoundSuffix[] = " --- File Not Found !";
inline constexpr char kErrorDownloadingSuffix[] = " --- Error downloading file";
inline constexpr char kDownloadAborted[] = "Download Aborted";

// The error text of a request the server answered "not found" (status 404 or
// 410): the address, " --- File Not Found !" and " (HTTP <status>)". The body
// of such an answer is a page about the error and is never read.
std::string NotFoundStatusError(std::string_view url, uint32_t status);
bool IsNotFoundStatusError(std::string_view error);

// The largest chunk of a download: progress, the transfer rate and aborts go
// chunk by chunk, however large the reads from the network are.
inline constexpr uint32_t kMaxChunkBytes = 8192;
// The most a download reads from the network at once.
inline constexpr uint32_t kReadBufferBytes = 256 * 1024;
// A server that announces no length is read, for the chunk size, the progress
// and the partial file's name, as if it announced this size. Sizes are 64-bit
// everywhere: a package may pass 4 GiB.
inline constexpr uint64_t kUnknownSize = 0xFFFFFFFFu;

// The last path element of `url`, "/" and "\" alike: "setup.exe" for
// "http://host/dir/setup.exe".
std::string DownloadDisplayName(std::string_view url);

// `url` with "http://" in front, unless "http://" occurs in it anywhere (case ignored).
std::string WithHttpScheme(std::string_view url);

// An address for an authenticated request: every "http://" removed (case
// ignored), the host before the first "/", the object "/" + what follows it.
struct HostAndObject {
    std::string host;
    std::string object;
};
HostAndObject SplitHostAndObject(std::string_view url);

// An address taken apart for a request of its own (the size question):
// scheme ("http://" when none, "https://" secure), host, port (80 or 443 unless
// ":port" follows the host) and object ("/" and what follows the host, the
// query included). `valid` is false for an empty host or a port that is not a
// number from 1 to 65535.
struct HttpAddress {
    bool valid = false;
    bool secure = false;
    std::string host;
    uint16_t port = 80;
    std::string object = "/";
};
HttpAddress ParseHttpAddress(std::string_view url);

// The length a server announces (Content-Length): decimal digits, blanks
// around them allowed, at most 2^63 - 1; false for anything else.
bool ParseContentLength(std::string_view text, uint64_t* length);

// One tenth of the announced size, kept within 1 ... 8192 bytes.
uint32_t DownloadChunkSize(uint64_t announcedSize);

// The progress range of a download: the bar starts at position and ends at
// maximum after one step per chunk (both kept within 32 bits, the bar's range).
struct ProgressRange {
    int32_t position = 0;
    int32_t maximum = 0;
};
ProgressRange DownloadProgressRange(uint64_t received, uint32_t chunk, uint64_t announcedSize);

// target + "." + (size + date) as an unsigned 32-bit sum of the size's low 32
// bits and the date: a changed file on the server never continues a stale
// partial file.
std::string PartialFileName(std::string_view target, uint64_t announcedSize, uint32_t dosDate);

// True when `candidate` (a bare file name) is a partial file of the target file
// named `targetName`: the target's name, ".", and decimal digits only.
bool IsPartialFileOf(std::string_view targetName, std::string_view candidate);

// The packed DOS date-time (date in the high word, time in two-second units in
// the low word); 0 for dates outside 1980 ... 2107 or invalid fields.
uint32_t PackDosDateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                         int32_t second);

// Where the body of a download comes from (the request, in the Win32 edge).
class BodySource {
public:
    virtual ~BodySource() = default;
    // Reads `size` bytes into `buffer`, waiting until that many have arrived or
    // the body ends; `count` receives how many. False when the read failed.
    virtual bool Read(char* buffer, uint32_t size, uint32_t& count) = 0;
    // Milliseconds of a running clock: how long the reads take.
    virtual uint32_t TickMs() = 0;
};

// Reads a body in large pieces and hands it on in chunks of one size, as if
// every read had asked for one chunk: `chunk` bytes each, fewer only in the
// last chunk before the end or a failure.
//
// A read waits until it is filled, and the thread handles no window messages
// meanwhile; so the first read asks for one chunk, and each next one for what
// the last rate brings in about kReadTargetMs (at least a chunk, at most twice
// the last read and the buffer). Fast transfers soon read the whole buffer at
// once; slow ones keep reading a chunk at a time.
class ChunkedBodyReader {
public:
    enum class Step { kChunk, kEnd, kFailed };

    static constexpr uint32_t kReadTargetMs = 50;

    ChunkedBodyReader(BodySource& source, uint32_t chunk, uint32_t bufferBytes = kReadBufferBytes);

    // kChunk with the next chunk in `bytes` (valid until the next call), else
    // kEnd or kFailed, from then on at every call. Bytes that arrived before a
    // failure come out as a chunk first.
    Step Next(std::string_view& bytes);

    // The bytes read from the source since the last call: what arrived over
    // the network for the chunk just handed on, 0 when it came from the buffer.
    // The transfer rate is fed from this, once per read, not once per chunk.
    uint32_t TakeArrivedBytes();

private:
    void Fill();
    void AdaptReadSize(uint32_t request, uint32_t count, uint32_t elapsedMs);

    BodySource& source_;
    uint32_t chunk_;
    std::vector<char> buffer_;
    size_t begin_ = 0;  // the bytes not yet handed on are [begin_, end_)
    size_t end_ = 0;
    uint32_t readSize_;         // what the next read asks for
    Step last_ = Step::kChunk;  // kEnd or kFailed once the source has no more
    uint32_t arrived_ = 0;      // read from the source, not yet taken
};

}  // namespace pd
