#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tools/packbuilder/new_file.h"

namespace pd {

bool WriteNewFile(const std::string& path, const std::string& text, NewFileAccess access,
                  bool* exists, std::string* error) {
    *exists = false;
    // The mode is given at creation: there is no moment in which the file has
    // wider permissions (the umask can only narrow it).
    const mode_t mode = access == NewFileAccess::kOwnerOnly ? S_IRUSR | S_IWUSR
                                                            : S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH;
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (file < 0) {
        *exists = errno == EEXIST;
        *error = "cannot create \"" + path + "\": " + std::strerror(errno);
        return false;
    }
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = write(file, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        written += static_cast<size_t>(count);
    }
    const bool complete = written == text.size() && fsync(file) == 0;
    const int savedErrno = errno;
    if (close(file) != 0 || !complete) {
        unlink(path.c_str());
        *error = "cannot write \"" + path + "\": " + std::strerror(savedErrno);
        return false;
    }
    return true;
}

}  // namespace pd
