// Asset file lookup through an ordered list of search paths, whole-file reads, and the writable directory.
// Owns nothing but the path lists; file contents are returned by value. A relative search path is taken
// relative to the directory the program runs in when it is set, and kept as an absolute one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class FileUtils {
  public:
    // Created on first use; lives until resetInstance() (tests) or the end of the process.
    static FileUtils* getInstance();
    // Drops the instance; the next getInstance() starts again with the default paths.
    static void resetInstance();

    // Default search path: the env variable TAVO_ASSETS when set and not empty, else the asset pack beside
    // the running program (assetDirBeside), else the source tree's pack the build was made from.
    static std::vector<std::string> defaultSearchPaths();
    // The first "share/tavo/assets" directory found going up from `dir`: <prefix>/bin finds the installed
    // <prefix>/share/tavo/assets, and a program inside a build tree finds the copy at the tree's top,
    // wherever the tree was moved. "" when there is none.
    static std::string assetDirBeside(const std::string& dir);
    // The directory of the running program; "" when it cannot be told.
    static std::string executableDir();

    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // First existing regular file among <search path>/<name>, in search-path order; an absolute name is
    // taken as it is. "" when not found.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;

    // Bound of a whole-file read: far beyond any asset, so that only a broken pack meets it.
    static constexpr size_t kMaxAssetBytes = size_t(256) << 20;

    // The whole file; empty (and a log line) when it is missing, unreadable, no regular file or larger than
    // kMaxAssetBytes. Never throws.
    std::vector<uint8_t> getDataFromFile(const std::string& name) const;
    std::string getStringFromFile(const std::string& name) const;

    // Directory for saved data, with a trailing '/', created on demand. Default $XDG_DATA_HOME/tavo/ or
    // ~/.local/share/tavo/.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& path);

  private:
    FileUtils();

    std::vector<std::string> searchPaths_;
    std::string writablePath_;
};

}  // namespace eng
