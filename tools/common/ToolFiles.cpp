/*
 * Wraps whole-file reading and writing so that failures come back as false with a message, and
 * checks standard output at the end of a run. Messages built here take their cause from errno, so
 * it has to be read before another library call can change it.
 */
#include "ToolFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/FileRead.h"

namespace tools {

namespace {

std::string reason(const char* what) {
    return std::string(what) + " (" + std::strerror(errno) + ")";
}

}  // namespace

bool readWholeFile(const std::string& path, size_t maxBytes, const char* what, std::string& out,
                   std::string& error) {
    return eng::readRegularFile(path, maxBytes, what, out, error);
}

bool writeWholeFile(const std::string& path, const std::string& bytes, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = reason("cannot write the file");
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (!written) error = reason("cannot write the file");
    // Closing flushes buffered bytes, so a full device may show up only here. An earlier write
    // error keeps its own message, and the file is closed either way.
    if (std::fclose(file) != 0 && written) {
        error = reason("cannot write the file");
        return false;
    }
    return written;
}

int finishOutput(const char* program, int status) {
    // Cleared so that a stale value is not reported as the cause.
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    if (flushed && std::ferror(stdout) == 0) return status;
    // The error flag stays set after a failed write of a line printed earlier; its errno is gone by now.
    const int code = errno;
    std::fprintf(stderr, "%s: cannot write the standard output%s%s%s\n", program, code != 0 ? " (" : "",
                 code != 0 ? std::strerror(code) : "", code != 0 ? ")" : "");
    return 2;
}

}  // namespace tools
