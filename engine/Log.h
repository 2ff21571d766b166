// The engine log: printf-style lines to stderr, or to a sink that tests install to capture them.
#pragma once

#include <functional>
#include <string>

namespace eng {

using LogSink = std::function<void(const std::string& line)>;

// Formats one line (no trailing newline needed) and hands it to the sink, or writes it to stderr.
// Safe from any thread; lines never interleave.
void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Installs the sink that receives every line from now on; nullptr restores stderr.
void setLogSink(LogSink sink);

}  // namespace eng
