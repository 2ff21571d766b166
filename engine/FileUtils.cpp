/*
 * Turns asset names into paths by trying an ordered list of directories, reads the files found,
 * and picks the directory for saved data. Reads go through the lookup first, so a name means the
 * same file to an existence check and to a read. One lazily made instance holds the search list
 * and the writable path, with no lock around either. File system queries here report through error
 * codes, and failures come back as empty results or log lines.
 */
#include "engine/FileUtils.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/FileRead.h"
#include "engine/Log.h"

#ifndef GAME_ASSET_DIR
#define GAME_ASSET_DIR "assets"
#endif

namespace fs = std::filesystem;

namespace eng {
namespace {

// Returned by reference so that getInstance() can fill the slot and resetInstance() can empty it.
std::unique_ptr<FileUtils>& instanceSlot() {
    static std::unique_ptr<FileUtils> instance;
    return instance;
}

bool isRegularFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// A relative search path is taken relative to the directory the program runs in: the lookup hands out the
// paths it finds, and a relative one would be looked up again under the search path when it is read.
std::string absoluteDir(const std::string& path) {
    // An empty path stays empty, which fullPathForFilename takes as "use the name without a
    // prefix".
    if (path.empty() || path.front() == '/') return path;
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    return ec ? path : absolute.string();
}

std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

std::string defaultWritablePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] != '\0') return withSlash(std::string(xdg) + "/tavo");
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') return withSlash(std::string(home) + "/.local/share/tavo");
    std::error_code ec;
    return withSlash((fs::temp_directory_path(ec) / "tavo").string());
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot.reset(new FileUtils());
    return slot.get();
}

void FileUtils::resetInstance() {
    // Pointers obtained from getInstance() before this call dangle afterwards.
    instanceSlot().reset();
}

std::vector<std::string> FileUtils::defaultSearchPaths() {
    const char* env = std::getenv("TAVO_ASSETS");
    // The whole value is one directory: it is not split at ':', and nothing checks here that it
    // exists.
    if (env != nullptr && env[0] != '\0') return {absoluteDir(env)};
    const std::string beside = assetDirBeside(executableDir());
    if (!beside.empty()) return {beside};
    return {GAME_ASSET_DIR};
}

std::string FileUtils::assetDirBeside(const std::string& dir) {
    if (dir.empty()) return "";
    std::error_code ec;
    // From /opt/game/bin this tries /opt/game/bin/share/tavo/assets, then
    // /opt/game/share/tavo/assets, and so on up to the root.
    for (fs::path at = fs::path(dir); !at.empty(); at = at.parent_path()) {
        const fs::path candidate = at / "share" / "tavo" / "assets";
        if (fs::is_directory(candidate, ec)) return candidate.string();
        // The root is its own parent, so without this an absolute path would loop forever; a
        // relative one ends by becoming empty.
        if (at == at.parent_path()) break;
    }
    return "";
}

std::string FileUtils::executableDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? "" : exe.parent_path().string();
}

FileUtils::FileUtils() : searchPaths_(defaultSearchPaths()) {}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_.clear();
    for (const std::string& path : paths)
        searchPaths_.push_back(absoluteDir(path));
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    if (front) {
        searchPaths_.insert(searchPaths_.begin(), absoluteDir(path));
    } else {
        searchPaths_.push_back(absoluteDir(path));
    }
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return "";
    if (name.front() == '/') return isRegularFile(name) ? name : "";
    for (const std::string& dir : searchPaths_) {
        // "/data" and "ui/a.png" give "/data/ui/a.png"; a directory already ending in '/' gets no
        // second one.
        const std::string candidate = dir.empty() ? name : withSlash(dir) + name;
        if (isRegularFile(candidate)) return candidate;
    }
    return "";
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !fullPathForFilename(name).empty();
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
    const std::string path = fullPathForFilename(name);
    if (path.empty()) {
        log("FileUtils: file not found: %s", name.c_str());
        return {};
    }
    std::vector<uint8_t> data;
    std::string error;
    // The read can still fail after the lookup succeeded, on size or permission for instance; data
    // is then empty and is returned as such.
    if (!readRegularFile(path, kMaxAssetBytes, "an asset file", data, error))
        log("FileUtils: cannot read %s: %s", path.c_str(), error.c_str());
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    const std::vector<uint8_t> data = getDataFromFile(name);
    return std::string(data.begin(), data.end());
}

std::string FileUtils::getWritablePath() const {
    // The default is worked out anew on each call, so it follows the environment until a path is
    // set. Setting an empty path brings the default back.
    const std::string path = writablePath_.empty() ? defaultWritablePath() : writablePath_;
    std::error_code ec;
    fs::create_directories(path, ec);
    // The path is returned even when creation failed, so callers must still check their own
    // writes.
    if (ec) log("FileUtils: cannot create writable directory %s: %s", path.c_str(), ec.message().c_str());
    return path;
}

void FileUtils::setWritablePath(const std::string& path) {
    writablePath_ = withSlash(path);
}

}  // namespace eng
