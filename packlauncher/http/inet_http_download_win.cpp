// The download of one URL into a partial file (or into memory), with progress.
#include <algorithm>
#include <string_view>

#include "packlauncher/http/bounded_call_win.h"
#include "packlauncher/http/comm_utils.h"
#include "packlauncher/http/download_limits.h"
#include "packlauncher/http/inet_http_binding_win.h"  // the Windows and internet types
#include "packlauncher/http/inet_http_win.h"
#include "packlauncher/process/wait_win.h"
#include "packlauncher/support/file_size_win.h"
#include "packlauncher/support/handle_win.h"
#include "packlauncher/trace/zy_debug.h"

namespace pd {

namespace {

constexpr uint16_t kHttpPort = 80;
// Window handles up to this value are not real windows to show.
constexpr uintptr_t kLowestShownWindow = 10;

// The session's options: the idle time-outs, and no decoding of the body (a
// download is the bytes the server sent, which a range request continues).
void SetSessionOptions(HINTERNET session, DWORD timeoutMs) {
    BOOL decode = FALSE;
    inet::SetOption(session, INTERNET_OPTION_HTTP_DECODING, &decode, sizeof decode);
    // Connect, receive, send, receive, send, data receive, data send.
    const DWORD options[] = {INTERNET_OPTION_CONNECT_TIMEOUT,  INTERNET_OPTION_RECEIVE_TIMEOUT,
                             INTERNET_OPTION_SEND_TIMEOUT,     INTERNET_OPTION_RECEIVE_TIMEOUT,
                             INTERNET_OPTION_SEND_TIMEOUT,     INTERNET_OPTION_DATA_RECEIVE_TIMEOUT,
                             INTERNET_OPTION_DATA_SEND_TIMEOUT};
    for (DWORD option : options) {
        DWORD timeout = timeoutMs;
        inet::SetOption(session, option, &timeout, sizeof timeout);
    }
}

// A header of the answer as text ("" when there is none).
std::string HeaderText(HINTERNET request, DWORD level) {
    char text[256] = {};
    DWORD bytes = sizeof text - 1;
    if (!inet::QueryInfo(request, level, text, &bytes, nullptr)) return {};
    return std::string(text, bytes < sizeof text ? bytes : sizeof text - 1);
}

// The announced length, or kUnknownSize with `known` false.
uint64_t AnnouncedSize(HINTERNET request, bool* known) {
    uint64_t size = 0;
    *known = QueryContentLength(request, &size);
    return *known ? size : kUnknownSize;
}

// The response's status code (200 when it cannot be read).
uint32_t StatusCode(HINTERNET request) {
    DWORD status = 0;
    DWORD bytes = sizeof status;
    if (!inet::QueryInfo(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &bytes,
                         nullptr)) {
        return 200;
    }
    return status;
}

uint32_t LastModifiedDosDate(HINTERNET request) {
    SYSTEMTIME time = {};
    DWORD bytes = sizeof time;
    if (!inet::QueryInfo(request, HTTP_QUERY_LAST_MODIFIED | HTTP_QUERY_FLAG_SYSTEMTIME, &time,
                         &bytes, nullptr)) {
        return 0;
    }
    return PackDosDateTime(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute,
                           time.wSecond);
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Deletes the partial files of earlier downloads of `target`.
void DeletePartialFiles(const std::string& target) {
    const std::string folder = FolderOf(target);
    const std::string name = target.substr(folder.size());
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((target + ".*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
            IsPartialFileOf(name, found.cFileName)) {
            DeleteFileA((folder + found.cFileName).c_str());
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

// " (reason)" for a failed read: the system's text, else the server's response.
std::string FailureReason(DWORD code) {
    std::string reason = SystemErrorText(code);
    if (reason.empty()) reason = GetLastServerResponse();
    return reason.empty() ? std::string() : " (" + reason + ")";
}

// The end of a download's time: a deadline checked before every wait, each
// wait bounded by the time left (and by the idle time-out).
class Deadline {
public:
    explicit Deadline(uint32_t ms) : ms_(ms), start_(GetTickCount()) {}
    bool Set() const { return ms_ != 0; }
    bool Passed() const { return Set() && GetTickCount() - start_ >= ms_; }
    // The longest next wait: the idle time-out, or less when the deadline is nearer.
    DWORD NextWaitMs() const {
        if (!Set()) return kInternetTimeoutMs;
        const DWORD spent = GetTickCount() - start_;
        const DWORD left = spent >= ms_ ? 1 : ms_ - spent;
        return left < kInternetTimeoutMs ? left : kInternetTimeoutMs;
    }
    // The time left, 0 once it has passed (only with a deadline).
    DWORD LeftMs() const {
        const DWORD spent = GetTickCount() - start_;
        return spent >= ms_ ? 0 : ms_ - spent;
    }
    uint32_t ms() const { return ms_; }

private:
    const uint32_t ms_;
    const DWORD start_;
};

// The request for `url` with the extra `headers` (may be empty): through a
// connection with credentials when a user is given (the connection is kept in
// `connection`), else opened directly. Nothing comes from or goes to the
// internet library's cache. Under a deadline the wait for the response's
// headers ends with it (`expired` set; the handles are the caller's to close).
HINTERNET OpenRequest(HINTERNET session, const std::string& url, const std::string& user,
                      const std::string& password, const std::string& headers,
                      const Deadline& deadline, inet::InternetHandle& connection, bool* expired) {
    constexpr DWORD kFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE;
    const char* extra = headers.empty() ? nullptr : headers.c_str();
    const DWORD extraLength = static_cast<DWORD>(headers.size());
    *expired = false;
    if (user.empty()) {
        const std::string full = WithHttpScheme(url);
        if (deadline.Set()) {
            return OpenUrlWithin(deadline.LeftMs(), session, full, headers, kFlags, expired);
        }
        return inet::OpenUrl(session, full.c_str(), extra, extraLength, kFlags, 0);
    }
    const HostAndObject address = SplitHostAndObject(url);
    connection.Reset(inet::Connect(session, address.host.c_str(), kHttpPort, user.c_str(),
                                   password.c_str(), INTERNET_SERVICE_HTTP, 0, 0));
    if (!connection) return nullptr;
    HINTERNET request = inet::OpenRequest(connection.get(), "GET", address.object.c_str(), nullptr,
                                          nullptr, nullptr, kFlags, 0);
    if (request == nullptr) return nullptr;
    const BOOL sent = deadline.Set()
                          ? SendRequestWithin(deadline.LeftMs(), request, headers, expired)
                          : inet::SendRequest(request, extra, extraLength, nullptr, 0);
    if (!sent) {
        inet::CloseInternetHandle(request);
        return nullptr;
    }
    return request;
}

// The body of an open request. Under a deadline every read takes only what
// has arrived (a trickle never holds a read for a whole chunk), and each wait
// for more is bounded by the time left.
class RequestBody : public BodySource {
public:
    RequestBody(HINTERNET request, const Deadline* deadline)
        : request_(request), deadline_(deadline) {}

    uint32_t TickMs() override { return GetTickCount(); }

    // Handles the waiting window messages first, as before every wait.
    bool Read(char* buffer, uint32_t size, uint32_t& count) override {
        PumpMessages();
        count = 0;
        if (deadline_ != nullptr && deadline_->Set()) {
            if (deadline_->Passed()) return Expire();
            // The session's time-out holds until the deadline is nearer than it;
            // from then on each wait is cut to the time left (set again at
            // most once a second: setting it costs as much as a read).
            DWORD wait = deadline_->NextWaitMs();
            if (wait < kInternetTimeoutMs && wait + 1000 < waitSet_) {
                inet::SetOption(request_, INTERNET_OPTION_RECEIVE_TIMEOUT, &wait, sizeof wait);
                waitSet_ = wait;
            }
            DWORD available = 0;
            if (!inet::QueryDataAvailable(request_, &available)) {
                if (deadline_->Passed()) return Expire();
                error_ = GetLastError();
                return false;
            }
            if (available == 0) return true;  // the end
            if (available < size) size = available;
        }
        DWORD read = 0;
        const bool ok = inet::ReadData(request_, buffer, size, &read) != FALSE;
        if (!ok) error_ = GetLastError();
        count = ok ? read : 0;
        return ok;
    }

    // The error of the failed read.
    DWORD error() const { return error_; }
    bool expired() const { return expired_; }

private:
    bool Expire() {
        expired_ = true;
        error_ = ERROR_INTERNET_TIMEOUT;
        return false;
    }

    HINTERNET request_;
    const Deadline* deadline_;
    DWORD waitSet_ = kInternetTimeoutMs;  // the request's receive time-out
    DWORD error_ = 0;
    bool expired_ = false;
};

// Handles the window messages that are waiting, if any. Asking the queue is a
// good deal cheaper than a pumping pass that finds nothing, and this runs before
// every chunk, many thousand times in a large download.
void HandleWaitingMessages() {
    if (HIWORD(GetQueueStatus(QS_ALLINPUT)) != 0) PumpMessages();
}

// Collects chunks for the partial file and writes them in large pieces (a
// write call costs far more than copying a chunk); Flush writes the rest.
class PartialFileWriter {
public:
    explicit PartialFileWriter(HANDLE file) : file_(file) { pending_.reserve(kReadBufferBytes); }

    // False when the file cannot take the collected bytes.
    bool Append(std::string_view bytes) {
        pending_.append(bytes);
        return pending_.size() < kReadBufferBytes || Flush();
    }

    bool Flush() {
        DWORD written = 0;
        const bool ok = pending_.empty() ||
                        (WriteFile(file_, pending_.data(), static_cast<DWORD>(pending_.size()),
                                   &written, nullptr) &&
                         written == pending_.size());
        pending_.clear();
        return ok;
    }

private:
    HANDLE file_;
    std::string pending_;
};

// Stands for the deadline's error text until the download names it.
constexpr char kDeadlinePassed[] =
    "\x01"
    "deadline";

std::string TooLargeError(const std::string& displayName, uint64_t most) {
    return displayName + kErrorDownloadingSuffix + " (more than " + std::to_string(most) +
           " bytes: refused)";
}

// Streams the response into `partial` (or `memory`) chunk by chunk until the
// end, a failure, an abort or a body longer than `most`; returns the error
// text. `received` counts on from the bytes the partial file already holds.
// The waiting window messages are handled before every chunk and every read (a
// close request sets the abort), and the abort is looked at after every chunk.
std::string ReadChunks(ChunkedBodyReader& reader, const RequestBody& body, uint64_t size,
                       uint64_t received, uint64_t most, const std::string& displayName,
                       PartialFileWriter* partial, std::string& memory, TProgBar* bar) {
    TBytesRate rate(size);
    for (;;) {
        HandleWaitingMessages();
        std::string_view bytes;
        const ChunkedBodyReader::Step step = reader.Next(bytes);
        if (step == ChunkedBodyReader::Step::kFailed) {
            if (body.expired()) return kDeadlinePassed;
            return displayName + kErrorDownloadingSuffix + FailureReason(body.error());
        }
        if (step == ChunkedBodyReader::Step::kEnd) return std::string();
        if (bytes.size() > most - std::min(received, most)) return TooLargeError(displayName, most);

        received += bytes.size();
        if (partial == nullptr) {
            memory.append(bytes);
        } else if (!partial->Append(bytes)) {
            // A partial file that cannot grow ends the download like a failed read.
            const DWORD code = GetLastError();
            return displayName + kErrorDownloadingSuffix + FailureReason(code);
        }
        // One network read can bring many chunks: the rate is fed once per
        // read, with all its bytes, so that it measures the network.
        const uint32_t arrived = reader.TakeArrivedBytes();
        const std::string text = arrived > 0 ? rate.Text(size, received, arrived, GetTickCount())
                                             : rate.Text(size, received);
        if (bar != nullptr) bar->Text(text);
        if (GetAbortRequested() || (bar != nullptr && bar->Abort())) return std::string();
    }
}

std::string ReadBody(HINTERNET request, const Deadline& deadline, uint64_t size, uint64_t received,
                     uint64_t most, uint32_t chunk, const std::string& displayName, HANDLE partial,
                     std::string& memory, TProgBar* bar) {
    RequestBody body(request, &deadline);
    ChunkedBodyReader reader(body, chunk);
    if (partial == INVALID_HANDLE_VALUE) {
        return ReadChunks(reader, body, size, received, most, displayName, nullptr, memory, bar);
    }
    PartialFileWriter writer(partial);
    std::string error =
        ReadChunks(reader, body, size, received, most, displayName, &writer, memory, bar);
    // What was reported is kept, whatever ended the download.
    if (!writer.Flush() && error.empty()) {
        const DWORD code = GetLastError();
        error = displayName + kErrorDownloadingSuffix + FailureReason(code);
    }
    return error;
}

// A small file read whole, at most `most` bytes; false when it is missing,
// unreadable or longer.
bool ReadSmallFile(const std::string& path, size_t most, std::string* text) {
    FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen()) return false;
    std::string bytes(most + 1, '\0');
    DWORD read = 0;
    if (!ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
        read > most) {
        return false;
    }
    bytes.resize(read);
    *text = std::move(bytes);
    return true;
}

bool WriteSmallFile(const std::string& path, const std::string& text) {
    FileHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    return file.IsOpen() &&
           WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
           written == text.size();
}

// The partial file of a resumable download and its record.
struct ResumePoint {
    std::string file;
    std::string stateFile;
    ResumeState state;
    uint64_t offset = 0;  // 0: start from zero

    void Forget() {
        DeleteFileA(file.c_str());
        DeleteFileA(stateFile.c_str());
        offset = 0;
        state = ResumeState();
    }
};

// Where an earlier attempt stopped: the partial file's length when a valid
// record stands beside it and the file is shorter than the record's size;
// anything else starts from zero (and both files go).
ResumePoint FindResumePoint(const std::string& resumeFile) {
    ResumePoint point;
    point.file = resumeFile;
    point.stateFile = ResumeStateFileOf(resumeFile);
    std::string text;
    const int64_t length = FileSizeOf(resumeFile);
    if (length > 0 && ReadSmallFile(point.stateFile, kResumeStateMaxBytes, &text) &&
        ParseResumeState(text, &point.state) && static_cast<uint64_t>(length) < point.state.size) {
        point.offset = static_cast<uint64_t>(length);
    } else {
        point.Forget();
    }
    return point;
}

// What stands for "the same file" in a later range request: the strong ETag,
// else the Last-Modified text; "" when the answer has neither.
std::string AnswerValidator(HINTERNET request) {
    const std::string tag = HeaderText(request, HTTP_QUERY_ETAG);
    if (IsStrongETag(tag) && IsUsableValidator(tag)) return tag;
    const std::string modified = HeaderText(request, HTTP_QUERY_LAST_MODIFIED);
    return IsUsableValidator(modified) ? modified : std::string();
}

class Downloader {
public:
    Downloader(const std::string& url, const std::string& target, const std::string& user,
               const std::string& password, const DownloadOptions& options, TProgBar* bar,
               std::string& memory)
        : url_(url),
          target_(target),
          user_(user),
          password_(password),
          limits_(options.limits),
          resumable_(!target.empty() && !options.resumeFile.empty()),
          resumeFile_(options.resumeFile),
          bar_(bar),
          memory_(memory),
          displayName_(DownloadDisplayName(url)),
          deadline_(options.limits.deadlineMs) {}

    std::string Run(HWND window);

private:
    enum class Outcome { kDone, kStartOver };
    Outcome Attempt(HWND window, ResumePoint* resume, std::string* error);
    std::string CheckAnswer(HINTERNET request, const ResumePoint* resume, bool* startOver,
                            uint64_t* size, bool* lengthKnown);
    std::string Finish(const std::string& partialName, uint64_t size, bool lengthKnown);
    std::string DeadlineError() const {
        return displayName_ + kErrorDownloadingSuffix + " (not finished within " +
               std::to_string(deadline_.ms() / 1000) + " seconds)";
    }

    const std::string& url_;
    const std::string& target_;
    const std::string& user_;
    const std::string& password_;
    const DownloadLimits limits_;
    const bool resumable_;
    const std::string resumeFile_;
    TProgBar* bar_;
    std::string& memory_;
    const std::string displayName_;
    const Deadline deadline_;
};

std::string Downloader::Run(HWND window) {
    // A bounded download is not primed: the priming request is a second GET
    // of the whole body (closing it can read all of it off the connection),
    // which doubles what a resumed download costs and which an endless body
    // would never end.
    const bool bounded = limits_.deadlineMs != 0 || limits_.maxBytes != UINT64_MAX;
    if (!bounded) PrimeUrl(url_);

    ResumePoint resume;
    if (resumable_) resume = FindResumePoint(resumeFile_);
    std::string error;
    // An answer that does not continue the partial file starts it again, once.
    if (Attempt(window, resumable_ ? &resume : nullptr, &error) == Outcome::kStartOver) {
        resume.Forget();
        if (Attempt(window, resumable_ ? &resume : nullptr, &error) == Outcome::kStartOver) {
            resume.Forget();
            error = displayName_ + kErrorDownloadingSuffix + " (the server's answer is unusable)";
        }
    }
    if (error == kDeadlinePassed || (deadline_.Passed() && !error.empty())) error = DeadlineError();
    if (GetAbortRequested()) error = kDownloadAborted;
    return error;
}

// The status and lengths of an answer; "" when the body may be read, with
// `size` the whole file's length and `startOver` set when the answer does not
// continue the partial file (a range the server did not keep).
std::string Downloader::CheckAnswer(HINTERNET request, const ResumePoint* resume, bool* startOver,
                                    uint64_t* size, bool* lengthKnown) {
    // A server that answers with an error status sends a page about the
    // error, never the file: it must not be saved under the file's name.
    const uint32_t status = StatusCode(request);
    if (status == 404 || status == 410) return NotFoundStatusError(url_, status);
    const bool askedRange = resume != nullptr && resume->offset > 0;
    if (status == 416 && askedRange) {
        *startOver = true;
        return {};
    }
    if (status >= 400) return url_ + " --- HTTP error " + std::to_string(status);
    *size = AnnouncedSize(request, lengthKnown);
    if (status == 206) {
        // Only the rest of the very file the partial one began.
        ContentRange range;
        if (!askedRange ||
            !ParseContentRange(HeaderText(request, HTTP_QUERY_CONTENT_RANGE), &range) ||
            !RangeContinues(range, resume->offset, resume->state.size) || !*lengthKnown ||
            *size != range.total - range.first) {
            *startOver = true;
            return {};
        }
        *size = range.total;
    }
    if (*lengthKnown && (*size > limits_.maxBytes || *size < limits_.lowestLength)) {
        const std::string expected =
            limits_.lowestLength == limits_.maxBytes ? std::to_string(limits_.maxBytes)
            : limits_.lowestLength == 0
                ? "at most " + std::to_string(limits_.maxBytes)
                : std::to_string(limits_.lowestLength) + " to " + std::to_string(limits_.maxBytes);
        const std::string refusal = displayName_ + kErrorDownloadingSuffix +
                                    " (the server announces " + std::to_string(*size) + " bytes, " +
                                    expected + " expected)";
        // A short answer in the file's place is often a page about an error:
        // its first bytes say so better than its length.
        if (*size <= kErrorPageProbeBytes) {
            std::string page(static_cast<size_t>(*size), '\0');
            RequestBody body(request, &deadline_);
            uint32_t count = 0;
            if (body.Read(page.data(), static_cast<uint32_t>(page.size()), count)) {
                page.resize(count);
                return DescribeHttpErrorPage("", page, url_, false, refusal);
            }
        }
        return refusal;
    }
    if (*size == 0) return url_ + kFileNotFoundSuffix;
    return {};
}

Downloader::Outcome Downloader::Attempt(HWND window, ResumePoint* resume, std::string* error) {
    error->clear();
    inet::InternetHandle session(
        inet::OpenSession(kDownloadAgent, INTERNET_OPEN_TYPE_PRECONFIG, "", nullptr, 0));
    if (!session) {
        *error = kUnableToInitialize;
        return Outcome::kDone;
    }
    SetSessionOptions(session.get(), deadline_.NextWaitMs());
    inet::InternetHandle connection;
    inet::InternetHandle request;
    Outcome outcome = Outcome::kDone;

    const bool askRange = resume != nullptr && resume->offset > 0;
    const std::string headers =
        askRange ? ResumeRequestHeaders(resume->offset, resume->state.validator) : std::string();
    bool expired = false;
    request.Reset(OpenRequest(session.get(), url_, user_, password_, headers, deadline_, connection,
                              &expired));
    std::string partialName;
    uint64_t size = 0;
    bool lengthKnown = false;
    bool startOver = false;
    if (expired) {
        *error = kDeadlinePassed;
    } else if (!request) {
        *error = kUnableToOpenConnection + url_;
    } else {
        *error = CheckAnswer(request.get(), resume, &startOver, &size, &lengthKnown);
    }
    if (startOver) outcome = Outcome::kStartOver;

    if (request && error->empty() && !startOver) {
        const bool continues = askRange && StatusCode(request.get()) == 206;
        const uint64_t offset = continues ? resume->offset : 0;
        const uint32_t date = LastModifiedDosDate(request.get());
        if (reinterpret_cast<uintptr_t>(window) > kLowestShownWindow) ShowWindow(window, SW_SHOW);

        FileHandle partial;
        if (resume != nullptr) {
            partialName = resume->file;
            partial.Reset(CreateFileA(partialName.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      continues ? OPEN_EXISTING : CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
            LARGE_INTEGER end = {};
            if (partial.IsOpen() && continues &&
                (!SetFilePointerEx(partial.Get(), {}, &end, FILE_END) ||
                 static_cast<uint64_t>(end.QuadPart) != offset)) {
                partial.Close();  // changed meanwhile
                SetLastError(ERROR_FILE_INVALID);
            }
            // The record of this answer, so that a later attempt can go on;
            // without a length or a validator there is nothing to go on from.
            const std::string validator = AnswerValidator(request.get());
            if (!continues) {
                if (lengthKnown && !validator.empty()) {
                    WriteSmallFile(resume->stateFile, ResumeStateText({size, validator}));
                } else {
                    DeleteFileA(resume->stateFile.c_str());
                }
            }
        } else if (!target_.empty()) {
            partialName = PartialFileName(target_, size, date);
            DeletePartialFiles(target_);
            partial.Reset(CreateFileA(partialName.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
            if (partial.IsOpen()) SetFilePointer(partial.Get(), 0, nullptr, FILE_END);
        }
        if (!target_.empty() && !partial.IsOpen()) {
            *error = displayName_ + kErrorDownloadingSuffix + FailureReason(GetLastError());
        }

        const uint32_t chunk = DownloadChunkSize(size);
        if (bar_ != nullptr) {
            const ProgressRange range = DownloadProgressRange(offset, chunk, size);
            bar_->Range(range.position, range.maximum);
            bar_->Title(displayName_);
        }
        if (error->empty()) {
            *error = ReadBody(request.get(), deadline_, size, offset, limits_.maxBytes, chunk,
                              displayName_, partial.Get(), memory_, bar_);
        }
        partial.Close();
    }

    request.Reset();
    connection.Reset();
    session.Reset();
    if (outcome == Outcome::kDone && !partialName.empty() && error->empty() &&
        !GetAbortRequested() && !(bar_ != nullptr && bar_->Abort())) {
        *error = Finish(partialName, size, lengthKnown);
    }
    return outcome;
}

// Success means the complete file is in place under its name, nothing less:
// a transfer without an announced length cannot be checked, and a partial file
// that cannot take the target's place is no download.
std::string Downloader::Finish(const std::string& partialName, uint64_t size, bool lengthKnown) {
    const int64_t received = FileSizeOf(partialName);
    if (!lengthKnown) {
        return displayName_ + kErrorDownloadingSuffix + " (the server sent no length)";
    }
    if (received < 0 || static_cast<uint64_t>(received) != size) {
        return displayName_ + kErrorDownloadingSuffix + " (" +
               std::to_string(received < 0 ? 0 : received) + " of " + std::to_string(size) +
               " bytes received)";
    }
    if (!MoveFileExA(partialName.c_str(), target_.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) {
        // The old target stays as it was.
        const std::string error =
            displayName_ + kErrorDownloadingSuffix + FailureReason(GetLastError());
        DeleteFileA(partialName.c_str());
        if (resumable_) DeleteFileA(ResumeStateFileOf(resumeFile_).c_str());
        return error;
    }
    if (resumable_) DeleteFileA(ResumeStateFileOf(resumeFile_).c_str());
    return {};
}

}  // namespace

std::string HTTP_DownloadFile_Incremental(HWND window, const std::string& url,
                                          const std::string& target, const std::string& user,
                                          const std::string& password, TProgBar* bar,
                                          std::string* content, const DownloadOptions& options) {
    std::string memory;
    std::string error;
    {
        Downloader downloader(url, target, user, password, options, bar, memory);
        error = downloader.Run(window);
    }
    if (content != nullptr) *content = std::move(memory);
    if (!error.empty()) {
        TraceLine(std::to_string(GetCurrentProcessId()) +
                  " HTTP_DownloadFile_Incremental: " + error);
    }
    return error;
}

}  // namespace pd
