// leveltool: builds level project files from their text form, dumps them back, and checks them with the
// game's own loading rules. See tools/README.md.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "LevelText.h"
#include "ToolFiles.h"
#include "world/LevelFile.h"

namespace {

const char kUsage[] =
    "usage: leveltool build <level.txt> <level.qmproj>   text form -> level project file\n"
    "       leveltool dump <level.qmproj> [<level.txt>]  level project file -> text form\n"
    "       leveltool check <level.qmproj>...            every problem the game's loader finds\n"
    "The text form is described in tools/README.md. Exit status: 0 accepted, 1 refused, 2 usage error, or a\n"
    "file or the output that cannot be read or written (a level file must be a regular file of at most\n"
    "64 MiB, a text form one of at most 256 MiB).\n";

int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

// Reads a whole file of at most `maxBytes`; says on stderr what is wrong with the path when it cannot.
bool readFile(const std::string& path, size_t maxBytes, const char* what, std::string& out) {
    std::string error;
    if (tools::readWholeFile(path, maxBytes, what, out, error)) return true;
    std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
    return false;
}

bool writeFile(const std::string& path, const void* data, size_t size) {
    std::string error;
    if (tools::writeWholeFile(path, std::string(static_cast<const char*>(data), size), error)) return true;
    std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
    return false;
}

void printProblems(const std::string& file, const std::vector<LevelFile::Problem>& problems) {
    for (const LevelFile::Problem& p : problems)
        std::printf("%s: %s\n", file.c_str(), p.message.c_str());
}

// Whether the bytes are a level in the text form: no NUL byte, and the first line that is neither blank
// nor a comment begins with "size".
bool looksLikeText(const std::string& bytes) {
    if (bytes.find('\0') != std::string::npos) return false;
    size_t begin = 0;
    while (begin < bytes.size()) {
        size_t end = bytes.find('\n', begin);
        if (end == std::string::npos) end = bytes.size();
        const std::string line = bytes.substr(begin, end - begin);
        const size_t first = line.find_first_not_of(" \t\r");
        if (first != std::string::npos && line[first] != '#') return line.compare(first, 4, "size") == 0;
        begin = end + 1;
    }
    return false;
}

// The value of a level string that holds exactly a decimal number, or false.
bool numberIn(const std::string& text, long& value) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return errno == 0 && end != text.c_str() && *end == '\0';
}

// The game reads the first level string that is not empty as the time limit and the later ones as the
// shop's suggestions. A level whose first such string is a bonus id has lost its time limit: the level
// would last that many seconds and the shop would not offer the bonus.
std::vector<std::string> levelStringProblems(const LevelFile& level) {
    for (size_t slot = 0; slot < level.strings.size(); ++slot) {
        const std::string& text = level.strings[slot];
        if (text.empty()) continue;
        long value = 0;
        if (!numberIn(text, value) || value < 501 || value > 510) return {};
        return {
            "level string " + std::to_string(slot + 1) + " of " + std::to_string(level.strings.size()) +
            " (\"" + text + "\") is a bonus id but the first string that is not empty: the game would take " +
            "it as the time limit (" + text + " s) and the shop would lose it; give the time limit first"};
    }
    return {};
}

// Reads and checks a binary file; prints every problem. 0 accepted, 1 refused, 2 unreadable or a level in
// the text form.
int load(const std::string& path, LevelFile& level) {
    std::string bytes;
    if (!readFile(path, LevelFile::kMaxFileBytes, "a level project file", bytes)) return 2;
    if (looksLikeText(bytes)) {
        std::fprintf(stderr,
                     "%s: this is a level in the text form, not a level project file; make one with "
                     "`leveltool build %s <level.qmproj>`\n",
                     path.c_str(), path.c_str());
        return 2;
    }
    std::vector<LevelFile::Problem> problems;
    const bool ok =
        LevelFile::read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), level, problems);
    printProblems(path, problems);
    return ok ? 0 : 1;
}

int build(const std::string& in, const std::string& out) {
    std::string text;
    if (!readFile(in, leveltool::kMaxTextBytes, "a level in the text form", text)) return 2;
    LevelFile level;
    std::vector<std::string> errors;
    if (!leveltool::parseText(text, level, errors)) {
        for (const std::string& e : errors)
            std::printf("%s: %s\n", in.c_str(), e.c_str());
        return 1;
    }
    std::vector<LevelFile::Problem> problems;
    if (!level.validate(problems)) {
        printProblems(in, problems);
        std::printf("%s: not written, the game would refuse it\n", in.c_str());
        return 1;
    }
    const std::vector<uint8_t> bytes = leveltool::writeBinary(level);
    return writeFile(out, bytes.data(), bytes.size()) ? 0 : 2;
}

int dump(const std::string& in, const char* out) {
    LevelFile level;
    if (int status = load(in, level)) return status;
    const std::string text = leveltool::writeText(level);
    if (!out) {
        // A short write leaves the error flag set, for the check at the end of the run.
        std::fwrite(text.data(), 1, text.size(), stdout);
        return 0;
    }
    return writeFile(out, text.data(), text.size()) ? 0 : 2;
}

int check(int count, char** files) {
    int worst = 0;
    for (int i = 0; i < count; ++i) {
        LevelFile level;
        int status = load(files[i], level);
        if (status == 0) {
            for (const std::string& problem : levelStringProblems(level)) {
                std::printf("%s: %s\n", files[i], problem.c_str());
                status = 1;
            }
        }
        if (status == 0) std::printf("%s: ok\n", files[i]);
        if (status == 1) std::printf("%s: refused\n", files[i]);
        worst = std::max(worst, status);
    }
    return worst;
}

int run(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string command = argv[1];
    if (command == "-h" || command == "--help" || command == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (command == "build" && argc == 4) return build(argv[2], argv[3]);
    if (command == "dump" && (argc == 3 || argc == 4)) return dump(argv[2], argc == 4 ? argv[3] : nullptr);
    if (command == "check" && argc >= 3) return check(argc - 2, argv + 2);
    return usage();
}

}  // namespace

int main(int argc, char** argv) {
    return tools::finishOutput("leveltool", run(argc, argv));
}
