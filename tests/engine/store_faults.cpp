/*
 * Swaps six entries in the system-call table of SQLite's "unix" VFS for fakes that either set
 * errno and fail or pass the call to the saved original. The FileFaults methods only write
 * settings into one shared State, which the fakes read at each call, so a fault can be switched on
 * or off while a database is open. The constructor saves the originals and installs the fakes, and
 * the destructor undoes this. State has no lock, so settings should not change while another
 * thread is inside SQLite.
 */
#include "store_faults.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace storetest {
namespace {

using OpenFn = int (*)(const char*, int, int);
using PwriteFn = ssize_t (*)(int, const void*, size_t, off_t);
using WriteFn = ssize_t (*)(int, const void*, size_t);
using TruncateFn = int (*)(int, off_t);
using UnlinkFn = int (*)(const char*);
using AccessFn = int (*)(const char*, int);

// Global because the table holds plain function pointers, which cannot carry an object along.
struct State {
    sqlite3_vfs* vfs = nullptr;
    OpenFn open = nullptr;
    PwriteFn pwrite = nullptr;
    WriteFn write = nullptr;
    TruncateFn truncate = nullptr;
    UnlinkFn unlink = nullptr;
    AccessFn access = nullptr;
    std::string readOnlyFile;
    std::string readOnlyFolder;
    int writeErrno = 0;
    FileFaults::Hook hook;
};

State& state() {
    static State s;
    return s;
}

// Matches direct children only, by comparing path text: with "/t/s", the file "/t/s/a.db" matches
// but "/t/s/sub/a.db" does not. The folder must be spelled as SQLite spells it, without a trailing
// slash.
bool inFolder(const char* path, const std::string& dir) {
    return !dir.empty() && std::filesystem::path(path).parent_path() == std::filesystem::path(dir);
}

bool exists(const char* path) {
    struct stat st;
    return ::stat(path, &st) == 0;
}

// Returns true (errno set) when the faked write must fail.
bool failWrite() {
    if (state().writeErrno == 0) return false;
    errno = state().writeErrno;
    return true;
}

void hook(bool after) {
    // Calling an empty std::function would throw, so an unset hook is skipped.
    if (state().hook) state().hook(after);
}

int fakeOpen(const char* path, int flags, int mode) {
    const State& s = state();
    // O_RDONLY has no bit of its own, so writing is recognised by the other two modes.
    const bool writing = (flags & (O_WRONLY | O_RDWR)) != 0;
    if (writing && !s.readOnlyFile.empty() && s.readOnlyFile == path) {
        errno = EACCES;
        return -1;
    }
    // Only creation is refused; a file that already exists goes on to the real open.
    if ((flags & O_CREAT) != 0 && inFolder(path, s.readOnlyFolder) && !exists(path)) {
        errno = EACCES;
        return -1;
    }
    return s.open(path, flags, mode);
}

int fakeAccess(const char* path, int mode) {
    const State& s = state();
    const bool denied = (s.readOnlyFile == path && !s.readOnlyFile.empty()) ||
                        (!s.readOnlyFolder.empty() && std::filesystem::path(path) == s.readOnlyFolder);
    // Questions about reading or existence are passed on even for a denied path.
    if ((mode & W_OK) != 0 && denied) {
        errno = EACCES;
        return -1;
    }
    return s.access(path, mode);
}

ssize_t fakePwrite(int fd, const void* buf, size_t n, off_t offset) {
    // The hook runs before the fault check, so it sees attempts that are then refused. The call
    // with true follows only when the original was called, whether or not that succeeded.
    hook(false);
    if (failWrite()) return -1;
    const ssize_t done = state().pwrite(fd, buf, n, offset);
    hook(true);
    return done;
}

ssize_t fakeWrite(int fd, const void* buf, size_t n) {
    hook(false);
    if (failWrite()) return -1;
    const ssize_t done = state().write(fd, buf, n);
    hook(true);
    return done;
}

int fakeTruncate(int fd, off_t size) {
    hook(false);
    if (failWrite()) return -1;
    const int done = state().truncate(fd, size);
    hook(true);
    return done;
}

int fakeUnlink(const char* path) {
    hook(false);
    // Removal obeys the folder rule and ignores writeErrno: a file can still be deleted on a full
    // disk.
    if (inFolder(path, state().readOnlyFolder)) {
        errno = EACCES;
        return -1;
    }
    const int done = state().unlink(path);
    hook(true);
    return done;
}

template <typename Fn>
Fn original(sqlite3_vfs* vfs, const char* name) {
    return reinterpret_cast<Fn>(vfs->xGetSystemCall(vfs, name));
}

void put(sqlite3_vfs* vfs, const char* name, void* fn) {
    vfs->xSetSystemCall(vfs, name, reinterpret_cast<sqlite3_syscall_ptr>(fn));
}

}  // namespace

FileFaults::FileFaults() {
    State& s = state();
    s = State();
    s.vfs = sqlite3_vfs_find("unix");
    // The originals must be read before the fakes are installed, or each fake would find itself
    // here and call itself without end.
    s.open = original<OpenFn>(s.vfs, "open");
    s.pwrite = original<PwriteFn>(s.vfs, "pwrite64");
    s.write = original<WriteFn>(s.vfs, "write");
    s.truncate = original<TruncateFn>(s.vfs, "ftruncate");
    s.unlink = original<UnlinkFn>(s.vfs, "unlink");
    s.access = original<AccessFn>(s.vfs, "access");
    put(s.vfs, "open", reinterpret_cast<void*>(&fakeOpen));
    put(s.vfs, "pwrite64", reinterpret_cast<void*>(&fakePwrite));
    put(s.vfs, "write", reinterpret_cast<void*>(&fakeWrite));
    put(s.vfs, "ftruncate", reinterpret_cast<void*>(&fakeTruncate));
    put(s.vfs, "unlink", reinterpret_cast<void*>(&fakeUnlink));
    put(s.vfs, "access", reinterpret_cast<void*>(&fakeAccess));
}

FileFaults::~FileFaults() {
    State& s = state();
    // The table is restored before State is emptied, because a fake running afterwards would call
    // a null pointer.
    s.vfs->xSetSystemCall(s.vfs, nullptr, nullptr);  // every call back to the default
    s = State();
}

void FileFaults::readOnlyFile(const std::string& path) {
    state().readOnlyFile = path;
}

void FileFaults::readOnlyFolder(const std::string& dir) {
    state().readOnlyFolder = dir;
}

void FileFaults::diskFull() {
    // Shares one field with ioError, so the later call of the two wins.
    state().writeErrno = ENOSPC;
}

void FileFaults::ioError() {
    state().writeErrno = EIO;
}

void FileFaults::clear() {
    // The hook and the installed fakes stay; only the faults are lifted.
    State& s = state();
    s.readOnlyFile.clear();
    s.readOnlyFolder.clear();
    s.writeErrno = 0;
}

void FileFaults::setHook(Hook hook) {
    state().hook = std::move(hook);
}

}  // namespace storetest
