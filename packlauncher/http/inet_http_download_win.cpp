// The download of one URL into a partial file (or into memory), with progress.
#include <string_view>

#include "packlauncher/http/comm_utils.h"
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

void SetTimeouts(HINTERNET session) {
    // Connect, receive, send, receive, send, data receive, data send.
    const DWORD options[] = {INTERNET_OPTION_CONNECT_TIMEOUT,  INTERNET_OPTION_RECEIVE_TIMEOUT,
                             INTERNET_OPTION_SEND_TIMEOUT,     INTERNET_OPTION_RECEIVE_TIMEOUT,
                             INTERNET_OPTION_SEND_TIMEOUT,     INTERNET_OPTION_DATA_RECEIVE_TIMEOUT,
                             INTERNET_OPTION_DATA_SEND_TIMEOUT};
    for (DWORD option : options) {
        DWORD timeout = kInternetTimeoutMs;
        inet::SetOption(session, option, &timeout, sizeof timeout);
    }
}

// The request for `url`: through a connection with credentials when a user is
// given (the connection is kept in `connection`), else opened directly.
HINTERNET OpenRequest(HINTERNET session, const std::string& url, const std::string& user,
                      const std::string& password, inet::InternetHandle& connection) {
    if (user.empty()) {
        const std::string full = WithHttpScheme(url);
        return inet::OpenUrl(session, full.c_str(), nullptr, 0, INTERNET_FLAG_RELOAD, 0);
    }
    const HostAndObject address = SplitHostAndObject(url);
    connection.Reset(inet::Connect(session, address.host.c_str(), kHttpPort, user.c_str(),
                                   password.c_str(), INTERNET_SERVICE_HTTP, 0, 0));
    if (!connection) return nullptr;
    HINTERNET request = inet::OpenRequest(connection.get(), "GET", address.object.c_str(), nullptr,
                                          nullptr, nullptr, INTERNET_FLAG_RELOAD, 0);
    if (request == nullptr) return nullptr;
    if (!inet::SendRequest(request, nullptr, 0, nullptr, 0)) {
        inet::CloseInternetHandle(request);
        return nullptr;
    }
    return request;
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

// The body of an open request.
class RequestBody : public BodySource {
public:
    explicit RequestBody(HINTERNET request) : request_(request) {}

    uint32_t TickMs() override { return GetTickCount(); }

    // Handles the waiting window messages first, as before every wait.
    bool Read(char* buffer, uint32_t size, uint32_t& count) override {
        PumpMessages();
        DWORD read = 0;
        const bool ok = inet::ReadData(request_, buffer, size, &read) != FALSE;
        if (!ok) error_ = GetLastError();
        count = ok ? read : 0;
        return ok;
    }

    // The error of the failed read.
    DWORD error() const { return error_; }

private:
    HINTERNET request_;
    DWORD error_ = 0;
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

// Streams the response into `partial` (or `memory`) chunk by chunk until the
// end, a failure or an abort; returns the error text. The waiting window
// messages are handled before every chunk and every read (a close request sets
// the abort), and the abort is looked at after every chunk.
std::string ReadChunks(ChunkedBodyReader& reader, const RequestBody& body, uint64_t size,
                       const std::string& displayName, PartialFileWriter* partial,
                       std::string& memory, TProgBar* bar) {
    TBytesRate rate(size);
    uint64_t received = 0;
    for (;;) {
        HandleWaitingMessages();
        std::string_view bytes;
        const ChunkedBodyReader::Step step = reader.Next(bytes);
        if (step == ChunkedBodyReader::Step::kFailed) {
            return displayName + kErrorDownloadingSuffix + FailureReason(body.error());
        }
        if (step == ChunkedBodyReader::Step::kEnd) return std::string();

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

std::string ReadBody(HINTERNET request, uint64_t size, uint32_t chunk,
                     const std::string& displayName, HANDLE partial, std::string& memory,
                     TProgBar* bar) {
    RequestBody body(request);
    ChunkedBodyReader reader(body, chunk);
    if (partial == INVALID_HANDLE_VALUE) {
        return ReadChunks(reader, body, size, displayName, nullptr, memory, bar);
    }
    PartialFileWriter writer(partial);
    std::string error = ReadChunks(reader, body, size, displayName, &writer, memory, bar);
    // What was reported is kept, whatever ended the download.
    if (!writer.Flush() && error.empty()) {
        const DWORD code = GetLastError();
        error = displayName + kErrorDownloadingSuffix + FailureReason(code);
    }
    return error;
}

std::string Download(HWND window, const std::string& url, const std::string& target,
                     const std::string& user, const std::string& password, TProgBar* bar,
                     std::string& memory) {
    const std::string displayName = DownloadDisplayName(url);
    PrimeUrl(url);

    inet::InternetHandle session(
        inet::OpenSession(kDownloadAgent, INTERNET_OPEN_TYPE_PRECONFIG, "", nullptr, 0));
    if (!session) return kUnableToInitialize;
    SetTimeouts(session.get());

    inet::InternetHandle connection;
    inet::InternetHandle request(OpenRequest(session.get(), url, user, password, connection));
    if (!request) return kUnableToOpenConnection + url;

    // A server that answers with an error status sends a page about the
    // error, never the file: it must not be saved under the file's name.
    const uint32_t status = StatusCode(request.get());
    if (status == 404 || status == 410) return NotFoundStatusError(url, status);
    if (status >= 400) return url + " --- HTTP error " + std::to_string(status);
    bool lengthKnown = false;
    const uint64_t size = AnnouncedSize(request.get(), &lengthKnown);
    const uint32_t date = LastModifiedDosDate(request.get());
    if (size == 0) return url + kFileNotFoundSuffix;

    if (reinterpret_cast<uintptr_t>(window) > kLowestShownWindow) ShowWindow(window, SW_SHOW);

    std::string partialName;
    std::string error;
    FileHandle partial;
    if (!target.empty()) {
        partialName = PartialFileName(target, size, date);
        DeletePartialFiles(target);
        partial.Reset(CreateFileA(partialName.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!partial.IsOpen()) {
            error = displayName + kErrorDownloadingSuffix + FailureReason(GetLastError());
        } else {
            SetFilePointer(partial.Get(), 0, nullptr, FILE_END);
        }
    }

    const uint32_t chunk = DownloadChunkSize(size);
    if (bar != nullptr) {
        const ProgressRange range = DownloadProgressRange(0, chunk, size);
        bar->Range(range.position, range.maximum);
        bar->Title(displayName);
    }
    if (error.empty()) {
        error = ReadBody(request.get(), size, chunk, displayName, partial.Get(), memory, bar);
    }
    partial.Close();

    if (GetAbortRequested()) error = kDownloadAborted;
    if (!target.empty() && error.empty() && !(bar != nullptr && bar->Abort())) {
        // Success means the complete file is in place under its name, nothing
        // less: a transfer without an announced length cannot be checked, and
        // a partial file that cannot take the target's place is no download.
        const int64_t received = FileSizeOf(partialName);
        if (!lengthKnown) {
            error = displayName + kErrorDownloadingSuffix + " (the server sent no length)";
        } else if (received < 0 || static_cast<uint64_t>(received) != size) {
            error = displayName + kErrorDownloadingSuffix + " (" +
                    std::to_string(received < 0 ? 0 : received) + " of " + std::to_string(size) +
                    " bytes received)";
        } else if (!MoveFileExA(partialName.c_str(), target.c_str(),
                                MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) {
            // The old target stays as it was.
            error = displayName + kErrorDownloadingSuffix + FailureReason(GetLastError());
            DeleteFileA(partialName.c_str());
        }
    }
    return error;
}

}  // namespace

std::string HTTP_DownloadFile_Incremental(HWND window, const std::string& url,
                                          const std::string& target, const std::string& user,
                                          const std::string& password, TProgBar* bar,
                                          std::string* content) {
    std::string memory;
    const std::string error = Download(window, url, target, user, password, bar, memory);
    if (content != nullptr) *content = std::move(memory);
    if (!error.empty()) {
        TraceLine(std::to_string(GetCurrentProcessId()) +
                  " HTTP_DownloadFile_Incremental: " + error);
    }
    return error;
}

}  // namespace pd
