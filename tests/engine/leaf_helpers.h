// Small helpers for the tests of the engine's device services: a temporary directory and a log capture.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Log.h"

namespace leaftest {

// A fresh directory under the system temp directory, removed with everything in it at the end.
class TempDir {
  public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavo-test-XXXXXX").string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data()) != nullptr) path_ = buf.data();
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    // Writes `bytes` to <dir>/<name>, creating sub-directories; returns the full path.
    std::string write(const std::string& name, const std::string& bytes) const {
        const std::string full = file(name);
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        std::ofstream(full, std::ios::binary) << bytes;
        return full;
    }

  private:
    std::string path_;
};

// Collects every engine log line while it lives.
class LogCapture {
  public:
    LogCapture() {
        eng::setLogSink([this](const std::string& line) { lines_.push_back(line); });
    }
    ~LogCapture() { eng::setLogSink(nullptr); }

    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(const std::string& part) const {
        for (const std::string& l : lines_) {
            if (l.find(part) != std::string::npos) return true;
        }
        return false;
    }
    void clear() { lines_.clear(); }

  private:
    std::vector<std::string> lines_;
};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace leaftest
