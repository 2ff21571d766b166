// The malformed level files the loader must refuse, as recipes over a good fixture level, and the fuzz
// corpus made of them and of the good fixtures. Shared by the loader's tests and the corpus writer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "world/LevelFile.h"

namespace worldtest {

using Bytes = std::vector<uint8_t>;

struct Malformed {
    const char* name;
    std::function<void(LevelFile&)> edit;                      // on the level before writing
    std::function<void(const LevelFile&, Bytes&)> patchBytes;  // on the written bytes
    const char* reason;                                        // part of the first problem
};

// The first cell holding the object code (a test failure when there is none).
LevelFile::Cell& cellWithCode(LevelFile& level, int code);

const std::vector<Malformed>& malformedCases();
// The case's file: the fixture "small.txt" edited, written, then patched.
Bytes malformedBytes(const Malformed& c);

// The well-formed seeds of the corpus.
extern const char* const kGoodFixtures[4];

// File name -> bytes of every corpus file; fixtures/corpus holds exactly these.
std::map<std::string, Bytes> corpusRecipes();
std::filesystem::path corpusDir();

}  // namespace worldtest
