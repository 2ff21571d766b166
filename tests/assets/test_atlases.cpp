// The atlases of the sample pack: they load with the engine's sprite-frame cache, hold the frames of the
// frame list at their sizes, are what the generator makes from the list, and hold every frame name the
// game's code asks for (found by scanning its sources, so new code is checked as it lands).
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "Atlas.h"
#include "asset_support.h"
#include "engine/FileUtils.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "source_scan.h"
#include "tests/support/EngineFixture.h"

using namespace assettest;

namespace {

// Checks the sample pack from three sides: against the frame list, against the generator's output
// and against the names found in the game's sources. The fixture points the engine at the pack,
// and atlasOfFrame turns the list into the lookup that the name checks share. Literals from
// scanGameSources are sorted by the call they go to and by whether they are whole names, with the
// helper functions below making that choice, and names the scan cannot see whole are listed by
// hand as patterns. The last test runs the scanner on a small made-up source, without engine or
// pack, because the other checks can be no better than the scan.
class AtlasPack : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Set after the base class's own set-up, so that this folder is the search path in force
        // when a test starts.
        eng::FileUtils::getInstance()->setSearchPaths({ASSET_DIR});
    }
    // Maps each frame name to its atlas. If the list held a name twice, the later line would win
    // here; the frame count in the first test is what shows such a clash.
    std::map<std::string, std::string> atlasOfFrame() {
        std::map<std::string, std::string> out;
        for (const assetgen::FrameSpec& f : frameList())
            out[f.name] = f.atlas;
        return out;
    }
};

// A name the code builds with printf conversions, as a pattern over file and frame names.
std::regex formatPattern(const std::string& format) {
    // Turns %d and %s, with or without a width, into patterns and keeps the rest literal:
    // "Level_Button%02d.png" becomes "Level_Button[0-9]+\.png". The width is not enforced, so one
    // digit matches as well as two.
    std::string re;
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c == '%' && i + 1 < format.size()) {
            size_t j = i + 1;
            while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j])))
                ++j;
            if (j < format.size() && (format[j] == 'd' || format[j] == 's')) {
                re += format[j] == 'd' ? "[0-9]+" : ".*";
                // Leaves i on the conversion letter; the loop's own step then passes it.
                i = j;
                continue;
            }
        }
        // Without the backslash the dot of ".png" would match any character.
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) re += '\\';
        re += c;
    }
    return std::regex(re);
}

// Decides by the function's own name, in lower case, so that new helpers are covered without a
// list to keep up. "addSpriteFramesWithFile" contains "frame" but is turned down for its "file".
bool isFrameLookup(const std::string& callee) {
    // createWithSpriteFrameName, setSpriteFrame, getSpriteFrameByName, addSpriteFrameWithName and the
    // game's own helpers around them ("frameSpriteOrEmpty"); the atlas loaders take files instead.
    std::string lower;
    for (char c : calleeTail(callee))
        lower += char(std::tolower(static_cast<unsigned char>(c)));
    // Cuts off the class part, so that a call such as SpriteFrameCache::getInstance does not count
    // as a lookup because of its class name.
    const std::string last = lower.substr(lower.rfind(':') == std::string::npos ? 0 : lower.rfind(':') + 1);
    return last.find("frame") != std::string::npos && last.find("file") == std::string::npos;
}

// Here the class stays in the comparison, since "create" alone would match far too many calls.
bool isPlainImageLoad(const std::string& callee) {
    const std::string tail = calleeTail(callee);
    return endsWith(tail, "Sprite::create") || endsWith(tail, "MenuItemImage::create") ||
           endsWith(tail, "addImage");
}

}  // namespace

TEST_F(AtlasPack, EveryAtlasLoadsWithTheEngineAndHoldsItsFramesAtTheirSizes) {
    const std::vector<assetgen::FrameSpec> frames = frameList();
    // A list that came out empty would let the loops below pass without checking anything.
    ASSERT_GT(frames.size(), 400u);
    // A set, so that each sheet is loaded once however many frames it has.
    std::set<std::string> atlases;
    for (const assetgen::FrameSpec& f : frames)
        atlases.insert(f.atlas);
    eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
    for (const std::string& atlas : atlases) {
        SCOPED_TRACE(atlas);
        ASSERT_TRUE(cache->addSpriteFramesWithFile(atlas + ".plist")) << logLines().back();
    }
    // Two frames of the same name share one place in the cache, so a clash makes the count fall
    // short of the list.
    EXPECT_EQ(cache->getSpriteFrameCount(), frames.size())
        << "a name is in two atlases or a frame did not load";
    for (const assetgen::FrameSpec& f : frames) {
        SCOPED_TRACE(f.name);
        eng::SpriteFrame* frame = cache->getSpriteFrameByName(f.name);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->getOriginalSize().width, float(f.width));
        EXPECT_EQ(frame->getOriginalSize().height, float(f.height));
        // The slash makes the whole file name count: a sheet "fight_reaper.png" would not pass for
        // an atlas called "reaper".
        EXPECT_TRUE(endsWith(frame->getTextureFilename(), "/" + f.atlas + ".png"))
            << frame->getTextureFilename();
        EXPECT_FALSE(frame->isRotated());
    }
    // A load can succeed and still leave a message, so any line logged up to here fails the test.
    for (const std::string& line : logLines())
        ADD_FAILURE() << "engine log: " << line;
}

TEST_F(AtlasPack, CommittedAtlasesAreWhatTheGeneratorMakesFromTheList) {
    // Packs the list afresh and compares the files byte for byte, so an edit to the list without a
    // rebuild fails here, and so does a change in the generator's output.
    for (const assetgen::PackedAtlas& atlas : assetgen::packAtlases(frameList())) {
        SCOPED_TRACE(atlas.name);
        EXPECT_EQ(readFile(assetPath(atlas.name + ".plist")), assetgen::atlasPlist(atlas))
            << "rebuild the pack: cmake --build <dir> --target asset_pack";
        const std::string png = readFile(assetPath(atlas.name + ".png"));
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print both binary files on a
        // mismatch.
        EXPECT_TRUE(png == bytesAsString(assetgen::atlasTexture(atlas)))
            << "the texture differs from the generator's";
        eng::ImageHeader header;
        // The engine's own header reader has to agree with the packed size. It is an assertion
        // because the header's fields mean nothing after a failed read.
        ASSERT_TRUE(eng::readImageHeader(reinterpret_cast<const uint8_t*>(png.data()), png.size(), header));
        EXPECT_EQ(header.width, atlas.width);
        EXPECT_EQ(header.height, atlas.height);
    }
}

TEST_F(AtlasPack, EveryPictureNameTheCodeAsksForIsAFrameOrAFile) {
    const std::map<std::string, std::string> frames = atlasOfFrame();
    auto isFrame = [&](const std::string& n) { return frames.count(n) != 0; };
    auto isFile = [&](const std::string& n) { return fileExists(assetPath(n)); };
    int pictures = 0;
    for (const SourceLiteral& lit : scanGameSources()) {
        const std::string& name = lit.text;
        const std::string tail = calleeTail(lit.callee);
        // These calls come first because their names are mostly prefixes without ".png", which the
        // filter further down would drop. An empty string is let through as naming no frame.
        if (tail == "LoadAnim" || tail == "LoadHitAnim") {
            // A prefix of numbered frames, or the frame itself.
            if (name.empty() || endsWith(name, ".png")) {
                EXPECT_TRUE(name.empty() || isFrame(name)) << lit.where << ": no frame \"" << name << "\"";
                continue;
            }
            bool some = false;
            for (const auto& f : frames) {
                const std::string& n = f.first;
                if (n.compare(0, name.size(), name) != 0) continue;
                const std::string rest = n.substr(name.size());
                // A digit must follow directly: "Bug_Walk_" fits "Bug_Walk_00.png", but "Walk_"
                // does not fit "Walk_Right_01.png", where an R comes next.
                some = some || rest == ".png" ||
                       (!rest.empty() && std::isdigit(static_cast<unsigned char>(rest[0])));
            }
            EXPECT_TRUE(some) << lit.where << ": no frame is numbered after the prefix \"" << name << "\"";
            continue;
        }
        const bool picture = endsWith(name, ".png");
        const bool joined = lit.joinedBefore || lit.joinedAfter;
        // Keeps ".png" names wherever they stand, and other names if a frame lookup receives them.
        // What gets past this line is not empty, which the look at name[0] below needs.
        if (!picture && !(isFrameLookup(lit.callee) && !name.empty())) continue;
        // Adds 1 for a ".png" literal and 0 for a name kept only because of its call.
        pictures += picture;
        // Formats are tried before the other kinds, since a text with a conversion in it can never
        // equal a frame name.
        if (name.find('%') != std::string::npos) {
            const std::regex pattern = formatPattern(name);
            bool some = false;
            for (const auto& f : frames)
                some = some || std::regex_match(f.first, pattern);
            EXPECT_TRUE(some) << lit.where << ": no frame fits the name format \"" << name << "\"";
        } else if (joined || name[0] == '.' || name[0] == '_') {
            // A part of a name built up with '+': the end of some name, or a piece of one.
            const bool suffix = lit.joinedBefore && !lit.joinedAfter;
            // With std::string("Door_") + side + "Off.png" the last piece must end some frame
            // name, while "Door_" may stand anywhere in one. A piece that starts with a dot or
            // underscore but has no '+' beside it is also searched for anywhere.
            bool some = false;
            for (const auto& f : frames)
                some = some || (suffix ? endsWith(f.first, name) : f.first.find(name) != std::string::npos);
            EXPECT_TRUE(some) << lit.where << ": no frame name " << (suffix ? "ends with" : "holds") << " \""
                              << name << "\"";
        } else if (isFrameLookup(lit.callee)) {
            // A frame lookup is not satisfied by a loose file of that name, nor is a plain image
            // load in the next branch satisfied by a frame.
            EXPECT_TRUE(isFrame(name)) << lit.where << ": " << lit.callee << " asks for a frame \"" << name
                                       << "\" that no atlas holds";
        } else if (isPlainImageLoad(lit.callee)) {
            EXPECT_TRUE(isFile(name)) << lit.where << ": " << lit.callee << " reads a picture file \"" << name
                                      << "\" that the pack lacks";
        } else {
            // Held in a table: either kind will do.
            EXPECT_TRUE(isFrame(name) || isFile(name))
                << lit.where << ": \"" << name << "\" is neither a frame nor a file";
        }
    }
    // The scan sees the code at all: the popups alone name a dozen pictures.
    EXPECT_GT(pictures, 10);
}

TEST_F(AtlasPack, EveryAtlasTheCodeLoadsIsThere) {
    for (const SourceLiteral& lit : scanGameSources()) {
        // A name with a conversion in it is no complete file name and cannot be loaded as it
        // stands.
        if (!endsWith(lit.text, ".plist") || lit.text.find('%') != std::string::npos) continue;
        // Loads through the engine, so the name is resolved by the search path as well as checked
        // for being there. One failure does not stop the loop, and each bad name is reported with
        // its place.
        EXPECT_TRUE(eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(lit.text))
            << lit.where << ": atlas \"" << lit.text << "\"";
    }
}

// Names the code forms at run time from a prefix and a number or word, by the rules of the animations, the
// map, the story comics and the fight.
TEST_F(AtlasPack, FramesTheCodeFormsAtRunTimeAreInTheRightAtlas) {
    // One family of names and the sheet it must be in. The pattern is in the brace notation of
    // assetgen::expandName, where an empty alternative, as in {Off,}, stands for the name without
    // that part.
    struct Group {
        const char* pattern;
        const char* atlas;  // "" for any of the sheets the splash loads
    };
    const Group groups[] = {
        {"Walk_{Retro,RightRetro,Right,RightFront,Front,LeftFront,Left,LeftRetro}_{01..08}.png", ""},
        {"Tavo_Idle_{00..07}.png", ""},
        {"S_Crush_{00..05}.png", ""},
        {"Death_Right{01..10}.png", ""},
        {"Eyes_Frame{1..2}.png", ""},
        {"Skate_{Retro,RightRetro,Right,RightFront,Front,FrontLeft,Left,LeftRetro}{01..02}.png", ""},
        {"Bug_Walk_{00..31}.png", ""},
        {"Zombie_Walk_{00..31}.png", ""},
        {"Skeleton_Walk_{00..15}.png", ""},
        {"Ghost_Walk_{Down,DownRight,Right,FrontRight,Front,FrontLeft,Left,DownLeft}{01..04}.png", ""},
        {"{Load,Stunned}_{01..04}.png", ""},
        {"{Jump_Up,Jump_Down,NoHit,Fly_Shadow}.png", ""},
        {"EnemyHit_Frame_{00..01}.png", ""},
        {"TrailOfFire_Frame{01..04}.png", ""},
        {"{trap,trap2,trap3}.png", ""},
        {"Arrow_{Up,Down,Left,Right}{_Off,_On,}.png", ""},
        {"{Green,Blue,Yellow,Red}Door_Close_{Back,Right,Left,Front}{Off,}.png", ""},
        {"Door_Hungry_{Back,Left,Right,Front}.png", ""},
        {"world{1..5}.png", ""},
        {"Level_Button{01..10}.png", ""},
        {"Boss_{Murrvex,Klanghelm,Solviane,Quorrith}{,_Grey}.png", ""},
        {"help{00..15}.png", ""},
        {"Button_PLAY_f{01..05}.png", ""},
        {"Stripe_Diamonds_{1..6}.png", ""},
        {"tavo_{idle,attack1,attack2,hit,win,lost}.png", ""},
        {"background_{attack1,attack2,hit,win,lost}.png", ""},
        {"seq_00_{00..03}.png", "sequence"},
        {"seq_{01,03,05,07,09}_00.png", "sequence"},
        {"seq_{02,04,06,08,10}_{00..02}.png", "sequence"},
        {"reaper_{idle,attack1,attack2,hit,win,lost}.png", "fight_reaper"},
        {"icon_reaper.png", "fight_reaper"},
        {"murrvex_{idle,attack1,attack2,hit,win,lost}.png", "fight_murrvex"},
        {"icon_murrvex.png", "fight_murrvex"},
        {"klanghelm_{idle,attack1,attack2,hit,win,lost}.png", "fight_klanghelm"},
        {"icon_klanghelm.png", "fight_klanghelm"},
        {"solviane_{idle,attack1,attack2,hit,win,lost}.png", "fight_solviane"},
        {"icon_solviane.png", "fight_solviane"},
        {"quorrith_{idle,attack1,attack2,hit,win,lost}.png", "fight_quorrith"},
        {"icon_quorrith.png", "fight_quorrith"},
    };
    // Kept by hand: if the splash loads other sheets, this set has to follow, or frames will be
    // accepted or refused wrongly.
    const std::set<std::string> splashSheets = {"dungeon0", "dungeon1", "dungeon2", "tavo"};
    const std::map<std::string, std::string> frames = atlasOfFrame();
    for (const Group& g : groups) {
        SCOPED_TRACE(g.pattern);
        std::vector<std::string> names;
        std::string error;
        // A pattern that cannot be expanded ends the test with the expander's message, as there
        // would be no names to look up.
        ASSERT_TRUE(assetgen::expandName(g.pattern, names, error)) << error;
        for (const std::string& n : names) {
            auto it = frames.find(n);
            if (it == frames.end()) {
                // Reports the name and goes on, so that one run lists all that are missing; the
                // iterator must not be read in this case.
                ADD_FAILURE() << "no frame \"" << n << "\"";
                continue;
            }
            // Tests the first character, which is the terminating zero for an empty atlas name.
            if (*g.atlas) {
                EXPECT_EQ(it->second, g.atlas) << n;
            } else {
                EXPECT_TRUE(splashSheets.count(it->second))
                    << n << " lies in " << it->second << ", which the splash does not load";
            }
        }
    }
}

// The scan itself: which call a literal goes to, and whether it is a piece of a name built with '+'.
TEST(SourceScan, FindsEachLiteralWithItsCall) {
    // Each line sets one trap. The quote in the character literal would open a string and swallow
    // the code after it if it were not skipped, and the call in the last statement runs over two
    // lines to test both the argument count and the line count.
    const std::string code =
        "// \"Commented.png\" is no literal\n"
        "/* nor \"Block.png\" */ char q = '\"';\n"
        "auto s = eng::Sprite::createWithSpriteFrameName(\"Key.png\");\n"
        "auto r = R\"(raw \"Raw.png\" text)\";\n"
        "view->setSpriteFrame(std::string(\"Door_\") + side + \"Off.png\");\n"
        "const Row rows[] = {{\"Walk_Retro_\", 1, 8}, {\"Tavo_Idle_\", 0, 0}};\n"
        "LoadAnim(\"Bug_Walk_\", -1, 0.3f, false,\n  0, 4, 0, \"\", true);\n";
    const std::vector<SourceLiteral> lits = scanSource(code, "t.cpp");
    std::vector<std::string> texts;
    for (const SourceLiteral& l : lits)
        texts.push_back(l.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Key.png", "Door_", "Off.png", "Walk_Retro_", "Tavo_Idle_",
                                               "Bug_Walk_", ""}));
    // The comparison above lets the test go on after a failure, so the size is asserted before the
    // list is indexed.
    ASSERT_EQ(lits.size(), 7u);
    EXPECT_EQ(lits[0].callee, "eng::Sprite::createWithSpriteFrameName");
    EXPECT_EQ(lits[0].where, "t.cpp:3");
    EXPECT_EQ(lits[1].callee, "std::string");
    // The '+' stands behind the closing parenthesis of std::string(...), which the scanner has to
    // look past.
    EXPECT_TRUE(lits[1].joinedAfter);
    // The scanner writes "->" as a dot, and once the inner std::string call has closed, the
    // literal belongs to the outer one.
    EXPECT_EQ(lits[2].callee, "view.setSpriteFrame");
    EXPECT_TRUE(lits[2].joinedBefore);
    EXPECT_FALSE(lits[2].joinedAfter);
    // A table in braces has no open parenthesis around it, so there is no call to name.
    EXPECT_EQ(lits[3].callee, "");
    EXPECT_EQ(lits[5].callee, "LoadAnim");
    EXPECT_EQ(lits[5].argument, 0);
    // Counted from 0 across the line break: the prefix is argument 0, and six numbers and flags
    // stand between it and the empty string.
    EXPECT_EQ(lits[6].argument, 7);
    EXPECT_EQ(lits[6].where, "t.cpp:8");
}
