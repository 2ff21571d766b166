/*
 * Writes a touch script line by line through a buffered stream. The first error is kept in
 * failure_, which stops further lines and is reported by close(). The destructor closes the file
 * too but reports nothing, so a caller must use close() to learn of lost lines.
 */
#include "player/ScriptRecord.h"

#include <cerrno>
#include <cstring>

namespace player {

ScriptRecord::~ScriptRecord() {
    if (file_ != nullptr) std::fclose(file_);
}

bool ScriptRecord::open(const std::string& path, uint32_t seed, std::string& error) {
    path_ = path;
    failure_ = 0;
    file_ = std::fopen(path.c_str(), "w");
    if (file_ == nullptr) {
        error = path + ": cannot write the file (" + std::strerror(errno) + ")";
        return false;
    }
    line(TouchScript::header(seed));
    // Through to the file now, so that a place that takes no bytes is found before the run.
    errno = 0;
    if (failure_ == 0 && std::fflush(file_) != 0) failure_ = errno != 0 ? errno : EIO;
    if (failure_ == 0) return true;
    // Releases the file and builds the error text from failure_.
    close(error);
    return false;
}

void ScriptRecord::line(const std::string& text) {
    if (file_ == nullptr || failure_ != 0) return;
    // Cleared so that an older errno is not taken for this failure; EIO serves when none is set.
    errno = 0;
    if (std::fputs(text.c_str(), file_) == EOF || std::fputc('\n', file_) == EOF)
        failure_ = errno != 0 ? errno : EIO;
}

void ScriptRecord::write(const TouchEvent& event) {
    line(TouchScript::format(event));
}

bool ScriptRecord::close(std::string& error) {
    if (file_ != nullptr) {
        errno = 0;
        if (std::fflush(file_) != 0 && failure_ == 0) failure_ = errno != 0 ? errno : EIO;
        // Runs even after a failed flush, to release the stream.
        if (std::fclose(file_) != 0 && failure_ == 0) failure_ = errno != 0 ? errno : EIO;
        file_ = nullptr;
    }
    if (failure_ == 0) return true;
    error = path_ + ": cannot write the file (" + std::strerror(failure_) + ")";
    return false;
}

}  // namespace player
