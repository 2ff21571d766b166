// The built-in player in the whole game, from the launch as a device starts it: through the splash, the
// menu and the opening story to the first level; a world's boss path; a shop visit that buys a bonus the
// level then has; the trophy room at the end; and the same report for the same seed.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/UserDefault.h"
#include "frontend/LevelSelectionScene.h"
#include "level/GameScene.h"
#include "player/GamePlayer.h"
#include "player/Journey.h"
#include "player/PlayerLoop.h"
#include "player/SavedStart.h"
#include "player/SceneProbe.h"
#include "player/ScreenLog.h"
#include "player/TouchInput.h"
#include "services/LocalizedString.h"
#include "services/Utils.h"
#include "store/ShopScene.h"
#include "tests/player/player_support.h"
#include "tests/support/ScreenFixture.h"
#include "world/DeathCause.h"

namespace {

class WholeGame : public playertest::PlayerFixture {
  protected:
    // A run of the built-in player with these arguments; its report in `out`.
    std::unique_ptr<player::PlayerLoop> play(const std::vector<std::string>& args, int& status) {
        player::PlayerOptions options;
        std::string error;
        std::vector<std::string> all = args;
        all.push_back("--no-progress");
        all.push_back("--screens");
        EXPECT_TRUE(player::parsePlayerOptions(all, options, error)) << error;
        auto loop = std::make_unique<player::PlayerLoop>(options, out, err);
        status = loop->run();
        return loop;
    }

    // The report's lines that start with one of the prefixes, in order.
    std::vector<std::string> linesStarting(std::initializer_list<const char*> prefixes) const {
        std::vector<std::string> lines;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);)
            for (const char* prefix : prefixes)
                if (line.rfind(prefix, 0) == 0) lines.push_back(line);
        return lines;
    }

    std::ostringstream out;
    std::ostringstream err;
};

// Expects `wanted` to appear in `lines` in this order (each a prefix of its line).
void expectInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted,
                   const std::string& report) {
    size_t at = 0;
    for (const std::string& want : wanted) {
        while (at < lines.size() && lines[at].rfind(want, 0) != 0)
            ++at;
        ASSERT_LT(at, lines.size()) << "no \"" << want << "\" where expected in\n" << report;
        ++at;
    }
}

std::string runProgram(const std::string& args, int& status) {
    const std::string command = std::string(TAVO_PLAYER_PATH) + " --no-progress " + args + " 2>/dev/null";
    std::string text;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return text;
    std::array<char, 4096> buffer{};
    size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        text.append(buffer.data(), n);
    const int raw = pclose(pipe);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return text;
}

}  // namespace

// The launch as a device runs it: the splash, the menu, the dungeon key, the opening story tapped through,
// the map's first level button, and the level comes up.
TEST_F(WholeGame, FromTheLaunchThroughTheMenuAndTheOpeningStoryToTheFirstLevel) {
    int status = -1;
    const auto loop = play({"--levels", "1-1", "--frames", "900"}, status);
    EXPECT_EQ(status, 1) << out.str();  // stopped by the frame limit, in the level
    expectInOrder(linesStarting({"screen", "level"}),
                  {"screen splash", "screen menu         dungeon", "screen story 0",
                   "screen map          level 1-1", "level 1-1   unfinished"},
                  out.str());
    ASSERT_EQ(loop->reports().size(), 1u);
    EXPECT_EQ(loop->reports().front().attempts, 1) << "the level came up and was being played\n" << out.str();
    EXPECT_EQ(Utils::sharedUtils()->getSavedWorld(0, "saved_sequence_seen", 0), 1);
    EXPECT_NE(out.str().find("summary: 1 level, 0 won"), std::string::npos) << out.str();
}

// The tenth level's next button leads to the boss: its story, the fight won, the story after it, and a new
// map that shows the boss beaten; then the night, the daily reward and the trophy room.
TEST_F(WholeGame, TheBossPathOfAWorld) {
    int status = -1;
    const auto loop = play({"--levels", "1-10"}, status);
    EXPECT_EQ(status, 0) << out.str();
    expectInOrder(linesStarting({"screen", "level", "boss", "night", "saved game"}),
                  {"saved game: levels 1-1..1-9 done", "level 1-10  won", "screen story 1", "screen boss 1",
                   "boss 1      won", "screen story 2", "night:", "screen map",
                   "screen menu         daily reward day 1", "screen trophy room"},
                  out.str());
    EXPECT_EQ(Utils::sharedUtils()->getSavedWorld(0, "saved_boos_defeated", 0), 1);
    EXPECT_EQ(LevelSelectionScene::bossPictureName(0), "Boss_Murrvex.png");
    ASSERT_EQ(loop->bossReports().size(), 1u);
    EXPECT_EQ(loop->bossReports().front().result, player::LevelResult::Won);
    EXPECT_NE(out.str().find("bosses 1 of 1 won"), std::string::npos) << out.str();
}

// The trophy room at the end of a run: every trophy the run earned is claimed and paid.
TEST_F(WholeGame, TheTrophyRoomAtTheEndClaimsWhatTheRunEarned) {
    int status = -1;
    const auto loop = play({"--levels", "1-1"}, status);
    EXPECT_EQ(status, 0) << out.str();
    EXPECT_EQ(eng::UserDefault::getInstance()->getStringForKey("achievement_welcome", "0"), "2") << out.str();
    EXPECT_GE(loop->totals().trophiesClaimed, 1);
    expectInOrder(linesStarting({"screen", "level"}),
                  {"level 1-1   won", "screen menu         daily reward day 1; trophy room",
                   "screen trophy room  " + std::to_string(loop->totals().trophiesClaimed)},
                  out.str());
    // What the run earned and spent adds up to the wallet it leaves.
    const int wallet = eng::UserDefault::getInstance()->getIntegerForKey(kWalletKey, kWalletDefault);
    EXPECT_EQ(kWalletDefault + loop->totals().crystalsEarned - loop->totals().crystalsSpent, wallet);
}

// The same seed plays the same game: the whole report, every screen and level of a world's end, twice.
TEST(WholeGameProgram, TheSameSeedGivesTheSameReportTwice) {
    int first = -1;
    int second = -1;
    const std::string a = runProgram("--levels 1-10 --seed 3 --screens", first);
    const std::string b = runProgram("--levels 1-10 --seed 3 --screens", second);
    EXPECT_EQ(a, b);
    EXPECT_EQ(first, second);
    EXPECT_NE(a.find("boss 1 "), std::string::npos) << a;
    EXPECT_NE(a.find("screen trophy room"), std::string::npos) << a;
}

// A shop visit after a try the spikes ended: the gloves are bought and switched on, PLAY spends them, and
// the level is built with them (its display shows their icon).
class ShopVisit : public ScreenFixture {};

TEST_F(ShopVisit, BuysAndUsesTheBonusThatAnswersTheFailedTry) {
    const player::Journey journey({{2, 1}});
    player::writeSavedStart(journey.savedStart());
    store()->setIntegerForKey(kWalletKey, 120);
    utils()->deathCause = DeathCause::Spikes;
    utils()->setLevel(1, 0);
    eng::Director::getInstance()->pushScene(ShopScene::scene());
    step();

    double now = 0;
    player::TouchInput input([&now] { return now; });
    player::ScreenLog log;
    player::GamePlayer player(input, log);
    player::Aim aim;
    aim.errand = journey.current();
    aim.failures = 1;
    GameScene* level = nullptr;
    for (int frame = 0; frame < 60 * 30 && level == nullptr; ++frame) {
        log.observe();
        player.observe(now);
        player.frame(aim);
        step();
        now += 1.0 / 60.0;
        level = player::runningLayer<GameScene>();
    }
    ASSERT_NE(level, nullptr) << "the shop's PLAY did not start the level";
    EXPECT_TRUE(utils()->bonusGloves);
    EXPECT_EQ(store()->getIntegerForKey(kWalletKey, kWalletDefault), 70);
    EXPECT_EQ(store()->getIntegerForKey("saved_my_gloves", 0), 0);  // bought, then spent on this level
    EXPECT_NE(dumpTree().find("Bonus_Vextor_Gloves.png"), std::string::npos) << dumpTree();
    log.finish();
    std::string lines;
    for (const player::ScreenLog::Line& line : log.take())
        lines += line.text + "\n";
    EXPECT_NE(
        lines.find("screen shop 2-1     bought Vextor Gloves for 50 crystals; play using Vextor Gloves"),
        std::string::npos)
        << lines;
}
