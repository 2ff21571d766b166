// Writes the loader's fuzz corpus (tests/world/fixtures/corpus) from its recipes, replacing what is there.
// Run through the build: cmake --build <build dir> --target level_corpus
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "level_corpus.h"

int main() {
    namespace fs = std::filesystem;
    const fs::path dir = worldtest::corpusDir();
    std::error_code error;
    fs::create_directories(dir, error);
    for (const auto& entry : fs::directory_iterator(dir, error))
        fs::remove(entry.path(), error);
    int written = 0;
    for (const auto& [name, bytes] : worldtest::corpusRecipes()) {
        std::ofstream out(dir / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "%s: cannot write the file\n", (dir / name).c_str());
            return 1;
        }
        ++written;
    }
    std::printf("level corpus: %d files in %s\n", written, dir.c_str());
    return 0;
}
