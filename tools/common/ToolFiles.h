// Whole-file reading and writing for the command-line tools. Nothing throws: a path that is missing, a
// directory or unreadable gives false and a message that says which, for the tool to print.
#pragma once

#include <string>

namespace tools {

// Reads the regular file at `path` whole into `out`. On failure `error` reads e.g. "no such file",
// "is a directory, not a file" or "cannot read the file (Permission denied)".
bool readWholeFile(const std::string& path, std::string& out, std::string& error);

// Writes `bytes` to `path`, replacing what was there. False with `error` set when it cannot.
bool writeWholeFile(const std::string& path, const std::string& bytes, std::string& error);

}  // namespace tools
