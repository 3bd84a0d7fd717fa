/*
 * Gives the unpacker its package bytes and its output files through std::filesystem and iostreams.
 * FileBytes answers random reads of one volume from a single open ifstream, and OpenFileBytes
 * measures the size first so that ReadAt can refuse ranges past the end. StdUnpackFiles keeps at
 * most one output stream open across successive Append calls to the same path. OpenRead, the two
 * date calls, FileSize, Remove and FinishFile close that stream first, so the file is complete on
 * disk before it is read, dated, measured or removed. DOS date-times are converted through a UTC
 * day count and a file-clock offset measured at each call.
 */
#include "packlauncher/package/unpack_files_std.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace pd {

namespace fs = std::filesystem;

namespace {

class FileBytes : public PackageBytes {
public:
    FileBytes(std::ifstream stream, uint64_t size) : stream_(std::move(stream)), size_(size) {}
    uint64_t Size() const override { return size_; }
    bool ReadAt(uint64_t offset, uint8_t* buffer, size_t count) const override {
        // Testing count against size_ - offset instead of offset + count against size_ keeps a
        // huge count from wrapping, and the first test keeps the subtraction from underflowing;
        // with size 100, offset 90 and count 20, 20 > 10 rejects the read.
        if (offset > size_ || count > size_ - offset) return false;
        if (count == 0) return true;
        // An earlier short read leaves eof or fail set, and the seek and read would then do
        // nothing.
        stream_.clear();
        stream_.seekg(static_cast<std::streamoff>(offset));
        stream_.read(reinterpret_cast<char*>(buffer), static_cast<std::streamsize>(count));
        return static_cast<size_t>(stream_.gcount()) == count;
    }

private:
    // Mutable because ReadAt is const, yet seeking and reading move the stream's position.
    mutable std::ifstream stream_;
    uint64_t size_;
};

// file_clock and system_clock differ by a fixed offset; measuring it once
// avoids clock conversions that not every library offers.
fs::file_time_type FromUnix(int64_t seconds) {
    const auto systemNow = std::chrono::system_clock::now();
    const auto fileNow = fs::file_time_type::clock::now();
    const auto target = std::chrono::system_clock::time_point(std::chrono::seconds(seconds));
    return fileNow + std::chrono::duration_cast<fs::file_time_type::duration>(target - systemNow);
}

int64_t ToUnix(fs::file_time_type time) {
    const auto systemNow = std::chrono::system_clock::now();
    const auto fileNow = fs::file_time_type::clock::now();
    const auto system =
        systemNow + std::chrono::duration_cast<std::chrono::system_clock::duration>(time - fileNow);
    // Rounds to the nearest second, so a file time of x.6 seconds becomes x+1.
    return std::chrono::round<std::chrono::seconds>(system.time_since_epoch()).count();
}

}  // namespace

std::unique_ptr<PackageBytes> OpenFileBytes(const std::string& path) {
    std::error_code error;
    const uint64_t size = fs::file_size(fs::path(path), error);
    if (error) return nullptr;
    std::ifstream stream(fs::path(path), std::ios::binary);
    if (!stream) return nullptr;
    return std::make_unique<FileBytes>(std::move(stream), size);
}

int64_t DosDateTimeToUnix(uint32_t dosDateTime) {
    using namespace std::chrono;
    // Date: year-1980 in bits 9-15, month in bits 5-8, day in bits 0-4; time: hours in bits 11-15,
    // minutes in bits 5-10, seconds/2 in bits 0-4. A date of 0x5021 gives 40, 1 and 1, which is
    // 2020-01-01.
    const uint32_t date = dosDateTime >> 16;
    const uint32_t time = dosDateTime & 0xFFFF;
    const year_month_day day{year(1980 + static_cast<int32_t>(date >> 9)), month((date >> 5) & 15),
                             std::chrono::day(date & 31)};
    // sys_days counts days from 1970-01-01 with no time zone applied, which is why the result is
    // UTC.
    const int64_t days = sys_days(day).time_since_epoch().count();
    return days * 86400 + (time >> 11) * 3600 + ((time >> 5) & 63) * 60 + (time & 31) * 2;
}

uint32_t UnixToDosDateTime(int64_t seconds) {
    using namespace std::chrono;
    const sys_days days{
        std::chrono::days(seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400)};
    const year_month_day day{days};
    const int64_t inDay = seconds - days.time_since_epoch().count() * 86400;
    const int32_t yearValue = static_cast<int32_t>(day.year());
    // The 7-bit year field covers only 1980 to 2107; outside that range 0 is returned, the same
    // value DosDateTime gives for an unknown time.
    if (yearValue < 1980 || yearValue > 2107) return 0;
    const uint32_t date = static_cast<uint32_t>(yearValue - 1980) << 9 |
                          static_cast<uint32_t>(day.month()) << 5 |
                          static_cast<uint32_t>(day.day());
    const uint32_t time = static_cast<uint32_t>(inDay / 3600) << 11 |
                          static_cast<uint32_t>(inDay / 60 % 60) << 5 |
                          static_cast<uint32_t>(inDay % 60 / 2);
    return date << 16 | time;
}

bool StdUnpackFiles::Exists(const std::string& path) {
    std::error_code error;
    return fs::exists(fs::path(path), error);
}

std::unique_ptr<PackageBytes> StdUnpackFiles::OpenRead(const std::string& path) {
    CloseAppended();
    return OpenFileBytes(path);
}

uint32_t StdUnpackFiles::DosDateTime(const std::string& path) {
    CloseAppended();
    std::error_code error;
    const auto time = fs::last_write_time(fs::path(path), error);
    return error ? 0 : UnixToDosDateTime(ToUnix(time));
}

bool StdUnpackFiles::CreateFolders(const std::string& folder) {
    std::error_code error;
    fs::create_directories(fs::path(folder), error);
    // The error from create_directories is not checked; success means a folder exists afterwards,
    // so a folder that was already there also counts.
    return fs::is_directory(fs::path(folder), error);
}

std::string StdUnpackFiles::JoinPath(const std::string& folder, const std::string& relative) {
    std::string native = relative;
    for (char& c : native) {
        // Package names use backslashes; on POSIX they become '/', and on Windows
        // preferred_separator is already a backslash, so nothing changes.
        if (c == '\\') c = static_cast<char>(fs::path::preferred_separator);
    }
    return (fs::path(folder) / fs::path(native)).string();
}

void StdUnpackFiles::CloseAppended() {
    if (appended_.is_open()) appended_.close();
    appended_.clear();
    appendedPath_.clear();
}

size_t StdUnpackFiles::Append(const std::string& path, const uint8_t* data, size_t size) {
    // A stream is opened only when the path changes or the previous stream was closed. Append mode
    // extends an existing file and never truncates it.
    if (path != appendedPath_ || !appended_.is_open()) {
        CloseAppended();
        std::error_code error;
        const fs::path file = fs::path(path);
        // A failure to create the parent folders is not reported here; it shows when the open
        // fails and 0 is returned.
        if (file.has_parent_path()) fs::create_directories(file.parent_path(), error);
        appended_.open(file, std::ios::binary | std::ios::app);
        if (!appended_) return 0;
        appendedPath_ = path;
    }
    // Flushed at once, so that a full disk shows in this piece's count.
    appended_.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    appended_.flush();
    if (appended_) return size;
    // Closing after a failed write makes the next Append to the same path open the file again
    // instead of writing into a failed stream.
    CloseAppended();
    return 0;
}

void StdUnpackFiles::FinishFile(const std::string&) { CloseAppended(); }

bool StdUnpackFiles::SetDosDateTime(const std::string& path, uint32_t dosDateTime) {
    CloseAppended();
    std::error_code error;
    fs::last_write_time(fs::path(path), FromUnix(DosDateTimeToUnix(dosDateTime)), error);
    return !error;
}

bool StdUnpackFiles::Remove(const std::string& path) {
    CloseAppended();
    std::error_code error;
    return fs::remove(fs::path(path), error);
}

uint64_t StdUnpackFiles::FileSize(const std::string& path) {
    CloseAppended();
    std::error_code error;
    const uint64_t size = fs::file_size(fs::path(path), error);
    return error ? 0 : size;
}

uint64_t StdUnpackFiles::FreeBytes(const std::string& path) {
    std::error_code error;
    // The space query uses the parent folder, so `path` may name a file that does not exist yet; 0
    // when the query fails.
    const fs::space_info space = fs::space(fs::path(path).parent_path(), error);
    return error ? 0 : space.available;
}

std::string StdUnpackFiles::LastErrorText() { return std::strerror(errno); }

}  // namespace pd
