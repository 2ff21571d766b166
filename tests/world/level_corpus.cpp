/*
 * Builds level files, good and broken, as bytes in memory. Each broken case starts from the same
 * small level and is spoiled at one of two stages: an edit of the parsed level before it is
 * written, for values the writer can express, or a patch of the written bytes, for wrong counts
 * and cut files. The offset helpers find the fields to patch from the level that was written. The
 * corpus map gathers the good fixtures and all broken cases under file names.
 */
#include "level_corpus.h"

#include "world/ObjectCode.h"
#include "world_support.h"

namespace worldtest {

namespace {

// Writes the value as four little-endian bytes: 1000 becomes e8 03 00 00 and -5 becomes fb ff ff
// ff. The buffer must already hold all four bytes, so a case patches before any cut.
void patch(Bytes& b, int64_t offset, int32_t value) {
    for (int i = 0; i < 4; ++i)
        b[size_t(offset) + size_t(i)] = uint8_t(uint32_t(value) >> (8 * i));
}

// Where level string k's length lies in the written file.
int64_t stringOffset(const LevelFile& level, const Bytes& bytes, int k) {
    // Walks back from the end: past the trailing bytes, then past each string from the last down
    // to k, four bytes of length plus its text. This avoids adding up the variable-sized routes,
    // but the bytes must still be the uncut output of this same level.
    int64_t at = int64_t(bytes.size() - level.trailing.size());
    for (int s = LevelFile::kStringCount - 1; s >= k; --s)
        at -= 4 + int64_t(level.strings[size_t(s)].size());
    return at;
}

// Skips the route count, the first route's name and its point count. The level needs at least one
// route with a point. The link count lies 8 bytes into the point, after its two coordinates.
int64_t firstPointOffset(const LevelFile& level) {
    return level.routesOffset() + 4 + LevelFile::kRouteNameSize + 4;
}

}  // namespace

// Returns a reference into the level so that a case can change the cell in place. When the code is
// absent the test is marked as failed and the first cell stands in, so the level must have at
// least one cell.
LevelFile::Cell& cellWithCode(LevelFile& level, int code) {
    for (LevelFile::Cell& c : level.cells)
        if (c.objectCode == code) return c;
    ADD_FAILURE() << "no cell with code " << code;
    return level.cells.front();
}

const std::vector<Malformed>& malformedCases() {
    // The expected numbers follow from the small level: 6 x 5 = 30 cells of 28 bytes, 840 in all,
    // after a 24-byte header. Cell record 7 therefore starts at 24 + 7 * 28 = 220. Cutting the
    // file to 24 + 280 + 5 bytes leaves 285 for the cells. A change to that fixture's grid, routes
    // or strings means working these texts out again.
    static const std::vector<Malformed> cases = {
        {"empty", nullptr, [](const LevelFile&, Bytes& b) { b.clear(); }, "the file is too short: 0 bytes"},
        {"short-header", nullptr, [](const LevelFile&, Bytes& b) { b.resize(20); },
         "the file is too short: 20 bytes"},
        {"header-only", nullptr, [](const LevelFile&, Bytes& b) { b.resize(24); },
         "offset 20: the cell count (30) does not fit the file (840 bytes needed, 0 left)"},
        {"cell-count-negative", nullptr, [](const LevelFile&, Bytes& b) { patch(b, 20, -1); },
         "offset 20: the cell count is negative (-1)"},
        {"cell-count-too-big", nullptr, [](const LevelFile&, Bytes& b) { patch(b, 20, 1000000); },
         "the cell count (1000000) does not fit the file"},
        {"cut-in-cells", nullptr, [](const LevelFile&, Bytes& b) { b.resize(24 + 28 * 10 + 5); },
         "the cell count (30) does not fit the file (840 bytes needed, 285 left)"},
        {"route-count-negative", nullptr,
         [](const LevelFile& l, Bytes& b) { patch(b, l.routesOffset(), -5); },
         "the route count is negative (-5)"},
        {"route-count-too-big", nullptr,
         [](const LevelFile& l, Bytes& b) { patch(b, l.routesOffset(), 1000); },
         "the route count (1000) does not fit the file"},
        {"cut-in-route-name", nullptr,
         [](const LevelFile& l, Bytes& b) { b.resize(size_t(l.routesOffset()) + 100); },
         "the route count (1) does not fit the file"},
        {"point-count-negative", nullptr,
         [](const LevelFile& l, Bytes& b) { patch(b, l.routesOffset() + 4 + 256, -1); },
         "the point count of route 0 is negative (-1)"},
        {"point-count-too-big", nullptr,
         [](const LevelFile& l, Bytes& b) { patch(b, l.routesOffset() + 4 + 256, 100000); },
         "the point count of route 0 (100000) does not fit the file"},
        {"link-count-negative", nullptr,
         [](const LevelFile& l, Bytes& b) { patch(b, firstPointOffset(l) + 8, -2); },
         "the link count of point 0 of route 0 is negative (-2)"},
        {"link-count-too-big", nullptr,
         [](const LevelFile& l, Bytes& b) { patch(b, firstPointOffset(l) + 8, 1000000); },
         "the link count of point 0 of route 0 (1000000) does not fit the file"},
        {"cut-in-point", nullptr,
         [](const LevelFile& l, Bytes& b) { b.resize(size_t(firstPointOffset(l)) + 6); },
         "the point count of route 0 (2) does not fit the file"},
        {"string-length-negative", nullptr,
         [](const LevelFile& l, Bytes& b) { patch(b, stringOffset(l, b, 1), -1); },
         "level string 1 has a negative length (-1)"},
        {"string-past-end", nullptr,
         [](const LevelFile& l, Bytes& b) { patch(b, stringOffset(l, b, 4), 100); },
         "level string 4 of 100 bytes runs past the end of the file (0 left)"},
        {"strings-missing", nullptr,
         [](const LevelFile& l, Bytes& b) { b.resize(size_t(stringOffset(l, b, 4)) + 2); },
         "the file ends inside the length of level string 4"},
        {"cell-outside-right", [](LevelFile& l) { l.cells[7].x = 6; }, nullptr,
         "offset 220: cell record 7: position (6, 1) is outside the 6 x 5 grid"},
        {"cell-outside-top", [](LevelFile& l) { l.cells[0].y = -1; }, nullptr,
         "offset 24: cell record 0: position (0, -1) is outside the 6 x 5 grid"},
        {"cell-repeated",
         [](LevelFile& l) {
             // Record 7 sits at (1, 1), as 7 = 1 * 6 + 1. Moving record 8 onto it also leaves (2,
             // 1) empty while the count stays 30, and the repeat is the problem expected to be
             // named.
             l.cells[8].x = l.cells[7].x;
             l.cells[8].y = l.cells[7].y;
         },
         nullptr, "offset 248: cell record 8: position (1, 1) repeats cell record 7"},
        {"cell-missing", [](LevelFile& l) { l.cells.pop_back(); }, nullptr,
         "grid position (5, 4) has no cell record"},
        {"route-point-outside",
         [](LevelFile& l) {
             // Columns run from 0 to 5, so 6 is the first one outside; row 3 is valid, which
             // leaves x as the only fault.
             l.routes[0].points[0].at = {6, 3};
         },
         nullptr, "point 0 of route 0: position (6, 3) is outside the 6 x 5 grid"},
        {"route-link-outside",
         [](LevelFile& l) {
             // Links are stored as grid positions, not point numbers, so a negative column tests
             // the lower bound.
             l.routes[0].points[1].links[0] = {-1, 0};
         },
         nullptr, "link 0 of point 1 of route 0: position (-1, 0) is outside the 6 x 5 grid"},
        {"tile-size-zero", [](LevelFile& l) { l.tileSize = 0; }, nullptr,
         "offset 16: the tile size 0 is not positive"},
        {"tile-size-negative", [](LevelFile& l) { l.tileSize = -32; }, nullptr,
         "the tile size -32 is not positive"},
        {"tile-size-absurd", [](LevelFile& l) { l.tileSize = 100000; }, nullptr, "absurd tile size 100000"},
        {"grid-too-wide", [](LevelFile& l) { l.width = 5000; }, nullptr,
         "offset 8: absurd grid size 5000 x 5"},
        {"grid-no-rows", [](LevelFile& l) { l.height = 0; }, nullptr, "absurd grid size 6 x 0"},
        {"grid-negative", [](LevelFile& l) { l.width = -6; }, nullptr, "absurd grid size -6 x 5"},
        {"no-exit", [](LevelFile& l) { cellWithCode(l, ObjectCode::ExitDoor).objectCode = 0; }, nullptr,
         "no exit door (object code 103)"},
        {"no-hero", [](LevelFile& l) { cellWithCode(l, ObjectCode::HeroStart).objectCode = 0; }, nullptr,
         "no hero start (object code 200)"},
    };
    return cases;
}

Bytes malformedBytes(const Malformed& c) {
    // The level is parsed afresh on each call, so one case's edit cannot reach the next.
    LevelFile level = levelFromText(readFixture("small.txt"));
    if (c.edit) c.edit(level);
    Bytes bytes = bytesOf(level);
    // Runs after writing because its offsets are computed from the finished layout, and it gets
    // the same level the bytes came from.
    if (c.patchBytes) c.patchBytes(level, bytes);
    return bytes;
}

// Base names only: corpusRecipes adds ".txt" to read each one and ".qmproj" to name the result.
const char* const kGoodFixtures[4] = {"small", "crossing", "objects", "hungry"};

std::filesystem::path corpusDir() {
    return std::filesystem::path(TEST_FIXTURE_DIR) / "corpus";
}

std::map<std::string, Bytes> corpusRecipes() {
    std::map<std::string, Bytes> out;
    for (const char* name : kGoodFixtures)
        out[std::string("good-") + name + ".qmproj"] =
            bytesOf(levelFromText(readFixture(std::string(name) + ".txt")));
    // Case names become map keys, so they must be unique or a later case would replace an earlier
    // one. The "good-" and "bad-" prefixes keep the two groups apart.
    for (const Malformed& c : malformedCases())
        out[std::string("bad-") + c.name + ".qmproj"] = malformedBytes(c);
    return out;
}

}  // namespace worldtest
