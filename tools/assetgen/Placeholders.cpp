/*
 * Builds small asset files in memory as byte vectors: the sound and the font come from fixed
 * bytes, while the picture is computed from a level. For the picture, the cell list is first
 * spread into a grid of tile kinds, and the JPEG encoder then asks a callback for one colour per
 * 8x8 block. The functions share no changing state, so they can be called in any order.
 */
#include "Placeholders.h"

#include <stdexcept>

#include "Jpeg.h"
#include "world/TileKind.h"

namespace assetgen {

std::vector<uint8_t> silentMp3(int frames) {
    // Sync, MPEG-1, Layer III, no CRC; 32 kbit/s, 44.1 kHz, no padding; mono. A zero side-info block and
    // zero main data decode to silence.
    const uint8_t header[4] = {0xff, 0xfb, 0x10, 0xc0};
    // The division drops the fraction of 104.49, which matches a header without the padding bit.
    // The size includes the four header bytes, so 100 zeros follow them.
    const size_t frameSize = 144 * 32000 / 44100;  // 104 bytes
    std::vector<uint8_t> out;
    for (int i = 0; i < frames; ++i) {
        out.insert(out.end(), header, header + 4);
        out.insert(out.end(), frameSize - 4, 0);
    }
    return out;
}

std::vector<uint8_t> emptyTrueType() {
    // sfnt version 1.0, zero tables, zero search fields.
    return {0x00, 0x01, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0, 0};
}

std::vector<uint8_t> levelPicture(const LevelFile& level, int world) {
    const int ts = level.tileSize;
    if (ts <= 0 || ts % 8 != 0)
        throw std::invalid_argument("the level picture needs a tile size that is a multiple of 8");
    struct Palette {
        Rgba wall, wallEdge, floorA, floorB, fast, slow;
    };
    static const Palette kWorlds[5] = {
        {{58, 62, 84}, {88, 94, 122}, {196, 178, 140}, {186, 168, 130}, {150, 196, 120}, {120, 96, 70}},
        {{40, 78, 52}, {66, 112, 80}, {170, 196, 150}, {160, 186, 140}, {200, 220, 110}, {96, 84, 60}},
        {{96, 70, 40}, {132, 100, 60}, {220, 196, 140}, {210, 186, 130}, {170, 210, 120}, {110, 80, 50}},
        {{70, 50, 90}, {104, 80, 130}, {190, 170, 200}, {180, 160, 190}, {150, 200, 170}, {90, 70, 90}},
        {{100, 40, 40}, {140, 66, 60}, {210, 170, 150}, {200, 160, 140}, {200, 200, 110}, {110, 60, 50}},
    };
    const Palette& p = kWorlds[(world >= 1 && world <= 5 ? world : 1) - 1];
    const int w = level.width, h = level.height;
    // Cells that the list leaves out stay walls. Where two entries name the same cell the later
    // one wins, and entries outside the level are skipped.
    std::vector<int> kinds(size_t(w) * size_t(h), TileKind::Wall);
    for (const LevelFile::Cell& c : level.cells) {
        if (c.x >= 0 && c.y >= 0 && c.x < w && c.y < h)
            kinds[size_t(c.y) * size_t(w) + size_t(c.x)] = c.tileKind;
    }
    // With 32-pixel tiles this is 4, so block (9, 4) belongs to tile (2, 1) and lies in its top
    // row.
    const int blocksPerTile = ts / 8;
    return encodeFlatBlockJpeg(w * ts, h * ts, [&](int bx, int by) {
        const int x = bx / blocksPerTile,
                  y = by / blocksPerTile;  // the tile, rows from the top as in the file
        const int kind = kinds[size_t(y) * size_t(w) + size_t(x)];
        const bool edge = by % blocksPerTile == 0;  // the top row of blocks of a tile
        switch (kind) {
            case TileKind::Floor:
                return (x + y) % 2 == 0 ? p.floorA : p.floorB;
            case TileKind::Fast:
                return edge ? p.floorA : p.fast;
            case TileKind::Slow:
                return edge ? p.floorB : p.slow;
            default:
                return edge ? p.wallEdge : p.wall;
        }
    });
}

}  // namespace assetgen
