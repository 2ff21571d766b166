#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A level project file (".qmproj") as it lies on disk, field for field, and the rules a file must follow
// before a TiledMap is built from it. The loader and the level tool share this one reader, so the tool's
// `check` refuses exactly what the game refuses.
//
// Layout (every number an int32, little-endian, no padding): 8 unread bytes; width, height, tile size,
// cell count; the cell records (x, y from the top, tile kind, three unread int32, object code); the route
// count, then per route a 256-byte name, a point count and per point x, y, a link count and the links' x, y;
// five level strings, each a length and that many bytes. Anything after the strings is kept but not used.
class LevelFile {
  public:
    static constexpr int kLeadSize = 8;
    static constexpr int kHeaderSize = 24;
    static constexpr int kCellRecordSize = 28;
    static constexpr int kRouteNameSize = 256;
    static constexpr int kStringCount = 5;
    // Bounds of a sane level; the shipped ones are well under 100 x 100 tiles of 32 to 64 pixels.
    static constexpr int kMaxSide = 1024;
    static constexpr int kMaxTileSize = 1024;
    // Bound of a level file read: twice the cell records of the largest grid, so room for any routes and
    // strings of a sane level; a larger file is refused from its size, unread.
    static constexpr size_t kMaxFileBytes = size_t(64) << 20;

    struct Cell {
        int32_t x = 0;  // column
        int32_t y = 0;  // row counted from the top
        int32_t tileKind = 0;
        std::array<int32_t, 3> unread{};
        int32_t objectCode = 0;
    };
    struct Position {
        int32_t x = 0;  // column
        int32_t y = 0;  // row counted from the top
        bool operator==(const Position& o) const { return x == o.x && y == o.y; }
    };
    struct Point {
        Position at;
        std::vector<Position> links;
    };
    struct Route {
        std::array<uint8_t, kRouteNameSize> name{};
        std::vector<Point> points;
    };
    // One broken rule. `offset` is the byte position it was found at, or -1 when it belongs to no single
    // place (a grid position without a cell, a level without an exit). `message` says where and what.
    struct Problem {
        int64_t offset = -1;
        std::string message;
    };

    std::array<uint8_t, kLeadSize> lead{};
    int32_t width = 0;
    int32_t height = 0;
    int32_t tileSize = 0;
    std::vector<Cell> cells;
    std::vector<Route> routes;
    std::array<std::string, kStringCount> strings;  // every entry, empty ones included
    std::vector<uint8_t> trailing;

    // Reads a whole file into `out` and checks it. Returns true when the file may be loaded; otherwise
    // appends the problems found: only the first one when the byte layout itself is broken (nothing after it
    // can be trusted), else every rule the file breaks.
    static bool read(const uint8_t* data, size_t size, LevelFile& out, std::vector<Problem>& problems);

    // The rules beyond the byte layout: sane sizes, every grid position covered by exactly one cell record,
    // every route point and link inside the grid, an exit door and a hero start. Appends what is broken.
    bool validate(std::vector<Problem>& problems) const;

    // Byte positions of the records as they would lie in the file (for problem messages).
    static int64_t cellOffset(size_t index) { return kHeaderSize + int64_t(index) * kCellRecordSize; }
    int64_t routesOffset() const { return cellOffset(cells.size()); }
};
