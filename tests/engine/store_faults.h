// Fakes what the file system answers the saved-game store, through the system-call overrides of SQLite's
// unix file layer: a read-only file or folder, a full disk, an I/O error, and a hook before every call
// that changes a file (the kill test stops the process there). One FileFaults at a time; it removes its
// overrides when it goes.
#pragma once

#include <functional>
#include <string>

namespace storetest {

class FileFaults {
  public:
    // Called around every write, truncate and unlink SQLite makes; `after` is false before the call.
    using Hook = std::function<void(bool after)>;

    FileFaults();
    ~FileFaults();
    FileFaults(const FileFaults&) = delete;
    FileFaults& operator=(const FileFaults&) = delete;

    // Opening this file for writing fails with "permission denied", as for a file without write permission.
    void readOnlyFile(const std::string& path);
    // Creating or removing files in this folder fails with "permission denied"; files already there stay
    // writable, as in a folder without write permission.
    void readOnlyFolder(const std::string& dir);
    // Every write fails with "no space left on device".
    void diskFull();
    // Every write fails with an input/output error.
    void ioError();
    // The file system behaves again.
    void clear();

    void setHook(Hook hook);
};

}  // namespace storetest
