/*
 * Reads a whole regular file into a string or byte vector, bounded by a size the caller gives.
 * Both public readers go through one template, which checks the path's status, opens it, checks
 * the open descriptor again and then copies in chunks. A failure returns false with the reason in
 * the error text and leaves the output empty; success leaves the error text empty. The path check
 * can also be asked for alone, without opening anything.
 */
#include "engine/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace eng {
namespace {

std::string withReason(const char* what, int code) {
    return std::string(what) + " (" + std::strerror(code) + ")";
}

// Gives a phrase without a subject: size 12, bound 10 and what "a note" yield "is 12 bytes, more
// than a note may be (10 at most)".
std::string tooLarge(uintmax_t size, size_t maxBytes, const char* what) {
    return "is " + std::to_string(size) + " bytes, more than " + what + " may be (" +
           std::to_string(maxBytes) + " at most)";
}

// Why the file of this status cannot be read whole; "" when it can.
std::string refusal(const struct stat& status, size_t maxBytes, const char* what) {
    const mode_t mode = status.st_mode;
    if (S_ISDIR(mode)) return "is a directory, not a file";
    if (S_ISFIFO(mode)) return "is a FIFO, not a regular file";
    if (S_ISCHR(mode)) return "is a character device, not a regular file";
    if (S_ISBLK(mode)) return "is a block device, not a regular file";
    if (S_ISSOCK(mode)) return "is a socket, not a regular file";
    if (!S_ISREG(mode)) return "is not a regular file";
    // A file of exactly maxBytes passes; only a larger one is refused.
    if (static_cast<uintmax_t>(status.st_size) > maxBytes)
        return tooLarge(static_cast<uintmax_t>(status.st_size), maxBytes, what);
    return "";
}

// Reads what the open regular file holds, `expected` bytes by its size, refusing it once it passes the bound
// (it may grow while it is read).
template <typename Bytes>
bool readOpen(int fd, size_t expected, size_t maxBytes, const char* what, Bytes& out, std::string& error) {
    // May throw bad_alloc, as may the insert below; readInto catches it.
    out.reserve(expected);
    char buffer[1 << 16];
    while (true) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // A signal arrived before any data was read, so the read is simply tried again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = withReason("cannot read the file", errno);
            return false;
        }
        if (got == 0) return true;
        // Checked before the chunk is appended, so out never exceeds the bound: with 90 bytes held
        // and a bound of 100, a chunk of 11 is refused and one of 10 is kept.
        if (out.size() + static_cast<size_t>(got) > maxBytes) {
            error = tooLarge(out.size() + static_cast<size_t>(got), maxBytes, what);
            return false;
        }
        out.insert(out.end(), buffer, buffer + got);
    }
}

std::string refusalAt(const std::string& path, size_t maxBytes, const char* what) {
    struct stat status {};
    // stat follows symbolic links, so a link is judged by its target.
    if (::stat(path.c_str(), &status) != 0)
        return errno == ENOENT ? "no such file" : withReason("cannot open the file", errno);
    return refusal(status, maxBytes, what);
}

template <typename Bytes>
bool readInto(const std::string& path, size_t maxBytes, const char* what, Bytes& out, std::string& error) {
    // Swapping with a temporary also gives up the old capacity, which clear() need not do.
    Bytes().swap(out);
    struct stat status {};
    error = refusalAt(path, maxBytes, what);
    if (!error.empty()) return false;
    // Not blocking, and looked at again once open: the path may have been replaced by a FIFO meanwhile.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = withReason("cannot open the file", errno);
        return false;
    }
    bool ok = false;
    if (::fstat(fd, &status) != 0) {
        error = withReason("cannot read the file", errno);
    } else if (error = refusal(status, maxBytes, what); error.empty()) {
        // Caught here so that control still reaches the close below and the descriptor does not
        // leak.
        try {
            ok = readOpen(fd, static_cast<size_t>(status.st_size), maxBytes, what, out, error);
        } catch (const std::bad_alloc&) {
            error = "cannot read the file (not enough memory for its " + std::to_string(status.st_size) +
                    " bytes)";
        }
    }
    ::close(fd);
    // Drops the part read before a failure, so callers never see a truncated file.
    if (!ok) Bytes().swap(out);
    return ok;
}

}  // namespace

bool readRegularFile(const std::string& path, size_t maxBytes, const char* what, std::string& out,
                     std::string& error) {
    return readInto(path, maxBytes, what, out, error);
}

bool readRegularFile(const std::string& path, size_t maxBytes, const char* what, std::vector<uint8_t>& out,
                     std::string& error) {
    return readInto(path, maxBytes, what, out, error);
}

// An empty result speaks only for the status at this moment; a later read can still fail, for
// instance on permissions.
std::string refusalOf(const std::string& path, size_t maxBytes, const char* what) {
    return refusalAt(path, maxBytes, what);
}

}  // namespace eng
