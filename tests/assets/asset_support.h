// Helpers of the asset-pack tests: where the pack and the game's sources lie, whole-file reads, the
// frame list, and the names of the fifty levels.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Atlas.h"

namespace assettest {

inline std::string assetPath(const std::string& name) {
    return std::string(ASSET_DIR) + "/" + name;
}

inline bool fileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string bytesAsString(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// "lev1-0" ... "lev5-9", in play order.
inline std::vector<std::string> levelNames() {
    std::vector<std::string> names;
    for (int w = 1; w <= 5; ++w)
        for (int l = 0; l <= 9; ++l)
            names.push_back("lev" + std::to_string(w) + "-" + std::to_string(l));
    return names;
}

// The committed frame list, parsed; a parse failure fails the calling test.
inline std::vector<assetgen::FrameSpec> frameList() {
    std::vector<assetgen::FrameSpec> frames;
    std::vector<std::string> errors;
    const bool ok = assetgen::parseFrameList(readFile(assetPath("src/frames.txt")), frames, errors);
    EXPECT_TRUE(ok) << (errors.empty() ? std::string() : errors.front());
    return frames;
}

}  // namespace assettest
