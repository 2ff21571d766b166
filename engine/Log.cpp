#include "engine/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace eng {
namespace {

struct LogState {
    std::mutex mutex;
    LogSink sink;
    LogFilter wants;
    bool discard = false;
};

LogState& state() {
    static LogState s;
    return s;
}

}  // namespace

void log(const char* fmt, ...) {
    if (fmt == nullptr) return;
    LogState& s = state();
    // Everything under the lock, so lines from several threads arrive whole and in order, and the sink and
    // its filter do not change under a line; neither may log itself.
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.discard || (s.wants && !s.wants(fmt))) return;
    va_list args;
    va_start(args, fmt);
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string line;
    if (n > 0) {
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), fmt, args);
        line.assign(buf.data(), static_cast<size_t>(n));
    }
    va_end(args);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    if (s.sink) {
        s.sink(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

void setLogSink(LogSink sink, LogFilter wants) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.sink = std::move(sink);
    s.wants = s.sink ? std::move(wants) : LogFilter();
    s.discard = false;
}

void discardLog() {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.sink = nullptr;
    s.wants = nullptr;
    s.discard = true;
}

}  // namespace eng
