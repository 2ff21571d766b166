// Whole runs of the player: a touch script plays a fixture level through to the end, and the built-in
// player's runs repeat themselves exactly for a seed, also when replayed from their own record.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "LevelText.h"
#include "engine/FileUtils.h"
#include "player/PlayerLoop.h"
#include "services/LocalizedString.h"
#include "services/Utils.h"
#include "tests/player/player_support.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TinyJpeg.h"
#include "world/LevelFile.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class PlayerRun : public playertest::PlayerFixture {
  protected:
    // Writes a fixture level (text form) into the test's directory as level file and level picture.
    void writeLevel(const std::string& fixture, const std::string& name, int width, int height) {
        LevelFile level;
        std::vector<std::string> errors;
        ASSERT_TRUE(
            leveltool::parseText(readFile(std::string(TEST_FIXTURE_DIR) + "/" + fixture), level, errors))
            << (errors.empty() ? "" : errors.front());
        write(name + ".qmproj", leveltool::writeBinary(level));
        write(name + ".jpg", tinyJpeg(width, height));
    }
    // The files written here come first, the sample assets (whose atlases give the objects their sizes)
    // after them.
    void searchHereFirst() {
        std::vector<std::string> paths{tempDir()};
        for (const std::string& path : eng::FileUtils::defaultSearchPaths())
            paths.push_back(path);
        eng::FileUtils::getInstance()->setSearchPaths(paths);
    }
    // The built-in player plays the fixture level as `level` (one try, with `seed`): whether it won.
    void expectWonAtTheFirstTry(const std::string& fixture, const char* level, const char* seed) {
        writeLevel(fixture + ".txt", fixture, 640, 288);
        player::PlayerOptions options;
        std::string error;
        ASSERT_TRUE(player::parsePlayerOptions(
            {"--levels", level, "--attempts", "1", "--seed", seed, "--no-progress"}, options, error));
        std::ostringstream out;
        std::ostringstream err;
        player::PlayerLoop loop(options, out, err);
        EXPECT_EQ(loop.run(), 0) << out.str() << err.str();
        ASSERT_EQ(loop.reports().size(), 1u) << out.str();
        EXPECT_EQ(loop.reports().front().result, player::LevelResult::Won) << out.str();
    }
    void write(const std::string& file, const std::vector<uint8_t>& bytes) {
        std::ofstream out(tempDir() + file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
};

// Runs a player program; its standard output (and its error output too with `withErrors`), and its exit
// status in `status`.
std::string runProgram(const std::string& program, const std::string& args, int& status, bool withErrors) {
    const std::string command = program + " --no-progress " + args + (withErrors ? " 2>&1" : " 2>/dev/null");
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    std::array<char, 4096> buffer{};
    size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        out.append(buffer.data(), n);
    const int raw = pclose(pipe);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

std::string runPlayer(const std::string& args, int& status, bool withErrors = false) {
    return runProgram(TAVO_PLAYER_PATH, args, status, withErrors);
}

}  // namespace

TEST_F(PlayerRun, ScriptedTouchesWinTheFixtureLevelWithEveryStar) {
    writeLevel("lev2-0.txt", "lev2-0", 384, 288);
    searchHereFirst();

    player::PlayerOptions options;
    std::string error;
    ASSERT_TRUE(player::parsePlayerOptions(
        {"--levels", "2-1", "--script", std::string(TEST_FIXTURE_DIR) + "/lev2-0.script", "--no-progress"},
        options, error));
    std::ostringstream out;
    std::ostringstream err;
    player::PlayerLoop loop(options, out, err);
    EXPECT_EQ(loop.run(), 0) << out.str() << err.str();

    ASSERT_EQ(loop.reports().size(), 1u) << out.str();
    const player::LevelReport& report = loop.reports().front();
    EXPECT_EQ(report.result, player::LevelResult::Won) << out.str();
    EXPECT_EQ(report.stars, 3);
    EXPECT_EQ(report.gems, 2);
    EXPECT_EQ(report.gemTotal, 2);
    EXPECT_EQ(report.keys, 1);
    EXPECT_EQ(report.attempts, 1);
    EXPECT_GT(report.secondsLeft, 0);
    EXPECT_NE(out.str().find("level 2-1   won          stars 3"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("summary: 1 level, 1 won"), std::string::npos) << out.str();
}

// Levels whose way needs a chain of things that open it, won by the built-in player at the first try.
TEST_F(PlayerRun, TheBuiltInPlayerOpensTheWayStepByStep) {
    struct Case {
        const char* fixture;
        const char* level;
        const char* what;
    };
    const Case cases[] = {
        // One switch press opens the next room but shuts the one after it: only a second press, in that
        // room, opens the way to the key.
        {"lev2-1", "2-2", "two switches pressed in turn"},
        // Nothing on foot: a door takes him to a switch, which opens the way to the key.
        {"lev2-2", "2-3", "a door to the switch that opens the way"},
    };
    searchHereFirst();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectWonAtTheFirstTry(c.fixture, c.level, "1");
    }
}

// Levels where an insect comes for him, won by the built-in player at the first try, whatever the seed.
TEST_F(PlayerRun, TheBuiltInPlayerOutwitsTheInsects) {
    struct Case {
        const char* fixture;
        const char* level;
        const char* what;
    };
    const Case cases[] = {
        // It patrols across his way, sees him, runs at him and leaps: he is not where it lands.
        {"lev2-3", "2-4", "a leap dodged"},
    };
    searchHereFirst();
    for (const Case& c : cases) {
        for (const char* seed : {"1", "2", "3"}) {
            SCOPED_TRACE(std::string(c.what) + ", seed " + seed);
            expectWonAtTheFirstTry(c.fixture, c.level, seed);
        }
    }
}

TEST_F(PlayerRun, AScriptThatCannotBeReadStopsTheRunBeforeItStarts) {
    const std::string script = tempDir() + "bad.script";
    std::ofstream(script) << "0.5 down 10 10\n0.4 up 10 10\n";
    player::PlayerOptions options;
    std::string error;
    ASSERT_TRUE(player::parsePlayerOptions({"--script", script}, options, error));
    std::ostringstream out;
    std::ostringstream err;
    player::PlayerLoop loop(options, out, err);
    EXPECT_EQ(loop.run(), 2);
    EXPECT_NE(err.str().find("line 2"), std::string::npos) << err.str();
    EXPECT_TRUE(out.str().empty());
}

TEST(PlayerProgram, TheSameSeedGivesTheSameRunAndItsRecordReplaysIt) {
    char pattern[] = "/tmp/tavo-player-XXXXXX";
    const char* dir = mkdtemp(pattern);
    ASSERT_NE(dir, nullptr);
    const std::string record = std::string(dir) + "/run.script";

    int first = -1;
    int second = -1;
    const std::string a = runPlayer("--levels 1-1..1-3 --seed 7 --dump --record " + record, first);
    const std::string b = runPlayer("--levels 1-1..1-3 --seed 7 --dump", second);
    EXPECT_EQ(a, b);
    EXPECT_EQ(first, second);
    EXPECT_NE(a.find("summary: 3 levels"), std::string::npos) << a;
    // The dump leaves out the route pool's hidden dots and says so.
    EXPECT_NE(a.find("hidden nodes left out; --dump-all prints them"), std::string::npos) << a;
    // The levels after the first came up through the end panel's next button, not around it.
    EXPECT_EQ(a.find("did not answer"), std::string::npos) << a;

    // The touches the built-in player made, played back with the seed the record names, end each level the
    // same way.
    int replayed = -1;
    const std::string c = runPlayer("--levels 1-1 --script " + record, replayed);
    auto levelLines = [](const std::string& text) {
        std::string lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("level ", 0) == 0) lines += line + "\n";
        return lines;
    };
    EXPECT_FALSE(levelLines(a).empty()) << a;
    EXPECT_EQ(levelLines(a), levelLines(c)) << c;

    // Another seed named on the command line wins, and the run says that it differs from the record.
    const std::string d = runPlayer("--levels 1-1 --seed 8 --frames 60 --script " + record, replayed, true);
    EXPECT_NE(d.find("playing with seed 8; the script was recorded with seed 7"), std::string::npos) << d;

    std::remove(record.c_str());
    rmdir(dir);
}

// The reaper bars the way in the ninth level of world 1: the level is won only through its fight, which the
// built-in player plays with taps on the falling bubbles.
TEST(PlayerProgram, TheBuiltInPlayerWinsTheReaperLevelThroughItsFight) {
    int status = -1;
    const std::string out = runPlayer("--levels 1-9 --seed 3", status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("summary: 1 level, 1 won"), std::string::npos) << out;
}

// What a newcomer may type: every refusal says why and exits 2 before anything is played.
TEST(PlayerProgram, BadArgumentsScriptsAndAssetsAreRefusedPlainly) {
    char pattern[] = "/tmp/tavo-player-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    std::ofstream(dir + "/empty.script") << "";
    const struct {
        std::string args;
        int status;
        std::string message;
    } cases[] = {
        {"--help", 0, "time left on its clock"},
        {"--speed 2", 2, "unknown argument \"--speed\""},
        {"--assets " + dir + "/nothing", 2, "--assets " + dir + "/nothing: no such directory"},
        {"--assets " + dir, 2, "--assets " + dir + ": lev1-0.qmproj not found"},
        {"--script " + dir, 2, dir + ": is a directory, not a script"},
        {"--script " + dir + "/empty.script", 2, "the script is empty"},
    };
    for (const auto& c : cases) {
        int status = -1;
        const std::string out = runPlayer(c.args, status, true);
        EXPECT_EQ(status, c.status) << c.args << "\n" << out;
        EXPECT_NE(out.find(c.message), std::string::npos) << c.args << "\n" << out;
        if (c.status == 2) {
            EXPECT_EQ(out.find("summary:"), std::string::npos) << out;
        }
    }
    std::filesystem::remove_all(dir);
}

// A copy of the program laid out as an installation (bin/ and share/tavo/assets/), away from the source
// tree and the build, finds the asset pack beside it.
TEST(PlayerProgram, AMovedProgramFindsTheAssetPackBesideIt) {
    namespace fs = std::filesystem;
    char pattern[] = "/tmp/tavo-install-XXXXXX";
    const fs::path prefix = mkdtemp(pattern);
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share" / "tavo");
    fs::copy_file(TAVO_PLAYER_PATH, prefix / "bin" / "tavo_player");
    fs::copy(GAME_ASSET_DIR, prefix / "share" / "tavo" / "assets", fs::copy_options::recursive);
    const std::string program = (prefix / "bin" / "tavo_player").string();

    unsetenv("TAVO_ASSETS");
    int status = -1;
    const std::string help = runProgram(program, "--help", status, false);
    EXPECT_EQ(status, 0);
    EXPECT_NE(help.find((prefix / "share" / "tavo" / "assets").string()), std::string::npos) << help;
    // It plays: a second of level 1-1, unfinished at the frame limit, not refused for want of assets.
    const std::string run = runProgram(program, "--levels 1-1 --frames 60", status, true);
    EXPECT_EQ(status, 1) << run;
    EXPECT_NE(run.find("level 1-1   unfinished"), std::string::npos) << run;
    fs::remove_all(prefix);
}

// A relative asset folder, given with --assets or TAVO_ASSETS, is taken from the directory the player is
// started in: a copy of the pack there plays as the pack itself does.
TEST(PlayerProgram, ARelativeAssetFolderIsTakenFromWhereThePlayerStarts) {
    namespace fs = std::filesystem;
    char pattern[] = "/tmp/tavo-relative-XXXXXX";
    const fs::path dir = mkdtemp(pattern);
    fs::create_directories(dir / "packs");
    fs::copy(GAME_ASSET_DIR, dir / "packs" / "mine", fs::copy_options::recursive);
    const struct {
        const char* how;
        std::string command;
    } cases[] = {
        {"--assets", "--assets packs/mine"},
        {"TAVO_ASSETS", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const std::string environment = c.command.empty() ? "TAVO_ASSETS=packs/mine " : "";
        int status = -1;
        const std::string out = runProgram("cd " + dir.string() + " && " + environment + TAVO_PLAYER_PATH,
                                           c.command + " --levels 1-1", status, true);
        EXPECT_EQ(status, 0) << out;
        EXPECT_NE(out.find("level 1-1   won"), std::string::npos) << out;
        EXPECT_EQ(out.find("level 1-1   not playable"), std::string::npos) << out;
    }
    fs::remove_all(dir);
}

// A level file far beyond any real one, met when the level comes up: the level is not playable, and its
// line says why (the loader's reason, with the file's size).
TEST_F(PlayerRun, ALevelFileBeyondAnyRealOneIsNotPlayableWithItsSize) {
    write("lev2-0.jpg", tinyJpeg(384, 288));
    write("lev2-0.qmproj", {});
    std::filesystem::resize_file(tempDir() + "lev2-0.qmproj", uintmax_t(3) << 30);
    searchHereFirst();
    player::PlayerOptions options;
    std::string error;
    ASSERT_TRUE(
        player::parsePlayerOptions({"--levels", "2-1", "--attempts", "1", "--no-progress"}, options, error));
    std::ostringstream out;
    std::ostringstream err;
    player::PlayerLoop loop(options, out, err);
    EXPECT_EQ(loop.run(), 1) << out.str() << err.str();
    ASSERT_EQ(loop.reports().size(), 1u) << out.str();
    EXPECT_EQ(loop.reports().front().result, player::LevelResult::NotPlayable) << out.str();
    EXPECT_NE(out.str().find("level 2-1   not playable  (level lev2-0 cannot be played: the level file was "
                             "refused ("),
              std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("lev2-0.qmproj: is 3221225472 bytes, more than a level project file may be"),
              std::string::npos)
        << out.str();
}
