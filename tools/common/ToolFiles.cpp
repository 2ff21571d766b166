/*
 * Moves whole files through C stdio in binary mode, so bytes pass unchanged, and turns failures
 * into short texts for the caller. Reading looks at the path's status first, because a missing
 * path and a directory have messages of their own.
 */
#include "ToolFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace tools {

namespace fs = std::filesystem;

namespace {

// Must run straight after the failed call, before another one changes errno.
std::string reason(const char* what) {
    return std::string(what) + " (" + std::strerror(errno) + ")";
}

}  // namespace

bool readWholeFile(const std::string& path, std::string& out, std::string& error) {
    out.clear();
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) {
        error = "no such file";
        return false;
    }
    if (fs::is_directory(status)) {
        error = "is a directory, not a file";
        return false;
    }
    // C stdio: a read error is a return value here, never an exception.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = reason("cannot open the file");
        return false;
    }
    char buffer[1 << 16];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        out.append(buffer, got);
    const bool failed = std::ferror(file) != 0;
    // Built before fclose, which may overwrite errno.
    if (failed) error = reason("cannot read the file");
    std::fclose(file);
    // Drops the part read before the error, so a failure leaves `out` empty.
    if (failed) out.clear();
    return !failed;
}

bool writeWholeFile(const std::string& path, const std::string& bytes, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = reason("cannot write the file");
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (!written) error = reason("cannot write the file");
    // Buffered bytes may reach the disk only at fclose, so a full disk can first show here. An
    // earlier fwrite error keeps its own message.
    if (std::fclose(file) != 0 && written) {
        error = reason("cannot write the file");
        return false;
    }
    return written;
}

}  // namespace tools
