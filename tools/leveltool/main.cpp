// leveltool: builds level project files from their text form, dumps them back, and checks them with the
// game's own loading rules. See tools/README.md.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "LevelText.h"
#include "world/LevelFile.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: leveltool build <level.txt> <level.qmproj>\n"
                 "       leveltool dump <level.qmproj> [<level.txt>]\n"
                 "       leveltool check <level.qmproj>...\n");
    return 2;
}

bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool writeFile(const std::string& path, const void* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), std::streamsize(size));
    return bool(out);
}

void printProblems(const std::string& file, const std::vector<LevelFile::Problem>& problems) {
    for (const LevelFile::Problem& p : problems)
        std::printf("%s: %s\n", file.c_str(), p.message.c_str());
}

// Reads and checks a binary file; prints every problem. 0 accepted, 1 refused, 2 unreadable.
int load(const std::string& path, LevelFile& level) {
    std::string bytes;
    if (!readFile(path, bytes)) {
        std::fprintf(stderr, "%s: cannot read the file\n", path.c_str());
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
    if (!readFile(in, text)) {
        std::fprintf(stderr, "%s: cannot read the file\n", in.c_str());
        return 2;
    }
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
    if (!writeFile(out, bytes.data(), bytes.size())) {
        std::fprintf(stderr, "%s: cannot write the file\n", out.c_str());
        return 2;
    }
    return 0;
}

int dump(const std::string& in, const char* out) {
    LevelFile level;
    if (int status = load(in, level)) return status;
    const std::string text = leveltool::writeText(level);
    if (!out) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        return 0;
    }
    if (!writeFile(out, text.data(), text.size())) {
        std::fprintf(stderr, "%s: cannot write the file\n", out);
        return 2;
    }
    return 0;
}

int check(int count, char** files) {
    int worst = 0;
    for (int i = 0; i < count; ++i) {
        LevelFile level;
        const int status = load(files[i], level);
        if (status == 0) std::printf("%s: ok\n", files[i]);
        if (status == 1) std::printf("%s: refused\n", files[i]);
        worst = std::max(worst, status);
    }
    return worst;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string command = argv[1];
    if (command == "build" && argc == 4) return build(argv[2], argv[3]);
    if (command == "dump" && (argc == 3 || argc == 4)) return dump(argv[2], argc == 4 ? argv[3] : nullptr);
    if (command == "check" && argc >= 3) return check(argc - 2, argv + 2);
    return usage();
}
