// The engine log: printf-style lines to stderr, or to a sink that tests install to capture them. A line
// that the sink does not want is dropped before it is formatted, so a quiet log costs next to nothing.
#pragma once

#include <functional>
#include <string>

namespace eng {

using LogSink = std::function<void(const std::string& line)>;
// Told a line's format string before anything is formatted: true when the sink wants the line.
using LogFilter = std::function<bool(const char* fmt)>;

// Formats one line (no trailing newline needed) and hands it to the sink, or writes it to stderr.
// Safe from any thread; lines never interleave.
void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Installs the sink that receives every line from now on, or only those `wants` lets through when it is
// given; nullptr restores stderr.
void setLogSink(LogSink sink, LogFilter wants = nullptr);
// Drops every line, unformatted, until another sink is set.
void discardLog();

}  // namespace eng
