// The player's command line, its touch scripts and its report lines.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "player/PlayerOptions.h"
#include "player/ProgressBar.h"
#include "player/Report.h"
#include "player/TouchScript.h"

using namespace player;

namespace {

// Gives the selected levels as texts in the order the parser put them, so the cases can name their
// first and last level as a player would type them.
std::vector<std::string> names(const std::vector<LevelRef>& levels) {
    std::vector<std::string> out;
    for (const LevelRef& level : levels)
        out.push_back(level.name());
    return out;
}

}  // namespace

TEST(PlayerOptions, LevelSelections) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> levels;  // the first and the last, and how many
        size_t count;
    };
    // A range runs on across the end of a world: 1-9..2-2 is 1-9, 1-10, 2-1 and 2-2, so 4 levels.
    // A list keeps the order it was typed in, even when that goes backwards (2-5 before 1-1), and
    // --levels and --world add up: 1 + 10 = 11.
    const Case cases[] = {
        {{}, {"1-1", "1-10"}, 10},
        {{"--world", "3"}, {"3-1", "3-10"}, 10},
        {{"--world", "2,4"}, {"2-1", "4-10"}, 20},
        {{"--levels", "1-3"}, {"1-3", "1-3"}, 1},
        {{"--levels", "1-9..2-2"}, {"1-9", "2-2"}, 4},
        {{"--levels", "2-5,1-1"}, {"2-5", "1-1"}, 2},
        {{"--all"}, {"1-1", "5-10"}, 50},
        {{"--levels", "1-2", "--world", "5"}, {"1-2", "5-10"}, 11},
    };
    for (const Case& c : cases) {
        // Every case gets options of its own, so no level selected by one case can be counted in
        // the next.
        PlayerOptions options;
        std::string error;
        ASSERT_TRUE(parsePlayerOptions(c.args, options, error)) << error;
        const std::vector<std::string> got = names(options.levels);
        // Stops the test on a wrong count, since front() and back() of an empty list are
        // undefined. The message checks for empty arguments first, as the first case has none to
        // print.
        ASSERT_EQ(got.size(), c.count) << (c.args.empty() ? "" : c.args.back());
        EXPECT_EQ(got.front(), c.levels.front());
        EXPECT_EQ(got.back(), c.levels.back());
    }
}

TEST(PlayerOptions, ValuesAndDefaults) {
    PlayerOptions options;
    std::string error;
    // No arguments at all is a valid command line; what follows are the values a plain run gets.
    ASSERT_TRUE(parsePlayerOptions({}, options, error));
    EXPECT_EQ(options.seed, 1u);
    // Tells a seed that was typed from the default, which the value alone cannot do: --seed 1
    // would leave the same number in place.
    EXPECT_FALSE(options.seedGiven);
    EXPECT_FALSE(options.dumpTree);
    EXPECT_EQ(options.frameLimit, 0);
    EXPECT_EQ(options.attempts, 8);
    EXPECT_FALSE(options.realTime);
    EXPECT_EQ(options.progress, ProgressMode::Auto);
    EXPECT_FALSE(options.screens);

    // Parses into the same options again, so each value checked below must replace the default
    // checked above.
    ASSERT_TRUE(parsePlayerOptions(
        {"--seed", "4294967295", "--frames", "600", "--script", "a.txt", "--record", "b.txt", "--attempts",
         "2", "--assets", "/tmp/x", "--dump", "--no-progress", "--realtime", "--log", "--screens"},
        options, error))
        << error;
    // The largest seed that fits in 32 bits, 2^32 - 1. A parser going through a signed int would
    // lose it; one more is refused in the next test.
    EXPECT_EQ(options.seed, 4294967295u);
    EXPECT_TRUE(options.seedGiven);
    // Plain --dump turns on the tree without its hidden nodes; --dump-all has a test of its own.
    EXPECT_FALSE(options.dumpAll);
    EXPECT_EQ(options.frameLimit, 600);
    EXPECT_EQ(options.scriptPath, "a.txt");
    EXPECT_EQ(options.recordPath, "b.txt");
    EXPECT_EQ(options.attempts, 2);
    EXPECT_EQ(options.assetDir, "/tmp/x");
    EXPECT_TRUE(options.dumpTree);
    EXPECT_EQ(options.progress, ProgressMode::Off);
    EXPECT_TRUE(options.realTime);
    EXPECT_TRUE(options.showLog);
    EXPECT_TRUE(options.screens);
}

TEST(PlayerOptions, BadArgumentsAreRefusedWithTheReason) {
    // Each entry breaks one rule: a value missing, negative, too large or with letters after the
    // number; worlds outside 1 to 5, levels above 10, a range that runs backwards, a level without
    // its world, a list ending in a comma, an empty directory name, an unknown option, and a word
    // that is no option.
    const std::vector<std::vector<std::string>> bad = {
        {"--seed"},
        {"--seed", "-1"},
        {"--seed", "4294967296"},
        {"--seed", "12x"},
        {"--frames", "-5"},
        {"--attempts", "0"},
        {"--world", "6"},
        {"--world", "0"},
        {"--levels", "1-11"},
        {"--levels", "2-3..1-4"},
        {"--levels", "1"},
        {"--levels", "1-2,"},
        {"--assets", ""},
        {"--speed", "2"},
        {"play"},
    };
    for (const auto& args : bad) {
        PlayerOptions options;
        std::string error;
        EXPECT_FALSE(parsePlayerOptions(args, options, error)) << args.front();
        // A refusal must come with some text to show the user; the wording itself is left open
        // here.
        EXPECT_FALSE(error.empty()) << args.front();
    }
}

TEST(PlayerOptions, DumpAllPrintsHiddenNodesToo) {
    PlayerOptions options;
    std::string error;
    ASSERT_TRUE(parsePlayerOptions({"--dump-all"}, options, error)) << error;
    // The one option sets both flags, so code that asks just for dumpTree still prints when
    // --dump-all is given alone.
    EXPECT_TRUE(options.dumpTree);
    EXPECT_TRUE(options.dumpAll);
}

TEST(PlayerOptions, AnAssetDirMustHoldTheSelectedLevels) {
    // mkdtemp writes the name it made over the six X's, so this has to be a writable array and not
    // a pointer to a literal.
    char pattern[] = "/tmp/tavo-assets-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    // The file name counts levels from 0 but worlds from 1: level 1-1 is lev1-0. The unnamed
    // stream closes at the end of the statement, so the file is on disk before the check looks for
    // it.
    std::ofstream(dir + "/lev1-0.qmproj") << "x";
    std::string error;
    EXPECT_TRUE(checkAssetDir(dir, {{1, 1}}, error)) << error;
    // Level 1-1 is there and 1-2 is not, so one missing level among several is enough to refuse,
    // and the message names the file that was looked for.
    EXPECT_FALSE(checkAssetDir(dir, {{1, 1}, {1, 2}}, error));
    EXPECT_EQ(error, "lev1-1.qmproj not found; is this the asset pack?");
    EXPECT_FALSE(checkAssetDir(dir + "/nothing", {{1, 1}}, error));
    EXPECT_EQ(error, "no such directory");
    // A path that exists but is a plain file gets the same answer as one that does not exist.
    EXPECT_FALSE(checkAssetDir(dir + "/lev1-0.qmproj", {{1, 1}}, error));
    EXPECT_EQ(error, "no such directory");
    std::filesystem::remove_all(dir);
}

TEST(TouchScript, ARecordingNamesItsSeedInItsHeader) {
    // The header comes without a line end, so whoever writes a script has to add it before the
    // first touch.
    std::istringstream in(TouchScript::header(4294967295u) + "\n0.5 tap 10 20\n");
    TouchScript script;
    std::string error;
    ASSERT_TRUE(script.read(in, error)) << error;
    EXPECT_TRUE(script.hasSeed);
    EXPECT_EQ(script.seed, 4294967295u);

    // Read into the same script on purpose: the seed flag of the earlier reading must be cleared.
    // The word "seed" in a free comment does not count as a header.
    std::istringstream plain("# my own script, seed 9\n0.5 tap 10 20\n");
    ASSERT_TRUE(script.read(plain, error)) << error;
    EXPECT_FALSE(script.hasSeed);
}

TEST(TouchScript, AFileWithoutTouchesIsRefusedWithTheReason) {
    char pattern[] = "/tmp/tavo-script-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    std::ofstream(dir + "/empty.script") << "";
    std::ofstream(dir + "/comments.script") << "# nothing but a comment\n\n";
    // Every message begins with the path as it was given. A directory, a file that is missing and
    // a file with nothing to play are told apart, and comments or blank lines alone count as
    // nothing to play.
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {dir, dir + ": is a directory, not a script"},
        {dir + "/empty.script", dir + "/empty.script: the script is empty: it holds no touch"},
        {dir + "/comments.script", dir + "/comments.script: the script is empty: it holds no touch"},
        {dir + "/missing.script", dir + "/missing.script: cannot read the script (no such file)"},
    };
    for (const auto& c : cases) {
        TouchScript script;
        std::string error;
        EXPECT_FALSE(script.load(c.path, error)) << c.path;
        EXPECT_EQ(error, c.message);
    }
    std::filesystem::remove_all(dir);
}

TEST(TouchScript, ReadsTimedTouchesAndHandsThemOutWhenDue) {
    std::istringstream in(
        "# a stroke and a tap\n"
        "0.5 down 480 320\n"
        "0.55 move 500.5 320   # to the right\n"
        "\n"
        "0.6 up 510 320\n"
        "2 tap 10 20\n");
    TouchScript script;
    std::string error;
    ASSERT_TRUE(script.read(in, error)) << error;
    // An ASSERT, because the next lines index into the events. Seven lines give four events: the
    // comment lines and the blank one are skipped, and so is the remark after the move.
    ASSERT_EQ(script.events.size(), 4u);
    EXPECT_EQ(script.events[1].phase, TouchPhase::Move);
    EXPECT_FLOAT_EQ(script.events[1].point.x, 500.5f);
    EXPECT_DOUBLE_EQ(script.endTime(), 2.0);

    // Each call hands out what is due up to and including its time and has not been handed out
    // before: nothing by 0.4, the down and the move by 0.55, the up alone by 1.0, and the tap of
    // second 2 last.
    EXPECT_TRUE(script.take(0.4).empty());
    EXPECT_EQ(script.take(0.55).size(), 2u);
    EXPECT_EQ(script.take(1.0).size(), 1u);
    EXPECT_FALSE(script.finished());
    EXPECT_EQ(script.take(100).size(), 1u);
    EXPECT_TRUE(script.finished());
}

TEST(TouchScript, FaultsNameTheirLine) {
    struct Case {
        const char* text;
        const char* where;
    };
    // Besides malformed lines, the order is checked: times may not go back, a move needs a finger
    // that is down, a second down needs an up first, and night may not come while a finger is
    // down. Night takes no coordinates, and a time below zero or a coordinate that is not a number
    // is refused.
    const Case cases[] = {
        {"0 down 1 1\n1 jump 2 2\n", "line 2"},
        {"0 down 1 1\nx move 2 2\n", "line 2"},
        {"1 down 1 1\n0.5 up 2 2\n", "line 2"},
        {"0 move 1 1\n", "line 1"},
        {"0 down 1 1\n1 down 2 2\n", "line 2"},
        {"0 tap 1\n", "line 1"},
        {"0 tap 1 nan\n", "line 1"},
        {"-1 tap 1 1\n", "line 1"},
        {"0 down 1 1\n1 night\n", "line 2"},
        {"1 night 2 2\n", "line 1"},
        {"2 tap 1 1\n1 night\n", "line 2"},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        TouchScript script;
        std::string error;
        EXPECT_FALSE(script.read(in, error)) << c.text;
        EXPECT_NE(error.find(c.where), std::string::npos) << error;
        // Nothing is kept of a script with a fault, not even the good lines before it, such as the
        // first line of the first case.
        EXPECT_TRUE(script.events.empty());
    }
    TouchScript script;
    std::string error;
    // A file that cannot be opened has no line to name, so the message has to carry the path.
    EXPECT_FALSE(script.load("/nonexistent/script.txt", error));
    EXPECT_NE(error.find("/nonexistent/script.txt"), std::string::npos);
}

TEST(TouchScript, WrittenLinesReadBackToTheSameTouches) {
    // A recorded run replays exactly: times keep their microseconds, points every bit of their floats.
    const std::vector<TouchEvent> events = {
        {16667e-6, TouchPhase::Down, {352.123456f, 224.5f}},
        {33334e-6, TouchPhase::Move, {1.0f / 3.0f, 2.0f / 7.0f}},
        {50001e-6, TouchPhase::Up, {-4.25f, 639.999f}},
        {1234.567891, TouchPhase::Tap, {0, 0}},
        {5400.5, TouchPhase::Night, {}},
    };
    // The events above must form a valid script, or the reader would refuse their text: their
    // times rise, and the finger is up again before the tap and the night.
    std::string text;
    for (const TouchEvent& e : events)
        text += TouchScript::format(e) + "\n";
    std::istringstream in(text);
    TouchScript script;
    std::string error;
    ASSERT_TRUE(script.read(in, error)) << error;
    ASSERT_EQ(script.events.size(), events.size());
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(script.events[i].phase, events[i].phase);
        // Compared exactly and not with EXPECT_FLOAT_EQ, which would let a last digit lost in the
        // text pass; 1/3 and 2/7 have no short decimal form and would show it.
        EXPECT_EQ(script.events[i].point.x, events[i].point.x);
        EXPECT_EQ(script.events[i].point.y, events[i].point.y);
        // Due in the frame it was recorded in, not one later.
        EXPECT_EQ(script.take(events[i].time).size(), 1u) << i;
    }
}

TEST(Report, LinesAndSummary) {
    LevelReport won;
    won.level = {1, 3};
    won.result = LevelResult::Won;
    won.stars = 3;
    won.secondsLeft = 62;
    won.gems = 6;
    won.gemTotal = 6;
    won.keys = 2;
    won.keyTotal = 2;
    won.attempts = 1;
    EXPECT_EQ(formatLevelLine(won),
              "level 1-3   won          stars 3  time left 1:02  gems 6/6  keys 2/2  attempts 1");

    // A copy of the won report, so the gems and keys in the expected line are still those set
    // above.
    LevelReport lost = won;
    lost.level = {2, 10};
    lost.result = LevelResult::Lost;
    lost.stars = 0;
    // Less than a minute below zero: the minutes are 0 and cannot carry the sign, so it has to be
    // written separately to give -0:05.
    lost.secondsLeft = -5;
    lost.attempts = 5;
    lost.note = "out of attempts";
    EXPECT_EQ(formatLevelLine(lost),
              "level 2-10  lost         stars 0  time left -0:05  gems 6/6  keys 2/2  attempts 5  (out of "
              "attempts)");

    // For a level that could not be played the line drops stars, time and counts and keeps just
    // the note.
    LevelReport broken;
    broken.level = {5, 1};
    broken.result = LevelResult::NotPlayable;
    broken.note = "no level file";
    EXPECT_EQ(formatLevelLine(broken), "level 5-1   not playable  (no level file)");

    // A level the run never got to shows why, and nothing of a try.
    LevelReport unreached;
    unreached.level = {2, 1};
    unreached.note = "not reached: world 2 is closed";
    EXPECT_EQ(formatLevelLine(unreached), "level 2-1   unfinished    (not reached: world 2 is closed)");

    BossReport boss;
    boss.world = 1;
    boss.result = LevelResult::Won;
    boss.secondsLeft = 72;
    boss.energy = 64;
    boss.attempts = 2;
    EXPECT_EQ(formatBossLine(boss), "boss 1      won          time left 1:12  energy 64  attempts 2");
    // The result is left unset: a report starts out as unfinished, and its line shows the note in
    // place of time, energy and attempts.
    BossReport lostBoss;
    lostBoss.world = 2;
    lostBoss.note = "not reached: level 2-10 is not won";
    EXPECT_EQ(formatBossLine(lostBoss), "boss 2      unfinished    (not reached: level 2-10 is not won)");

    RunTotals totals;
    totals.bosses = 2;
    totals.crystalsEarned = 25;
    totals.crystalsSpent = 100;
    totals.trophiesClaimed = 3;
    // The stars are out of 3 for each of the 4 levels, played or not, hence 3/12. The attempts are
    // those of the levels, 1 + 5 = 6; the boss's 2 are not among them.
    EXPECT_EQ(
        formatSummary({won, lost, broken, unreached}, {boss, lostBoss}, totals, 600, 10.0),
        "summary: 4 levels, 1 won, 1 lost, 1 not playable, 1 unfinished; bosses 1 of 2 won; stars 3/12; "
        "attempts 6; crystals 25 earned, 100 spent; trophies 3 claimed; 600 frames, 10.0 s");
    EXPECT_EQ(formatTime(0), "0:00");
    // The sign applies to the whole time: 75 seconds over is one minute and 15 seconds, not -2:45.
    EXPECT_EQ(formatTime(-75), "-1:15");
}

// A level played again for the stars a closed world lacks was won before and counts as that win: its line
// says "replayed" and whether the replay raised the stars, never "won" or "lost" for it, as the summary
// counts it neither way.
TEST(Report, AReplayForStarsSaysWhatItDidInWordsThatAgreeWithTheSummary) {
    LevelReport first;
    first.level = {1, 4};
    first.result = LevelResult::Won;
    first.stars = 1;
    first.secondsLeft = 10;
    first.gemTotal = 6;
    first.keyTotal = 2;
    first.keys = 2;
    first.attempts = 2;

    struct Case {
        const char* what;
        LevelResult result;
        int stars;
        const char* note;
        const char* line;
    };
    // Gems were never set in the first report, so they show as 0/6. The remark on the stars comes
    // before the replay's own note, each in its own brackets, as the last case shows.
    const Case cases[] = {
        {"won with more stars", LevelResult::Won, 3, "",
         "level 1-4   replayed     stars 3  time left 0:10  gems 0/6  keys 2/2  attempts 1  (replay for "
         "stars: "
         "up from 1 to 3)"},
        {"won with no more stars", LevelResult::Won, 1, "",
         "level 1-4   replayed     stars 1  time left 0:10  gems 0/6  keys 2/2  attempts 1  (replay for "
         "stars: "
         "not improved, best 1)"},
        {"died", LevelResult::Lost, 0, "out of attempts: fire",
         "level 1-4   replayed     stars 0  time left 0:10  gems 0/6  keys 2/2  attempts 1  (replay for "
         "stars: "
         "not improved, best 1)  (out of attempts: fire)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelReport replay = first;
        // This flag makes the line say "replayed" whatever the result is; the stars from before
        // are what the replay is measured against.
        replay.again = true;
        replay.starsBefore = 1;
        replay.result = c.result;
        replay.stars = c.stars;
        replay.attempts = 1;
        replay.note = c.note;
        // The summary after it merges both reports into one level: attempts are 2 + 1 = 3, and the
        // stars are 3/3 after the better replay but stay 1/3 after the equal or lost one, which
        // adds nothing to the lost count.
        EXPECT_EQ(formatLevelLine(replay), c.line);
        // One level, won, with the best stars of its plays; the replay's try is among the attempts.
        EXPECT_EQ(formatSummary({first, replay}, {}, RunTotals(), 600, 10.0),
                  "summary: 1 level, 1 won, 0 lost, 0 not playable, 0 unfinished; bosses 0 of 0 won; stars " +
                      std::to_string(std::max(1, c.result == LevelResult::Won ? c.stars : 0)) +
                      "/3; attempts 3; crystals 0 earned, 0 spent; trophies 0 claimed; 600 frames, 10.0 s");
    }
}

// The progress bar names what is played once, and says that its clock is the game's.
TEST(ProgressBar, NamesWhatIsPlayedAndTheGameTime) {
    struct Case {
        const char* what;
        int done;
        std::string playing;
        int attempt;
        double seconds;
        const char* shown;
    };
    // The bar has 24 places, filled in proportion and rounded down: 3 of 10 is 7.2, so 7 marks.
    // Seconds lose their fraction, attempt 0 leaves out the try, and an empty name shows as a
    // dash.
    const Case cases[] = {
        {"a level", 3, "level 1-4", 2, 612.4,
         "[#######.................] 3/10  level 1-4  try 2  game time 612 s"},
        {"a boss", 10, "boss 1", 0, 1500, "[########################] 10/10  boss 1  game time 1500 s"},
        {"nothing yet", 0, "", 0, 0, "[........................] 0/10  -  game time 0 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        char text[256] = {0};
        // The stream gets one byte less than the array, so the last zero stays untouched and the
        // text always ends.
        FILE* out = fmemopen(text, sizeof text - 1, "w");
        ASSERT_NE(out, nullptr);
        {
            ProgressBar bar(true, out);
            bar.update(c.done, 10, c.playing, c.attempt, c.seconds);
        }
        // Closing flushes what the stream still buffers into the array; before this the text may
        // be incomplete. The bar's scope has ended by now, so it never holds a closed stream.
        std::fclose(out);
        char expected[256];
        // The carriage return goes back to the start of the line, and padding to 78 columns wipes
        // what a longer text left there. The comparison is exact, so the bar may print this once
        // and nothing more.
        std::snprintf(expected, sizeof expected, "\r%-78s", c.shown);
        EXPECT_EQ(std::string(text), expected);
    }
}
