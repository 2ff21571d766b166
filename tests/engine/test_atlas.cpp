// Atlas loading into the sprite-frame cache, image header reading, and the removal and purge rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Plist.h"
#include "engine/Ref.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "leaf_helpers.h"

namespace {

// Hand-built byte strings go to the image header reader, literal text to the plist parsers, and
// the atlases of the fixture folder to the real frame and texture caches. The header and plist
// tests need no setup. The cache tests work on process-wide singletons, so their fixture resets
// these before and after each test and takes its pointers after the reset. Loading an atlas adds
// its frames by name and brings in their texture, which the frames then keep alive. Pointer
// equality, counts and purges show who owns what at each step.
const std::string kAtlasDir = std::string(TEST_FIXTURE_DIR) + "/atlas";

// ---- image headers -------------------------------------------------------------------------------------

std::string be32(uint32_t v) {
    // Most significant byte first, as PNG stores its numbers; each cast keeps the low 8 bits.
    // 0x80000000 gives 80 00 00 00. The braces build the string from four chars, so zero bytes
    // stay in it.
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}
std::string be16(uint32_t v) {
    // Only the low 16 bits are written, so 500 gives 01 f4.
    return {static_cast<char>(v >> 8), static_cast<char>(v)};
}

std::string pngHeader(uint32_t w, uint32_t h, uint32_t ihdrLength = 13) {
    // The signature takes 8 bytes, the length 4 and the chunk name 4, which puts the width at
    // bytes 16 to 19 and the height at 20 to 23. The explicit size 5 keeps the zero bytes of the
    // literal, which would otherwise end it early. The checksum is written as 0, so the accepted
    // cases also need a reader that does not verify it.
    return std::string("\x89PNG\r\n\x1a\n", 8) + be32(ihdrLength) + "IHDR" + be32(w) + be32(h) +
           std::string("\x08\x06\x00\x00\x00", 5) + be32(0);
}

std::string segment(uint8_t marker, const std::string& body) {
    // A JPEG segment length counts its own two bytes but not the marker, hence the + 2: the 9-byte
    // body from sof() is stored with length 11 and makes a 13-byte segment.
    return std::string("\xff", 1) + static_cast<char>(marker) + be16(static_cast<uint32_t>(body.size() + 2)) +
           body;
}
std::string sof(uint32_t w, uint32_t h) {
    // JPEG puts the height before the width, the reverse of the argument order here. Swapping them
    // would still give a valid header, but sizes such as 40 by 20 would come out turned.
    return std::string("\x08", 1) + be16(h) + be16(w) + std::string("\x01\x01\x11\x00", 4);
}
const std::string kSoi("\xff\xd8", 2);
// The length 14 is given because the body holds zero bytes; without it the string would stop after
// "JFIF".
const std::string kApp0 = segment(0xe0, std::string("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14));

bool header(const std::string& bytes, eng::ImageHeader& out) {
    // Passes the size along with the pointer, since these headers contain zero bytes and can't be
    // measured as C strings.
    return eng::readImageHeader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out);
}

TEST(ImageHeaderTest, ReadsSizesAndRefusesBadHeaders) {
    using F = eng::ImageHeader::Format;
    const std::string png = pngHeader(64, 48);
    const std::string jpeg = kSoi + kApp0 + segment(0xc0, sof(40, 20)) + "\xff\xd9";
    // Each bad row breaks one rule. The PNG cut at 23 bytes lacks the last byte of its height, and
    // the JPEG frame header cut at 8 bytes ends halfway through its width. A segment length of 1
    // is too small to cover the length field itself. The fill-byte row drops the segment's own ff
    // and puts three in front of the marker, which JPEG allows as padding.
    const struct {
        const char* name;
        std::string bytes;
        bool ok;
        F format;
        // Sizes are signed ints, so 0x7fffffff is the largest that fits and must be accepted,
        // while 0x80000000 would turn negative and must be refused.
        int w, h;
    } cases[] = {
        {"png", png, true, F::PNG, 64, 48},
        {"png large", pngHeader(0x7fffffff, 1), true, F::PNG, 0x7fffffff, 1},
        {"png cut in IHDR", png.substr(0, 23), false, F::PNG, 0, 0},
        {"png zero width", pngHeader(0, 48), false, F::PNG, 0, 0},
        {"png width over 2^31", pngHeader(0x80000000u, 4), false, F::PNG, 0, 0},
        {"png bad signature", "\x89PNX" + png.substr(4), false, F::PNG, 0, 0},
        {"png IHDR length", pngHeader(64, 48, 12), false, F::PNG, 0, 0},
        {"png first chunk not IHDR", png.substr(0, 12) + "IDAT" + png.substr(16), false, F::PNG, 0, 0},
        {"jpeg baseline", jpeg, true, F::JPEG, 40, 20},
        {"jpeg progressive", kSoi + segment(0xc2, sof(3, 5)), true, F::JPEG, 3, 5},
        {"jpeg fill bytes", kSoi + "\xff\xff\xff" + segment(0xc1, sof(7, 9)).substr(1), true, F::JPEG, 7, 9},
        {"jpeg tables before frame",
         kSoi + kApp0 + segment(0xdb, std::string(65, '\1')) + segment(0xc4, std::string(20, '\2')) +
             segment(0xc0, sof(16, 8)),
         true, F::JPEG, 16, 8},
        {"jpeg scan before frame", kSoi + segment(0xda, std::string(10, '\0')) + segment(0xc0, sof(1, 1)),
         false, F::JPEG, 0, 0},
        {"jpeg end before frame", kSoi + kApp0 + "\xff\xd9", false, F::JPEG, 0, 0},
        {"jpeg segment past end", kSoi + "\xff\xe0" + be16(500) + "JFIF", false, F::JPEG, 0, 0},
        {"jpeg segment length 1", kSoi + "\xff\xe0" + be16(1) + segment(0xc0, sof(2, 2)), false, F::JPEG, 0,
         0},
        {"jpeg cut in frame header", kSoi + segment(0xc0, sof(40, 20)).substr(0, 8), false, F::JPEG, 0, 0},
        {"jpeg short frame header", kSoi + segment(0xc0, std::string("\x08\x00", 2)), false, F::JPEG, 0, 0},
        {"jpeg zero height", kSoi + segment(0xc0, sof(40, 0)), false, F::JPEG, 0, 0},
        {"jpeg no marker after soi", kSoi + "garbage", false, F::JPEG, 0, 0},
        {"jpeg only soi", kSoi, false, F::JPEG, 0, 0},
        {"empty", "", false, F::PNG, 0, 0},
        {"text", "GIF89a not supported at all", false, F::PNG, 0, 0},
    };
    for (const auto& c : cases) {
        eng::ImageHeader h;
        EXPECT_EQ(header(c.bytes, h), c.ok) << c.name;
        // After a refusal only the return value counts; the format and sizes in those rows are
        // fillers and are not compared.
        if (!c.ok) continue;
        EXPECT_EQ(h.format, c.format) << c.name;
        EXPECT_EQ(h.width, c.w) << c.name;
        EXPECT_EQ(h.height, c.h) << c.name;
    }
    eng::ImageHeader h;
    // The length is not zero here, so the refusal has to come from the null pointer and not from
    // an empty input.
    EXPECT_FALSE(eng::readImageHeader(nullptr, 10, h));
}

// Every prefix of a valid header is refused without reading past its end (the sanitizer build checks that).
TEST(ImageHeaderTest, EveryTruncationIsRefused) {
    const std::string files[] = {pngHeader(10, 10), kSoi + kApp0 + segment(0xc0, sof(40, 20))};
    for (const std::string& full : files) {
        // The PNG is tried at lengths 0 to 23, since 24 bytes already hold both sizes. The JPEG is
        // 2 + 18 + 13 = 33 bytes long and is tried at lengths 0 to 29.
        const size_t needed = full[0] == '\x89' ? 24 : full.size() - 3;  // JPEG: up to the width field's end
        for (size_t n = 0; n < needed; ++n) {
            // The prefix is copied into a buffer of its own size. Passing a shorter length with
            // the full string would hide an overread, because the bytes after the cut would still
            // be valid memory.
            std::vector<uint8_t> exact(full.begin(), full.begin() + static_cast<long>(n));
            eng::ImageHeader h;
            EXPECT_FALSE(eng::readImageHeader(exact.data(), exact.size(), h)) << "length " << n;
        }
    }
}

// ---- plist strings -------------------------------------------------------------------------------------

TEST(PlistTest, ReadsBracedPointsAndRects) {
    eng::Vec2 p;
    eng::Rect r;
    EXPECT_TRUE(eng::parsePlistPoint("{ -1.5 , 2 }", p));
    // Exact comparison works because -1.5 and 2 have exact float values.
    EXPECT_EQ(p, eng::Vec2(-1.5f, 2.f));
    EXPECT_TRUE(eng::parsePlistRect("{{1,2},{3,4}}", r));
    EXPECT_EQ(r, eng::Rect(1, 2, 3, 4));
    // Covers a missing or extra brace, too few or too many numbers, letters, a rect given as a
    // point, no braces and an empty item. The parser must use up the whole string, or "{1,2}}"
    // would pass.
    for (const char* bad :
         {"", "{1,2", "{1,2}}", "{1}", "{1,2,3}", "{a,b}", "{{1,2},{3,4}}", "1,2", "{1,,2}"}) {
        EXPECT_FALSE(eng::parsePlistPoint(bad, p)) << bad;
    }
    // "{1,2}{3,4}" lacks the comma between the pairs. "nan" is listed because C's number parsing
    // accepts it, and a rect with such a value would make every later bounds comparison false.
    for (const char* bad : {"{1,2}", "{{1,2},{3}}", "{{1,2},{3,4}", "{{1,2}{3,4}}", "{{1,2},{3,nan}}"}) {
        EXPECT_FALSE(eng::parsePlistRect(bad, r)) << bad;
    }
}

TEST(PlistTest, ParsesValuesAndRefusesBrokenDocuments) {
    eng::PlistValue v;
    std::string error;
    ASSERT_TRUE(
        eng::parsePlist("<plist><dict><key>a</key><integer>-3</integer><key>b</key><real>2.5</real>"
                        "<key>c</key><array><true/><string>s</string></array></dict></plist>",
                        v, error))
        << error;
    ASSERT_TRUE(v.isDict());
    EXPECT_EQ(v.find("a")->integer, -3);
    double d = 0;
    // asNumber reports success through its result and writes the value to d, which starts at 0 so
    // that an untouched d fails the next check.
    EXPECT_TRUE(v.find("b")->asNumber(d));
    EXPECT_EQ(d, 2.5);
    EXPECT_TRUE(v.find("c")->array[0].boolean);
    EXPECT_EQ(v.find("c")->array[1].text, "s");
    EXPECT_EQ(v.find("zzz"), nullptr);

    const char* broken[] = {
        "",
        "<dict/>",
        "<plist></plist>",
        "<plist><dict><key>a</key></dict></plist>",
        "<plist><dict><key>a</key><integer>12x</integer></dict></plist>",
        "<plist><dict><key>a</key><real></real></dict></plist>",
        "<plist><dict><key>a</key><blob/></dict></plist>",
        "<plist><dict><key>a</key><string>x</string>",
    };
    for (const char* doc : broken) {
        // Cleared for each document, so that a message left by the one before can't satisfy the
        // check that this failure was explained.
        error.clear();
        EXPECT_FALSE(eng::parsePlist(doc, v, error)) << doc;
        EXPECT_FALSE(error.empty()) << doc;
    }
    // All 200 arrays are closed again, so the tags balance and the depth is what is being refused.
    // Without a limit, a recursive parser could run out of stack on such input.
    std::string deep = "<plist>";
    for (int i = 0; i < 200; ++i)
        deep += "<array>";
    for (int i = 0; i < 200; ++i)
        deep += "</array>";
    EXPECT_FALSE(eng::parsePlist(deep + "</plist>", v, error));
}

// ---- the sprite-frame cache ----------------------------------------------------------------------------

class AtlasTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Runs here as well as in TearDown, so that caches filled by other tests in the same
        // process don't change the counts.
        resetAll();
        eng::FileUtils::getInstance()->setSearchPaths({kAtlasDir});
        // Taken after the reset because resetting replaces the instance; a pointer fetched earlier
        // would refer to the old cache.
        cache = eng::SpriteFrameCache::getInstance();
        textures = eng::TextureCache::getInstance();
    }
    void TearDown() override { resetAll(); }
    static void resetAll() {
        // The pool goes first, so that frames it still holds are let go while the caches exist.
        // The frame cache follows, then the texture cache whose textures those frames use.
        eng::PoolManager::drain();
        eng::SpriteFrameCache::resetInstance();
        eng::TextureCache::resetInstance();
        eng::FileUtils::resetInstance();
    }

    eng::SpriteFrameCache* cache = nullptr;
    eng::TextureCache* textures = nullptr;
};

TEST_F(AtlasTest, LoadsFormat2FramesWithTheirTexture) {
    ASSERT_TRUE(cache->addSpriteFramesWithFile("sheet2.plist"));
    EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded("sheet2.plist"));
    EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded(kAtlasDir + "/sheet2.plist"));  // same file by full path
    EXPECT_EQ(cache->getSpriteFrameCount(), 3u);

    eng::SpriteFrame* hero = cache->getSpriteFrameByName("hero.png");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->getName(), "hero.png");
    EXPECT_EQ(hero->getRect(), eng::Rect(0, 0, 16, 24));
    EXPECT_FALSE(hero->isRotated());
    EXPECT_EQ(hero->getOffset(), eng::Vec2(1, -2));
    EXPECT_EQ(hero->getOriginalSize(), eng::Size(18, 28));
    EXPECT_EQ(hero->getTextureFilename(), kAtlasDir + "/sheet2.png");
    EXPECT_EQ(hero->getTexture()->getPixelsWide(), 64);
    EXPECT_EQ(hero->getTexture()->getPixelsHigh(), 48);

    eng::SpriteFrame* door = cache->getSpriteFrameByName("door.png");
    ASSERT_NE(door, nullptr);
    EXPECT_TRUE(door->isRotated());
    // Turned in the sheet, this frame covers 10 by 30 pixels, x 16 to 26. Read as unrotated it
    // would reach x = 46 and overlap gem.png, which starts at x = 32.
    EXPECT_EQ(door->getRect(), eng::Rect(16, 0, 30, 10));  // named unrotated
    EXPECT_EQ(door->getTexture(), hero->getTexture());
    EXPECT_EQ(cache->getSpriteFrameByName("gem.png")->getRect(), eng::Rect(32, 0, 32, 48));
    EXPECT_EQ(cache->getSpriteFrameByName("nothing.png"), nullptr);
    EXPECT_EQ(textures->getTextureCount(), 1u);
}

TEST_F(AtlasTest, LoadsFormat3WithAliasesAndAJpegTexture) {
    ASSERT_TRUE(cache->addSpriteFramesWithFile("sheet3.plist"));
    eng::SpriteFrame* red = cache->getSpriteFrameByName("key_red.png");
    ASSERT_NE(red, nullptr);
    // An alias gives the very same frame object, not a copy with equal values.
    EXPECT_EQ(cache->getSpriteFrameByName("key_alias.png"), red);
    EXPECT_EQ(red->getOffset(), eng::Vec2(-1.5f, 2));
    EXPECT_EQ(red->getOriginalSize(), eng::Size(12, 22));
    EXPECT_EQ(red->getTexture()->getPixelsWide(), 40);
    EXPECT_EQ(red->getTexture()->getPixelsHigh(), 20);
    eng::SpriteFrame* blue = cache->getSpriteFrameByName("key_blue.png");
    ASSERT_NE(blue, nullptr);
    EXPECT_TRUE(blue->isRotated());
    // Turned, this frame is 30 wide and 20 high, so it ends at x = 10 + 30 = 40 and y = 20,
    // exactly the edges of the 40 by 20 texture. A bounds check that did not swap width and height
    // would see a height of 30 and refuse the atlas.
    EXPECT_EQ(blue->getRect(), eng::Rect(10, 0, 20, 30));
}

TEST_F(AtlasTest, Format0UsesNumbersAndTheAtlasNameForTheTexture) {
    ASSERT_TRUE(cache->addSpriteFramesWithFile("plain.plist"));
    eng::SpriteFrame* tile = cache->getSpriteFrameByName("tile.png");
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->getRect(), eng::Rect(4, 8, 12, 10));
    EXPECT_EQ(tile->getOffset(), eng::Vec2(0.5f, -1));
    EXPECT_EQ(tile->getOriginalSize(), eng::Size(14, 12));
    EXPECT_EQ(tile->getTextureFilename(), kAtlasDir + "/plain.png");
}

TEST_F(AtlasTest, AGivenTextureOverridesTheMetadata) {
    // plain.png is 64 by 48, the same size as sheet2.png, so the frames still pass the bounds
    // check; gem.png needs the full 32 + 32 = 64 by 48.
    ASSERT_TRUE(cache->addSpriteFramesWithFile("sheet2.plist", "plain.png"));
    EXPECT_EQ(cache->getSpriteFrameByName("hero.png")->getTextureFilename(), kAtlasDir + "/plain.png");
}

TEST_F(AtlasTest, MalformedAtlasesLoadNothingAndSayWhy) {
    const struct {
        const char* file;
        const char* why;  // part of the log line
    } cases[] = {
        {"not_xml.plist", "not a property list"},
        {"binary.plist", "not a property list"},
        {"dict_without_key.plist", "not a property list"},
        {"bad_rect.plist", "bad \"frame\""},
        {"bad_rotated.plist", "bad \"rotated\""},
        {"missing_rect.plist", "missing \"frame\""},
        {"outside_texture.plist", "outside its texture"},
        {"outside_rotated.plist", "outside its texture"},
        {"frames_not_dict.plist", "no \"frames\" dict"},
        {"unknown_format.plist", "unsupported format 9"},
        {"missing_texture.plist", "nowhere.png not found"},
        {"broken_texture.plist", "broken.png cannot be read"},
        {"no_such_atlas.plist", "atlas not found"},
    };
    for (const auto& c : cases) {
        // A new capture for each row, so a log line from an earlier atlas can't count for this
        // one.
        leaftest::LogCapture capture;
        EXPECT_FALSE(cache->addSpriteFramesWithFile(c.file)) << c.file;
        EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded(c.file)) << c.file;
        // The cache is not reset between rows, so 0 shows that neither this atlas nor an earlier
        // one left part of its frames behind.
        EXPECT_EQ(cache->getSpriteFrameCount(), 0u) << c.file;
        EXPECT_EQ(cache->getSpriteFrameByName("good.png"), nullptr) << c.file;
        EXPECT_TRUE(capture.contains(c.file)) << c.file;
        EXPECT_TRUE(capture.contains(c.why))
            << c.file << ": " << (capture.lines().empty() ? "" : capture.lines().back());
    }
}

TEST_F(AtlasTest, LoadingTwiceKeepsTheSameFrames) {
    ASSERT_TRUE(cache->addSpriteFramesWithFile("sheet2.plist"));
    eng::SpriteFrame* hero = cache->getSpriteFrameByName("hero.png");
    ASSERT_TRUE(cache->addSpriteFramesWithFile("sheet2.plist"));
    // Compares pointers: a second load that built equal new frames would fail here, and would
    // split users of the old frames from the cache.
    EXPECT_EQ(cache->getSpriteFrameByName("hero.png"), hero);
    EXPECT_EQ(cache->getSpriteFrameCount(), 3u);
}

TEST_F(AtlasTest, AnExistingFrameNameKeepsItsFrameAndItsOwner) {
    eng::SpriteFrame* mine = eng::SpriteFrame::create("plain.png", eng::Rect(0, 0, 2, 2));
    ASSERT_NE(mine, nullptr);
    cache->addSpriteFrame(mine, "hero.png");
    ASSERT_TRUE(cache->addSpriteFramesWithFile("sheet2.plist"));
    EXPECT_EQ(cache->getSpriteFrameByName("hero.png"), mine);
    // The atlas added only door.png and gem.png, since hero.png was taken. Removing it therefore
    // takes two of the three frames and leaves the one added by hand.
    cache->removeSpriteFramesFromFile("sheet2.plist");
    EXPECT_EQ(cache->getSpriteFrameByName("hero.png"), mine);  // not the atlas's to remove
    EXPECT_EQ(cache->getSpriteFrameCount(), 1u);
}

TEST_F(AtlasTest, RemovalByNameAndByAtlas) {
    ASSERT_TRUE(cache->addSpriteFramesWithFile("sheet2.plist"));
    ASSERT_TRUE(cache->addSpriteFramesWithFile("sheet3.plist"));
    // The RefPtr keeps this frame alive after the cache drops it, which the checks below rely on.
    eng::RefPtr<eng::SpriteFrame> held = cache->getSpriteFrameByName("door.png");

    cache->removeSpriteFrameByName("door.png");
    // Removing an unknown name is allowed and changes nothing.
    cache->removeSpriteFrameByName("not_there.png");
    EXPECT_EQ(cache->getSpriteFrameByName("door.png"), nullptr);
    EXPECT_EQ(held->getRect(), eng::Rect(16, 0, 30, 10));  // the holder's frame lives on
    EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded("sheet2.plist"));

    cache->removeSpriteFramesFromFile("sheet2.plist");
    EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded("sheet2.plist"));
    EXPECT_EQ(cache->getSpriteFrameByName("hero.png"), nullptr);
    EXPECT_NE(cache->getSpriteFrameByName("key_red.png"), nullptr);  // other atlases untouched
    EXPECT_EQ(cache->getSpriteFrameCount(), 3u);

    ASSERT_TRUE(cache->addSpriteFramesWithFile("sheet2.plist"));  // and it can be loaded again
    EXPECT_NE(cache->getSpriteFrameByName("door.png"), nullptr);
    // The old frame is still held, so its memory can't be reused and a different address proves
    // that the reload made a new frame.
    EXPECT_NE(cache->getSpriteFrameByName("door.png"), held.get());
}

TEST_F(AtlasTest, RemovingAnAtlasLastFrameUnloadsIt) {
    ASSERT_TRUE(cache->addSpriteFramesWithFile("plain.plist"));
    // tile.png is the atlas's only frame. If the atlas still counted as loaded without it, the
    // next load could be skipped as a repeat and the frame would never come back.
    cache->removeSpriteFrameByName("tile.png");
    EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded("plain.plist"));
    ASSERT_TRUE(cache->addSpriteFramesWithFile("plain.plist"));
    EXPECT_NE(cache->getSpriteFrameByName("tile.png"), nullptr);
}

TEST_F(AtlasTest, PurgeRemovesOnlyUnheldFramesNotFromAnAtlas) {
    ASSERT_TRUE(cache->addSpriteFramesWithFile("sheet2.plist"));
    cache->addSpriteFrame(eng::SpriteFrame::create("plain.png", eng::Rect(0, 0, 4, 4)), "loose.png");
    eng::RefPtr<eng::SpriteFrame> held = eng::SpriteFrame::create("plain.png", eng::Rect(4, 4, 4, 4));
    cache->addSpriteFrame(held.get(), "held.png");
    // A newly created frame is also referenced by the pool until it drains. Without this step
    // loose.png would still look used and survive the purge.
    eng::PoolManager::drain();

    cache->removeUnusedSpriteFrames();
    EXPECT_EQ(cache->getSpriteFrameByName("loose.png"), nullptr);
    EXPECT_EQ(cache->getSpriteFrameByName("held.png"), held.get());
    EXPECT_NE(cache->getSpriteFrameByName("hero.png"), nullptr);  // unused, but from an atlas
    // Three frames from the atlas plus held.png.
    EXPECT_EQ(cache->getSpriteFrameCount(), 4u);

    // Drops the last reference outside the cache, so the next purge may take the frame and the
    // count falls from 4 to 3.
    held.reset();
    cache->removeUnusedSpriteFrames();
    EXPECT_EQ(cache->getSpriteFrameByName("held.png"), nullptr);
    EXPECT_EQ(cache->getSpriteFrameCount(), 3u);
}

TEST_F(AtlasTest, TexturePurgeSparesTexturesThatFramesUse) {
    ASSERT_TRUE(cache->addSpriteFramesWithFile("sheet2.plist"));
    // A plain pointer holds no reference, so it is the frames and not this test that keep the
    // texture through the purge.
    eng::Texture* sheet = textures->getTextureForKey("sheet2.png");
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(textures->addImage("sheet3.jpg"), nullptr);  // nothing uses this one
    EXPECT_EQ(textures->getTextureCount(), 2u);

    textures->removeUnusedTextures();
    EXPECT_EQ(textures->getTextureCount(), 1u);
    EXPECT_EQ(textures->getTextureForKey("sheet2.png"), sheet);
    // Looking up a key does not load the file, so null shows that the texture has left the cache.
    EXPECT_EQ(textures->getTextureForKey("sheet3.jpg"), nullptr);

    // The frames must go before the texture purge, since each one still holds the sheet.
    cache->removeSpriteFramesFromFile("sheet2.plist");
    textures->removeUnusedTextures();
    EXPECT_EQ(textures->getTextureCount(), 0u);
}

TEST_F(AtlasTest, TextureCacheLoadsOnceAndRefusesBadImages) {
    eng::Texture* a = textures->addImage("plain.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(textures->addImage(kAtlasDir + "/plain.png"), a);  // one texture per file
    EXPECT_EQ(a->getContentSize(), eng::Size(64, 48));

    leaftest::LogCapture capture;
    EXPECT_EQ(textures->addImage("broken.png"), nullptr);
    // This file exists but is not an image, so it fails at the header, unlike absent.png, which is
    // not found at all.
    EXPECT_EQ(textures->addImage("sheet2.plist"), nullptr);
    EXPECT_EQ(textures->addImage("absent.png"), nullptr);
    EXPECT_EQ(eng::SpriteFrame::create("absent.png", eng::Rect(0, 0, 1, 1)), nullptr);
    EXPECT_TRUE(capture.contains("broken.png"));
    EXPECT_TRUE(capture.contains("sheet2.plist"));
    EXPECT_TRUE(capture.contains("absent.png"));
    // Failed loads leave no entry behind; the one texture is plain.png.
    EXPECT_EQ(textures->getTextureCount(), 1u);
}

TEST_F(AtlasTest, ResettingTheCachesLeavesHeldObjectsValid) {
    ASSERT_TRUE(cache->addSpriteFramesWithFile("sheet2.plist"));
    eng::RefPtr<eng::SpriteFrame> held = cache->getSpriteFrameByName("gem.png");
    eng::SpriteFrameCache::resetInstance();
    eng::TextureCache::resetInstance();
    // The frame owns a reference to its texture, so both outlive the caches that made them.
    EXPECT_EQ(held->getTexture()->getPixelsWide(), 64);
    // Asks for the instance again, because the fixture's cache pointer refers to the one just
    // reset.
    EXPECT_EQ(eng::SpriteFrameCache::getInstance()->getSpriteFrameByName("gem.png"), nullptr);
}

}  // namespace
