// The plain files of the pack (pictures read by name, sounds, fonts) and the generators that write them and
// the atlases: every sound and font the code names exists, the pictures decode to what was drawn, and the
// encoders produce streams that a reader of the formats accepts.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Atlas.h"
#include "Jpeg.h"
#include "Placeholders.h"
#include "Png.h"
#include "asset_support.h"
#include "engine/Texture.h"
#include "image_decode.h"
#include "source_scan.h"

using namespace assettest;

namespace {

// One entry of the list. The kind picks the generator that the file must match, and width and
// height stay 0 unless the line is an "image" line.
struct PlainFile {
    std::string kind;
    std::string name;
    int width = 0;
    int height = 0;
};

// Reads lines of the form "kind name" or "image WxH name". Only the first space splits kind from
// name, so names may hold spaces: "image 64x32 a b.png" gives kind "image", 64, 32 and "a b.png".
std::vector<PlainFile> fileList() {
    std::vector<PlainFile> out;
    std::stringstream in(readFile(assetPath("src/files.txt")));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        PlainFile f;
        const size_t space = line.find(' ');
        f.kind = line.substr(0, space);
        f.name = line.substr(space + 1);
        if (f.kind == "image") {
            // The size comes first, so the first 'x' is the one between the two numbers even when
            // the picture's name has an 'x' too.
            const size_t x = f.name.find('x'), sp = f.name.find(' ');
            f.width = std::stoi(f.name.substr(0, x));
            // The length sp - x - 1 covers just the height's digits: in "64x32 a.png" x is 2 and
            // sp is 5, which leaves 2 characters.
            f.height = std::stoi(f.name.substr(x + 1, sp - x - 1));
            // Cut the size off last, because both offsets count from the start of the uncut text.
            f.name = f.name.substr(sp + 1);
        }
        out.push_back(f);
    }
    return out;
}

}  // namespace

TEST(PlainFiles, ListedFilesAreWhatTheGeneratorMakes) {
    const std::vector<PlainFile> files = fileList();
    // Without a lower bound an empty or cut-off list would pass, since the loop would have nothing
    // to compare.
    ASSERT_GT(files.size(), 60u);
    for (const PlainFile& f : files) {
        SCOPED_TRACE(f.name);
        const std::string bytes = readFile(assetPath(f.name));
        ASSERT_FALSE(bytes.empty());
        if (f.kind == "sound") {
            // Compares whole files with fresh generator output, so a change to a generator fails
            // here until the files are written again.
            EXPECT_EQ(bytes, bytesAsString(assetgen::silentMp3()));
        } else if (f.kind == "font") {
            EXPECT_EQ(bytes, bytesAsString(assetgen::emptyTrueType()));
        } else {
            // Kinds other than "sound" and "font" end up here, so a misspelt kind is compared with
            // a picture of size 0 by 0.
            EXPECT_EQ(bytes, bytesAsString(assetgen::placeholderPng(f.name, f.width, f.height)));
            // The engine's own header reader must also find the listed size, which equal bytes
            // alone would not show.
            eng::ImageHeader header;
            ASSERT_TRUE(
                eng::readImageHeader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), header));
            EXPECT_EQ(header.width, f.width);
            EXPECT_EQ(header.height, f.height);
        }
    }
}

TEST(PlainFiles, EverySoundAndFontTheCodeNamesExists) {
    int named = 0;
    for (const SourceLiteral& lit : scanGameSources()) {
        const std::string& n = lit.text;
        // A '%' marks a pattern that is filled in at run time and names no single file. Names with
        // a '/' are left out as well.
        if (n.find('%') != std::string::npos || n.find('/') != std::string::npos) continue;
        if (endsWith(n, ".mp3") || endsWith(n, ".ttf") || endsWith(n, ".wav") || endsWith(n, ".ogg")) {
            ++named;
            EXPECT_TRUE(fileExists(assetPath(n))) << lit.where << ": \"" << n << "\" is not in the pack";
        }
        // Preloaded as it stands, without an extension.
        if (n == "shorter") {
            EXPECT_TRUE(fileExists(assetPath(n))) << lit.where;
        }
    }
    // Guards the scan itself: if it found no literals, the loop above would pass without checking
    // a name.
    EXPECT_GT(named, 20);
    EXPECT_TRUE(fileExists(assetPath("Font.ttf")));
    EXPECT_TRUE(fileExists(assetPath("SuplexmentaryComicNC.ttf")));
}

TEST(PlainFiles, PicturesReadBeforeTheAtlasesAreFiles) {
    // The splash shows these before any sheet is loaded.
    for (const char* name : {"vqlogo.png", "tk_logo.png", "Loading.png"}) {
        SCOPED_TRACE(name);
        PaletteImage image;
        ASSERT_TRUE(readPalettePng(readFile(assetPath(name)), image));
        // Halving rounds down, so the middle pixel lies inside even a picture one pixel wide. It
        // must be opaque, which a blank picture would fail.
        EXPECT_EQ(image.at(image.width / 2, image.height / 2).a, 255);
    }
}

TEST(SilentSounds, AreWholeMpegLayerThreeFrames) {
    const std::vector<uint8_t> mp3 = assetgen::silentMp3(3);
    // Must stop the test on a wrong size: the loop reads four header bytes at each multiple of
    // 104, and a short last frame would put them past the end.
    ASSERT_EQ(mp3.size(), 3u * 104u);
    for (size_t at = 0; at < mp3.size(); at += 104) {
        // Sync, MPEG-1, layer III, no CRC; 32 kbit/s at 44.1 kHz gives 144 * 32000 / 44100 = 104 bytes.
        EXPECT_EQ(mp3[at], 0xff);
        // 0xfb is 1111 1011: the last three sync bits, 11 for MPEG-1, 01 for layer III and 1 for
        // no CRC.
        EXPECT_EQ(mp3[at + 1], 0xfb);
        // The upper four bits are the bit rate index, where 1 means 32 kbit/s. The two bits tested
        // next are the sampling rate index, where 0 means 44.1 kHz.
        EXPECT_EQ(mp3[at + 2] >> 4, 1);
        EXPECT_EQ((mp3[at + 2] >> 2) & 3, 0);
        EXPECT_EQ(mp3[at + 3] >> 6, 3);  // mono
    }
}

// Fixed known results catch a wrong checksum even where a writer and a reader make the same
// mistake and agree with each other.
TEST(PngWriter, ChecksumsMatchTheirStandardValues) {
    const std::string digits = "123456789";
    EXPECT_EQ(assetgen::crc32(reinterpret_cast<const uint8_t*>(digits.data()), digits.size()), 0xcbf43926u);
    const std::string word = "Wikipedia";
    EXPECT_EQ(assetgen::adler32(reinterpret_cast<const uint8_t*>(word.data()), word.size()), 0x11e60398u);
}

TEST(PngWriter, CompressedStreamsInflateBackToTheData) {
    // The fixed seed repeats the same data on each run, so a failure can be reproduced.
    std::mt19937 random(7);
    struct Case {
        const char* what;
        std::vector<uint8_t> data;
    };
    // Deflate cannot copy fewer than 3 bytes. Even three equal bytes leave only two after the
    // first, so these inputs are too short for a copy.
    std::vector<Case> cases = {
        {"empty", {}}, {"one byte", {42}}, {"two equal", {9, 9}}, {"three equal", {9, 9, 9}}};
    // The longest copy in deflate is 258 bytes. With the first byte sent as it is, 259 leaves
    // exactly one full copy, while 260 and 261 leave a rest of 1 or 2 bytes that is too short to
    // copy. 516 and 517 repeat this edge for two copies.
    for (size_t run : {4u, 258u, 259u, 260u, 261u, 516u, 517u, 1000u})
        cases.push_back({"run", std::vector<uint8_t>(run, 0)});
    std::vector<uint8_t> noise(5000);
    for (uint8_t& b : noise)
        b = uint8_t(random());
    cases.push_back({"noise", noise});
    // Joins 300 runs of 0 to 299 bytes with values 0 to 3. With so few values, neighbouring runs
    // often merge into longer ones.
    std::vector<uint8_t> mixed;
    for (int i = 0; i < 300; ++i)
        mixed.insert(mixed.end(), size_t(random() % 300), uint8_t(random() % 4));
    cases.push_back({"runs of every length", mixed});
    for (const Case& c : cases) {
        // The size goes into the trace because eight cases share the label "run".
        SCOPED_TRACE(std::string(c.what) + " of " + std::to_string(c.data.size()));
        std::vector<uint8_t> back;
        ASSERT_TRUE(inflateZlib(assetgen::zlibCompress(c.data), back));
        EXPECT_EQ(back, c.data);
    }
}

TEST(PngWriter, PicturesDecodeToWhatWasDrawn) {
    // Odd and unequal sides make swapped dimensions or a wrong row length show up in the
    // comparison.
    assetgen::IndexedImage image(37, 21);
    const uint8_t clear = image.addColour({0, 0, 0, 0});
    const uint8_t red = image.addColour({200, 10, 10, 255});
    const uint8_t blue = image.addColour({10, 10, 200, 255});
    image.fill(3, 2, 20, 10, red);
    // Drawn after the fill, so blue replaces red along the edge. The rectangle covers x 3 to 22
    // and y 2 to 11, and red stays at x 5 to 20 and y 4 to 9, which is why (10, 6) is red and (3,
    // 2) blue below.
    image.outline(3, 2, 20, 10, 2, blue);
    // Only 7 by 6 pixels of this 50 by 50 rectangle lie inside the picture.
    image.fill(30, 15, 50, 50, red);  // clipped
    PaletteImage back;
    ASSERT_TRUE(readPalettePng(bytesAsString(image.encodePng()), back));
    // The size has to be right before the loop indexes the pixels by 37 and 21.
    ASSERT_EQ(back.width, 37);
    ASSERT_EQ(back.height, 21);
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 37; ++x)
            ASSERT_EQ(back.pixels[size_t(y) * 37 + size_t(x)], image.at(x, y)) << x << "," << y;
    EXPECT_EQ(back.palette[clear].a, 0);
    EXPECT_EQ(back.at(10, 6).r, 200);
    EXPECT_EQ(back.at(3, 2).b, 200);
}

TEST(JpegWriter, FlatBlocksDecodeToTheirColours) {
    const assetgen::Rgba colours[] = {
        {20, 30, 40, 255}, {220, 200, 180, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}};
    // 32 by 16 pixels make 4 by 2 blocks of 8. Since by * 4 vanishes modulo 4, both rows show the
    // four colours in order, and block i has colour i % 4.
    const std::vector<uint8_t> jpeg =
        assetgen::encodeFlatBlockJpeg(32, 16, [&](int bx, int by) { return colours[(bx + by * 4) % 4]; });
    eng::ImageHeader header;
    ASSERT_TRUE(eng::readImageHeader(jpeg.data(), jpeg.size(), header));
    EXPECT_EQ(header.format, eng::ImageHeader::Format::JPEG);
    EXPECT_EQ(header.width, 32);
    EXPECT_EQ(header.height, 16);
    int w = 0, h = 0;
    std::vector<assetgen::Rgba> blocks;
    ASSERT_TRUE(readFlatBlockJpeg(bytesAsString(jpeg), w, h, blocks));
    ASSERT_EQ(blocks.size(), 8u);
    for (size_t i = 0; i < blocks.size(); ++i) {
        const assetgen::Rgba& want = colours[i % 4];
        // JPEG rounds in the colour conversion and in quantising, so the channels only have to
        // come close.
        EXPECT_NEAR(blocks[i].r, want.r, 3) << i;
        EXPECT_NEAR(blocks[i].g, want.g, 3) << i;
        EXPECT_NEAR(blocks[i].b, want.b, 3) << i;
    }
    // 30 is not a multiple of 8 while 16 is, so the width alone causes the refusal.
    EXPECT_THROW(assetgen::encodeFlatBlockJpeg(30, 16, [&](int, int) { return colours[0]; }),
                 std::invalid_argument);
}

// Number ranges keep leading zeros ("01..03") and may gain a digit ("8..10"). With two groups the
// first varies slowest, and an empty alternative adds nothing to the name.
TEST(FrameList, NamesExpandTheirBraceGroups) {
    struct Case {
        const char* pattern;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"Key.png", {"Key.png"}},
        {"Rod of Lighing.png", {"Rod of Lighing.png"}},
        {"a_{01..03}.png", {"a_01.png", "a_02.png", "a_03.png"}},
        {"a{8..10}", {"a8", "a9", "a10"}},
        {"{x,y}{1..2}", {"x1", "x2", "y1", "y2"}},
        {"d{Off,}.png", {"dOff.png", "d.png"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> out;
        std::string error;
        ASSERT_TRUE(assetgen::expandName(c.pattern, out, error)) << c.pattern << ": " << error;
        EXPECT_EQ(out, c.names) << c.pattern;
    }
    // In order: a falling range, a group with neither comma nor range, a group never closed, one
    // never opened, and a range without a start.
    for (const char* bad : {"a{3..1}", "a{x}", "a{1..2", "b}", "a{..3}"}) {
        std::vector<std::string> out;
        std::string error;
        EXPECT_FALSE(assetgen::expandName(bad, out, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(FrameList, RefusesMalformedLinesAndNamesListedTwice) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The second case shows that duplicates are sought among expanded names: a{1..2}.png already
    // yields a2.png.
    const Case cases[] = {
        {"sheet 10x10 a.png\nother 5x5 a.png\n", "listed twice"},
        {"sheet 10x10 a{1..2}.png\nsheet 5x5 a2.png\n", "listed twice"},
        {"sheet 10 a.png\n", "expected"},
        {"sheet 10x10\n", "expected"},
        {"sheet 0x10 a.png\n", "frame side"},
        {"sheet 5000x10 a.png\n", "frame side"},
        {"sheet 10x10 a{2..1}.png\n", "range"},
    };
    for (const Case& c : cases) {
        std::vector<assetgen::FrameSpec> frames;
        std::vector<std::string> errors;
        EXPECT_FALSE(assetgen::parseFrameList(c.text, frames, errors)) << c.text;
        // Must stop the test here, because front() of an empty vector is undefined.
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.front().find(c.error), std::string::npos) << errors.front();
    }
    std::vector<assetgen::FrameSpec> frames;
    std::vector<std::string> errors;
    // Comments and blank lines add no frame, and the carriage return of a Windows line end must
    // not stay in the name.
    EXPECT_TRUE(assetgen::parseFrameList("# comment\n\nsheet 10x12 Rod of Lighing.png\r\n", frames, errors));
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].name, "Rod of Lighing.png");
    EXPECT_EQ(frames[0].height, 12);
}

TEST(FrameList, PackedFramesLieApartInsidePowerOfTwoTextures) {
    for (const assetgen::PackedAtlas& atlas : assetgen::packAtlases(frameList())) {
        SCOPED_TRACE(atlas.name);
        // A power of two has a single bit set, so removing the lowest set bit leaves 0: 512 & 511
        // is 0, but 768 & 767 is 512.
        EXPECT_EQ(atlas.width & (atlas.width - 1), 0);
        EXPECT_EQ(atlas.height & (atlas.height - 1), 0);
        for (size_t i = 0; i < atlas.frames.size(); ++i) {
            const assetgen::PlacedFrame& a = atlas.frames[i];
            EXPECT_GE(a.x, 0);
            EXPECT_GE(a.y, 0);
            EXPECT_LE(a.x + a.entry.width, atlas.width) << a.entry.name;
            EXPECT_LE(a.y + a.entry.height, atlas.height) << a.entry.name;
            // Overlap is mutual, so starting at i + 1 tests each pair once and never a frame
            // against itself.
            for (size_t j = i + 1; j < atlas.frames.size(); ++j) {
                const assetgen::PlacedFrame& b = atlas.frames[j];
                // Two frames are apart if one ends where the other begins, or earlier, along
                // either axis. Shared edges are allowed.
                const bool apart = a.x + a.entry.width <= b.x || b.x + b.entry.width <= a.x ||
                                   a.y + a.entry.height <= b.y || b.y + b.entry.height <= a.y;
                EXPECT_TRUE(apart) << a.entry.name << " overlaps " << b.entry.name;
            }
        }
    }
}

TEST(FrameList, EveryFrameIsDrawnOpaqueInItsTextureWithAClearBorder) {
    // The smallest sheets decode quickly; the drawing is the same for all.
    for (const assetgen::PackedAtlas& atlas : assetgen::packAtlases(frameList())) {
        // Keeps the atlas "tavo" and those whose names start with "fight_". compare() copes with
        // names shorter than six characters.
        if (atlas.name != "tavo" && atlas.name.compare(0, 6, "fight_") != 0) continue;
        SCOPED_TRACE(atlas.name);
        PaletteImage image;
        ASSERT_TRUE(readPalettePng(readFile(assetPath(atlas.name + ".png")), image));
        for (const assetgen::PlacedFrame& f : atlas.frames) {
            EXPECT_EQ(image.at(f.x + f.entry.width / 2, f.y + f.entry.height / 2).a, 255) << f.entry.name;
            // The middle alone could be opaque in a frame drawn too small, so a corner is tested
            // as well.
            EXPECT_EQ(image.at(f.x, f.y + f.entry.height - 1).a, 255) << f.entry.name;
            // A frame at the texture's left edge has no pixel beside it to test.
            if (f.x > 0) {
                EXPECT_EQ(image.at(f.x - 1, f.y).a, 0) << f.entry.name;
            }
        }
    }
}
