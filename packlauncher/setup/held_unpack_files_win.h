// The unpacked files of a setup run, held from their creation until the
// engine has exited, so that nothing (another process of the same user
// included) can replace the engine or a DLL beside it before or while it runs.
//
// Windows gives no way to turn a writing handle into a reading one: the
// sharing rules still count the write access of the file's first opening, and
// CreateProcess, which opens the image without write sharing, would fail. So
// each file is written through its own handle (others may only read), that
// handle is closed, and the file is opened again for reading with read
// sharing only (no write, no delete, no rename). Its bytes are then read back
// through that handle and compared with the SHA-256 of what was written: a
// file changed in the moment between the two openings is found, and from the
// second opening on it cannot change any more. Every folder the unpacking
// makes (and the target folder itself) is held too, without delete sharing,
// so none of them can be renamed or removed and a path keeps leading to the
// held file.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "packlauncher/setup/unpack_host_win.h"
#include "packlauncher/signing/sha256.h"
#include "packlauncher/support/handle_win.h"

namespace pd {

class HeldUnpackFiles : public Win32UnpackFiles {
public:
    // `root`: the target folder, held at once; folders made below it are held
    // as they are made.
    explicit HeldUnpackFiles(const std::string& root);

    bool CreateFolders(const std::string& folder) override;
    bool BeginFile(const std::string& path, bool& existed) override;
    size_t Append(const std::string& path, const uint8_t* data, size_t size) override;
    void FinishFile(const std::string& path) override;
    bool Remove(const std::string& path) override;

    // Whether `path` is an unpacked file that is held with the bytes written.
    bool Holds(const std::string& path) const;
    // "" when every file written is held with its bytes; else the first that
    // is not (changed in the moment between writing and holding, or not
    // openable for reading without write sharing).
    std::string FirstUnheldFile() const;
    // Lets every file and folder go (before the folder is deleted).
    void ReleaseAll();

private:
    struct Entry {
        Sha256 written;     // the bytes appended so far
        FileHandle reader;  // read sharing only, once the file is finished
        bool held = false;  // reader open and its bytes matched `written`
    };
    // Names compare as the file system does: without regard to case.
    struct NoCase {
        bool operator()(const std::string& a, const std::string& b) const {
            return lstrcmpiA(a.c_str(), b.c_str()) < 0;
        }
    };
    void HoldFolder(const std::string& folder);
    void HoldWritten(const std::string& path, Entry& entry);

    std::string root_;
    std::map<std::string, Entry, NoCase> files_;
    std::map<std::string, FileHandle, NoCase> folders_;
    std::string open_;  // the file between BeginFile and FinishFile
};

// A folder opened so that it can be neither renamed nor deleted while the
// handle is open (others may still list it and create and rename files in it).
HANDLE OpenFolderAgainstRename(const std::string& folder);

}  // namespace pd
