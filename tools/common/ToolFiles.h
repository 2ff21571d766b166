// Whole-file reading and writing for the command-line tools, and the check of what they printed. Nothing
// throws: a path that is missing, a directory, no regular file (a FIFO, a device), larger than the reader's
// bound, unreadable or unwritable gives false and a message that says which, for the tool to print.
#pragma once

#include <cstddef>
#include <string>

namespace tools {

// Reads the regular file at `path` whole into `out`, at most `maxBytes` of it; `what` names the kind of file
// in the message about a size beyond that. On failure `error` reads e.g. "no such file", "is a directory,
// not a file", "is a FIFO, not a regular file", "is 3221225472 bytes, more than a level project file may be
// (67108864 at most)" or "cannot read the file (Permission denied)".
bool readWholeFile(const std::string& path, size_t maxBytes, const char* what, std::string& out,
                   std::string& error);

// Writes `bytes` to `path`, replacing what was there. False with `error` set when it cannot.
bool writeWholeFile(const std::string& path, const std::string& bytes, std::string& error);

// The end of a tool's run: flushes the standard output. When some of what was printed could not be written
// (a full device, a closed pipe), says so on stderr and returns 2, the status of a file that cannot be read
// or written; else `status`.
int finishOutput(const char* program, int status);

}  // namespace tools
