#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "world/LevelFile.h"

// The level tool's two formats: the human-editable text form of a level (documented in tools/README.md) and
// the binary level project file. The binary reader and its rules are the game's own (LevelFile); this adds
// the text reader, the text writer and the binary writer, so that build(dump(file)) gives the same bytes.
namespace leveltool {

// The character of a tile kind in the "tiles" grid, or of an object code in the "objects" grid; '?' when the
// value has none (the text then names it on a "kind" or "code" line).
char tileChar(int tileKind);
char objectChar(int objectCode);
// The value of a grid character; false for a character that means nothing in that grid.
bool tileKindOf(char c, int& tileKind);
bool objectCodeOf(char c, int& objectCode);

// Bound of a text form read: the text of the largest level project file, every cell named on lines of its
// own, stays well under it.
constexpr size_t kMaxTextBytes = size_t(256) << 20;

// Reads the text form. On a syntax error returns false and appends "line N: what" messages. It does not
// check the level rules (LevelFile::validate does).
bool parseText(const std::string& text, LevelFile& out, std::vector<std::string>& errors);

// Writes the text form of a level that passes LevelFile::validate (every grid position covered once).
std::string writeText(const LevelFile& level);

// Writes the binary file exactly as the fields say, whatever they hold (tests build broken files with it).
std::vector<uint8_t> writeBinary(const LevelFile& level);

}  // namespace leveltool
