// Reading a whole file with a bound, for the asset lookup and for the programs that take files on their
// command line. Only a regular file is read: a FIFO would block the read until a writer comes, a device such
// as /dev/zero never ends. A file larger than the bound is refused from its size before a byte is read, so a
// huge or endless input costs neither the memory nor the time of reading it. Nothing throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// Reads the file at `path` whole into `out`, at most `maxBytes` of it. `what` names the kind of file for the
// message about its size ("a level project file"). On failure `out` is empty and `error` says what is wrong
// with the path, worded to follow "<path>: ": "no such file", "is a directory, not a file", "is a FIFO, not a
// regular file", "is 3221225472 bytes, more than a level project file may be (67108864 at most)", "cannot
// read the file (Permission denied)".
bool readRegularFile(const std::string& path, size_t maxBytes, const char* what, std::string& out,
                     std::string& error);
bool readRegularFile(const std::string& path, size_t maxBytes, const char* what, std::vector<uint8_t>& out,
                     std::string& error);

// Why readRegularFile would refuse the path before reading it, worded as its errors are; "" when it would
// read it.
std::string refusalOf(const std::string& path, size_t maxBytes, const char* what);

}  // namespace eng
