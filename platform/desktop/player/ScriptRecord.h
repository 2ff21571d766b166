// The file a run's touches are recorded in (--record), in the touch script format. A file that cannot be
// written is said to be so: at the start (a folder, a place that is not writable, a full device, found by
// writing the header through at once) and at the end (a line that did not reach the file).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "player/TouchScript.h"

namespace player {

class ScriptRecord {
  public:
    ScriptRecord() = default;
    ~ScriptRecord();
    ScriptRecord(const ScriptRecord&) = delete;
    ScriptRecord& operator=(const ScriptRecord&) = delete;

    // Creates the file and writes the header naming the run's seed. False with `error` ("<path>: cannot
    // write the file (Is a directory)") when that cannot be done.
    bool open(const std::string& path, uint32_t seed, std::string& error);
    bool isOpen() const { return file_ != nullptr; }
    // One event, as a script line. A failure is kept for close().
    void write(const TouchEvent& event);
    // Writes out what is buffered and closes the file. False with `error` when any of the recording did
    // not reach the file.
    bool close(std::string& error);

  private:
    void line(const std::string& text);

    std::FILE* file_ = nullptr;  // owned; closed by close() or the destructor
    std::string path_;
    int failure_ = 0;  // errno of the first write that failed
};

}  // namespace player
