// assetgen: makes the sample asset pack's generated files (atlases, placeholder pictures, sounds and fonts,
// level pictures) and checks the levels' design rules. See assets/README.md.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "Atlas.h"
#include "LevelRules.h"
#include "Placeholders.h"
#include "ToolFiles.h"
#include "world/LevelFile.h"

namespace {

// Bound of a frame or file list read; the pack's lists are a few kilobytes.
constexpr size_t kMaxListBytes = size_t(16) << 20;

int usage() {
    std::fprintf(
        stderr,
        "usage: assetgen atlases <frames.txt> <output dir>\n"
        "       assetgen files <files.txt> <output dir>\n"
        "       assetgen picture <level.qmproj> <picture.jpg>\n"
        "       assetgen rules <level.qmproj>...\n"
        "Exit status: 0 done, 1 a list or level refused or a level breaking the rules, 2 usage error,\n"
        "or a file or the output that cannot be read or written.\n");
    return 2;
}

// Reads a whole file of at most `maxBytes`; says on stderr what is wrong with the path when it cannot.
bool readFile(const std::string& path, size_t maxBytes, const char* what, std::string& out) {
    std::string error;
    if (tools::readWholeFile(path, maxBytes, what, out, error)) return true;
    std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
    return false;
}

// Writes only when the content changed, so a rebuild leaves untouched files alone.
bool writeFile(const std::string& path, const std::string& bytes) {
    std::string old;
    std::string error;
    // The new content's size is the read bound, so an old file that is longer fails the read and
    // counts as changed, just as a missing one does. That failure is not reported: a write
    // follows, and `error` is printed when the write fails too.
    if (tools::readWholeFile(path, bytes.size(), "the new content", old, error) && old == bytes) return true;
    if (tools::writeWholeFile(path, bytes, error)) return true;
    std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
    return false;
}
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    return writeFile(path, std::string(bytes.begin(), bytes.end()));
}

// 0 loaded, 1 refused by the game's loader (every problem printed), 2 unreadable (said on stderr).
int loadLevel(const std::string& path, LevelFile& level) {
    std::string bytes;
    if (!readFile(path, LevelFile::kMaxFileBytes, "a level project file", bytes)) return 2;
    std::vector<LevelFile::Problem> problems;
    if (!LevelFile::read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), level, problems)) {
        for (const LevelFile::Problem& p : problems)
            std::printf("%s: %s\n", path.c_str(), p.message.c_str());
        return 1;
    }
    return 0;
}

// The output directory has to exist, since the files are opened with fopen, which creates no
// folders. A list that does not parse leaves the directory untouched.
int atlases(const std::string& list, const std::string& dir) {
    std::string text;
    if (!readFile(list, kMaxListBytes, "a frame list", text)) return 2;
    std::vector<assetgen::FrameSpec> frames;
    std::vector<std::string> errors;
    if (!assetgen::parseFrameList(text, frames, errors)) {
        for (const std::string& e : errors)
            std::printf("%s: %s\n", list.c_str(), e.c_str());
        return 1;
    }
    bool ok = true;
    // The whole result is built before the first pass of the loop, so an atlas too large to pack
    // throws before any file is written; run() turns that into status 2.
    for (const assetgen::PackedAtlas& atlas : assetgen::packAtlases(frames)) {
        // The write stands left of `&& ok`, so it is still tried after an earlier failure, while
        // one failure keeps `ok` false to the end. Swapping the operands would skip the remaining
        // files.
        ok = writeFile(dir + "/" + atlas.name + ".plist", assetgen::atlasPlist(atlas)) && ok;
        ok = writeFile(dir + "/" + atlas.name + ".png", assetgen::atlasTexture(atlas)) && ok;
        std::printf("%s.plist: %zu frames in %d x %d\n", atlas.name.c_str(), atlas.frames.size(), atlas.width,
                    atlas.height);
    }
    return ok ? 0 : 2;
}

// Handles one entry per line and carries on after a bad one, so a single run reports the faulty
// lines together and still writes the good entries.
int files(const std::string& list, const std::string& dir) {
    std::string text;
    if (!readFile(list, kMaxListBytes, "a file list", text)) return 2;
    int status = 0, number = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a newline ends at the text's end; `start` then becomes size + 1 and
        // the loop stops. After a final newline `start` equals the size, so no extra empty line is
        // counted.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // Counted before blank lines and comments are skipped, so the number in a message is the
        // line's place in the list, from 1.
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const size_t space = line.find(' ');
        const std::string kind = line.substr(0, space);
        // The first space alone splits the line, so a name may hold spaces itself. Without a space
        // `kind` is the whole line and `rest` is empty, which sends a bare "sound" or "font" to
        // the last branch as an error.
        const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
        bool written = false;
        if (kind == "sound" && !rest.empty()) {
            written = writeFile(dir + "/" + rest, assetgen::silentMp3());
        } else if (kind == "font" && !rest.empty()) {
            written = writeFile(dir + "/" + rest, assetgen::emptyTrueType());
        } else if (kind == "image") {
            int w = 0, h = 0;
            char name[256] = {0};
            // All three fields must be read before the sizes count. "image 64x32 ui/a b.png" gives
            // w = 64, h = 32 and the name "ui/a b.png". The limit of 255 characters leaves room in
            // `name` for the terminating zero.
            if (std::sscanf(rest.c_str(), "%dx%d %255[^\n]", &w, &h, name) == 3 && w > 0 && h > 0 &&
                w <= 4096 && h <= 4096) {
                written = writeFile(dir + "/" + name, assetgen::placeholderPng(name, w, h));
            } else {
                std::printf("%s: line %d: expected: image <width>x<height> <name>\n", list.c_str(), number);
                status = 1;
                continue;
            }
        } else {
            std::printf("%s: line %d: expected: image, sound or font\n", list.c_str(), number);
            status = 1;
            continue;
        }
        if (!written) status = 2;
    }
    return status;
}

int picture(const std::string& levelPath, const std::string& out) {
    LevelFile level;
    // A status other than 0 goes straight back to the caller, 1 for a refused level and 2 for an
    // unreadable one, and no picture is written.
    if (int status = loadLevel(levelPath, level)) return status;
    // A path that names no world gives 0, which levelPicture draws in world 1's colours.
    return writeFile(out, assetgen::levelPicture(level, assetgen::worldOfLevelName(levelPath))) ? 0 : 2;
}

int rules(int count, char** paths) {
    int status = 0;
    for (int i = 0; i < count; ++i) {
        LevelFile level;
        if (int refused = loadLevel(paths[i], level)) {
            // Keeps the worst status while the other levels are still checked: results of 1, 0 and
            // 2 end as 2.
            status = std::max(status, refused);
            continue;
        }
        const int world = assetgen::worldOfLevelName(paths[i]);
        const std::vector<std::string> problems = assetgen::checkLevelRules(level, world);
        for (const std::string& p : problems)
            std::printf("%s: %s\n", paths[i], p.c_str());
        // The rules of the shop suggestions depend on the world, which only a slot's file name tells.
        if (world == 0)
            std::printf(
                "%s: not named like a level slot (lev<world>-<level>.qmproj), so the world's rules "
                "on shop suggestions were not checked\n",
                paths[i]);
        std::printf("%s: %s\n", paths[i],
                    problems.empty() ? "follows the level rules" : "breaks the level rules");
        if (!problems.empty()) status = std::max(status, 1);
    }
    return status;
}

int run(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string command = argv[1];
    try {
        // argc counts the program and the command too, so 4 means two operands. A known command
        // with the wrong number of operands matches no line here and ends in the usage text.
        if (command == "atlases" && argc == 4) return atlases(argv[2], argv[3]);
        if (command == "files" && argc == 4) return files(argv[2], argv[3]);
        if (command == "picture" && argc == 4) return picture(argv[2], argv[3]);
        // For "assetgen rules a b" argc is 4, so rules() gets a count of 2 and a pointer to "a".
        if (command == "rules" && argc >= 3) return rules(argc - 2, argv + 2);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "assetgen: %s\n", e.what());
        return 2;
    }
    return usage();
}

}  // namespace

int main(int argc, char** argv) {
    // Runs after the command has printed everything, so output that was lost turns even a status
    // of 0 into 2.
    return tools::finishOutput("assetgen", run(argc, argv));
}
