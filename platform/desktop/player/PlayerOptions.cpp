/*
 * Turns the command line into a PlayerOptions, supplies the help text and checks that the asset
 * directory holds the files of the chosen levels. parsePlayerOptions walks the arguments once and
 * passes the text of a selection or a number to small parsers, which check every value against its
 * range. Selections are appended to one list of LevelRef in the order given, repeats included, and
 * levelFileName later maps each entry to its file for checkAssetDir. Failure is reported as false
 * plus a message in `error`, without exceptions of its own, and the message is only meaningful
 * after a false return. parsePlayerOptions does not touch the disk, so checkAssetDir is a separate
 * step that needs the finished list.
 */
#include "player/PlayerOptions.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <set>

#include "engine/FileRead.h"
#include "world/LevelFile.h"

namespace player {

namespace {

// Bounds both the parsers and --all. The ranges are also spelled out as plain text in the error
// messages and the usage, which have to be edited along with these two constants.
constexpr int kWorlds = 5;
// Also the base of the running level index in parseLevelList, which works only because every world
// has the same number of levels.
constexpr int kLevelsPerWorld = 10;

// A whole decimal number within [low, high]; nothing else (no sign games, no trailing text).
bool parseNumber(const std::string& text, long long low, long long high, long long& out) {
    // Empty text has to be refused here, because strtoll would read it as 0 and 0 is within range
    // for --seed and --frames. Nineteen digits are enough for the largest long long; longer text
    // is refused even if it is only leading zeros, while a short "007" reads as 7.
    if (text.empty() || text.size() > 19) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    // strtoll sets errno on overflow but does not clear it on success, so a stale ERANGE from an
    // earlier call would otherwise refuse a good number.
    errno = 0;
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    // Nineteen digits can still overflow: 9999999999999999999 is above 9223372036854775807, and
    // strtoll then returns the largest value with ERANGE. `out` keeps its old value on every
    // failure.
    if (errno == ERANGE || value < low || value > high) return false;
    out = value;
    return true;
}

// Appends without looking for repeats, so "2,2" yields the ten levels of world 2 twice.
void addWorld(int world, std::vector<LevelRef>& levels) {
    for (int level = 1; level <= kLevelsPerWorld; ++level)
        levels.push_back({world, level});
}

// "2" or "2,4": whole worlds.
bool parseWorlds(const std::string& text, std::vector<LevelRef>& levels) {
    size_t start = 0;
    // The test is <= so that a trailing comma is caught: for "2," the second pass starts at 2, the
    // length of the text, takes an empty item and parseNumber refuses it. Empty text fails the
    // same way on the first pass.
    while (start <= text.size()) {
        const size_t comma = text.find(',', start);
        const std::string item =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        long long world = 0;
        if (!parseNumber(item, 1, kWorlds, world)) return false;
        // Worlds read before a bad item stay in `levels`, so the list is of use only when the
        // function returns true.
        addWorld(static_cast<int>(world), levels);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return true;
}

// "1-3", "1-3..2-4" (every level from the first to the last, across worlds), comma-separated.
bool parseLevelList(const std::string& text, std::vector<LevelRef>& levels) {
    size_t start = 0;
    while (start <= text.size()) {
        const size_t comma = text.find(',', start);
        const std::string item =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const size_t dots = item.find("..");
        LevelRef first;
        LevelRef last;
        // A single level is treated as a range whose two ends are equal, so the code below serves
        // both forms.
        if (dots == std::string::npos) {
            if (!parseLevelRef(item, first)) return false;
            last = first;
        } else if (!parseLevelRef(item.substr(0, dots), first) ||
                   !parseLevelRef(item.substr(dots + 2), last)) {
            return false;
        }
        // Both ends become one running index counted from 0, which lets a range cross worlds. For
        // "1-3..2-4", `from` is 0 * 10 + 2 = 2 and `to` is 1 * 10 + 3 = 13, giving twelve levels.
        const int from = first.worldIndex() * kLevelsPerWorld + first.levelIndex();
        const int to = last.worldIndex() * kLevelsPerWorld + last.levelIndex();
        // A backward range such as "2-1..1-9" (10 to 8) is an error; without this test the loop
        // would add nothing and the item would vanish silently.
        if (to < from) return false;
        // Undoes the index: 9 gives world 1, level 10, and 10 gives world 2, level 1.
        for (int i = from; i <= to; ++i)
            levels.push_back({i / kLevelsPerWorld + 1, i % kLevelsPerWorld + 1});
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return true;
}

}  // namespace

std::string LevelRef::name() const {
    return std::to_string(world) + "-" + std::to_string(level);
}

// The world is written as it is, counted from 1, but the level is written from 0: level 2-10 is in
// lev2-9.qmproj.
std::string levelFileName(const LevelRef& level) {
    return "lev" + std::to_string(level.world) + "-" + std::to_string(level.levelIndex()) + ".qmproj";
}

// Stops at the first problem and describes only that one in `error`. An empty list passes as soon
// as the directory exists.
bool checkAssetDir(const std::string& dir, const std::vector<LevelRef>& levels, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The error_code overload keeps a failed lookup, such as a missing path, from throwing; it
    // counts as no directory.
    if (!fs::is_directory(dir, ec)) {
        error = "no such directory";
        return false;
    }
    std::set<std::string> names;
    for (const LevelRef& level : levels) {
        const std::string name = levelFileName(level);
        // The selection may name a level more than once; each file is examined only the first
        // time.
        if (!names.insert(name).second) continue;
        const std::string why =
            eng::refusalOf((fs::path(dir) / name).string(), LevelFile::kMaxFileBytes, "a level project file");
        // This compares the wording returned by eng::refusalOf, so the two must change together.
        // If they differed, a missing file would fall through to the "is not playable" message
        // below and lose the hint about the asset pack.
        if (why == "no such file") {
            error = name + " not found; is this the asset pack?";
            return false;
        }
        if (!why.empty()) {
            error = "level " + level.name() + " is not playable: " + name + " " + why;
            return false;
        }
    }
    return true;
}

// Splits at the first dash, so "1-2-3" leaves "2-3" as the level, which parseNumber refuses for
// its dash; "-3" and "1-" fail on an empty half. `out` is written only once both halves are good.
bool parseLevelRef(const std::string& text, LevelRef& out) {
    const size_t dash = text.find('-');
    if (dash == std::string::npos) return false;
    long long world = 0;
    long long level = 0;
    if (!parseNumber(text.substr(0, dash), 1, kWorlds, world)) return false;
    if (!parseNumber(text.substr(dash + 1), 1, kLevelsPerWorld, level)) return false;
    out = {static_cast<int>(world), static_cast<int>(level)};
    return true;
}

bool parsePlayerOptions(const std::vector<std::string>& args, PlayerOptions& options, std::string& error) {
    // Starts from the defaults whatever the caller passed in. After a false return the options
    // hold whatever was read before the bad argument.
    options = PlayerOptions();
    bool levelsGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        // A reference to the element itself, not to the position `i`, so it still names the option
        // in messages after value() has moved `i` on.
        const std::string& arg = args[i];
        // The value of an option that takes one, or an error naming the option.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            // Moving `i` here makes the loop skip the value, which would otherwise be read as an
            // option. The next argument is taken whatever it looks like, even if it starts with
            // dashes.
            out = args[++i];
            return true;
        };
        std::string text;
        long long number = 0;
        if (arg == "-h" || arg == "--help") {
            // Parsing goes on after this, so a bad argument later on the line still makes the call
            // fail.
            options.help = true;
        } else if (arg == "--world") {
            if (!value(text)) return false;
            // Selections add up: "--world 2 --levels 1-3" leaves the ten levels of world 2
            // followed by 1-3.
            if (!parseWorlds(text, options.levels)) {
                error = "--world takes world numbers 1 to 5 (\"2\" or \"2,3\"), not \"" + text + "\"";
                return false;
            }
            levelsGiven = true;
        } else if (arg == "--levels") {
            if (!value(text)) return false;
            if (!parseLevelList(text, options.levels)) {
                error =
                    "--levels takes levels such as 1-3, 1-3..1-7 or 1-1,2-4 (worlds 1-5, levels 1-10), not "
                    "\"" +
                    text + "\"";
                return false;
            }
            levelsGiven = true;
        } else if (arg == "--all") {
            for (int world = 1; world <= kWorlds; ++world)
                addWorld(world, options.levels);
            levelsGiven = true;
        } else if (arg == "--seed") {
            if (!value(text)) return false;
            if (!parseNumber(text, 0, std::numeric_limits<uint32_t>::max(), number)) {
                error = "--seed takes a whole number from 0 to 4294967295, not \"" + text + "\"";
                return false;
            }
            options.seed = static_cast<uint32_t>(number);
            // Kept apart from the number because an explicit --seed 1 would otherwise look like
            // the default, and a replayed script may bring its own seed.
            options.seedGiven = true;
        } else if (arg == "--script") {
            if (!value(options.scriptPath)) return false;
        } else if (arg == "--record") {
            if (!value(options.recordPath)) return false;
        } else if (arg == "--frames") {
            if (!value(text)) return false;
            if (!parseNumber(text, 0, std::numeric_limits<int64_t>::max() / 2, number)) {
                error = "--frames takes a whole number of frames (0 for no limit), not \"" + text + "\"";
                return false;
            }
            options.frameLimit = number;
        } else if (arg == "--attempts") {
            if (!value(text)) return false;
            if (!parseNumber(text, 1, 1000, number)) {
                error = "--attempts takes a number from 1 to 1000, not \"" + text + "\"";
                return false;
            }
            options.attempts = static_cast<int>(number);
        } else if (arg == "--assets") {
            if (!value(options.assetDir)) return false;
            // value() only checks that an argument follows, and that argument may be an empty
            // string, so this case is refused separately.
            if (options.assetDir.empty()) {
                error = "--assets needs a directory";
                return false;
            }
        } else if (arg == "--dump") {
            options.dumpTree = true;
        } else if (arg == "--dump-all") {
            // Sets both flags, so --dump-all works without --dump, and giving both in either order
            // still prints every node.
            options.dumpTree = true;
            options.dumpAll = true;
        } else if (arg == "--progress") {
            // With both progress options on the line, the last one decides.
            options.progress = ProgressMode::On;
        } else if (arg == "--no-progress") {
            options.progress = ProgressMode::Off;
        } else if (arg == "--realtime") {
            options.realTime = true;
        } else if (arg == "--log") {
            options.showLog = true;
        } else if (arg == "--screens") {
            options.screens = true;
        } else {
            error = "unknown argument \"" + arg + "\"";
            return false;
        }
    }
    // World 1 is the fallback only when no selection option appeared; adding it unconditionally
    // would put ten extra levels behind every selection.
    if (!levelsGiven) addWorld(1, options.levels);
    return true;
}

// The default number of attempts is read from a fresh PlayerOptions, so it follows the struct. The
// other defaults and limits, such as seed 1 and world 1, are fixed text and have to be kept in
// step by hand.
std::string playerUsage(const std::string& defaultAssetDir) {
    return "usage: tavo_player [options]\n"
           "Plays the game headless from its splash, as a player would: through the main menu, the stories\n"
           "and the world map to each level of the selection (through the pre-level shop in worlds 2-5),\n"
           "drawing routes with touches, retrying with revive or replay, and on to the boss after a world's\n"
           "tenth level; after a boss the game rests overnight and the player takes the daily reward, and "
           "at\n"
           "the end it claims its trophies. A selection that starts later in the game first gets a saved "
           "game\n"
           "in which everything before it is done. One line per level and boss, then a summary.\n"
           "  --world W[,W...]    play whole worlds (default: world 1)\n"
           "  --levels LIST       levels such as 1-3, 1-3..1-7 or 1-1,2-4 (levels count from 1: 1-1 is "
           "lev1-0),\n"
           "                      played in the game's order\n"
           "  --all               the whole game: every level and boss of the five worlds\n"
           "  --seed S            seed of the game's random source (default 1, or the seed a replayed\n"
           "                      script was recorded with); runs are reproducible\n"
           "  --script FILE       replay the touches of FILE (recorded from the launch) instead of the\n"
           "                      built-in player; when the script ends, the run waits up to 30 s of game\n"
           "                      time for the level to end, then stops (the level's line says \"end of the\n"
           "                      script\" if it did not)\n"
           "  --record FILE       write the touches of the run to FILE, in the script format\n"
           "  --attempts N        tries per level, and fights per boss, before it counts as lost (default " +
           std::to_string(PlayerOptions().attempts) +
           "):\n"
           "                      each death or give-up ends a try, whether a revive or a replay follows\n"
           "  --frames N          stop after N frames of 1/60 s (default: no limit)\n"
           "  --assets DIR        asset directory, a relative one (here or in $TAVO_ASSETS) taken from the\n"
           "                      directory the player starts in (default: $TAVO_ASSETS, else the pack\n"
           "                      installed beside the program: " +
           defaultAssetDir +
           ")\n"
           "  --screens           print a line for every screen passed (menu, story, map, shop, store,\n"
           "                      boss, trophy room) with what the player did there\n"
           "  --dump              print the scene tree at the end, without hidden nodes\n"
           "  --dump-all          print it with every node, hidden ones included\n"
           "  --progress          show a progress bar on stderr (default: when stderr is a terminal):\n"
           "                      levels done, what is played, the level's try and the game's clock\n"
           "                      (game time, not the time the run takes)\n"
           "  --no-progress       never show it\n"
           "  --realtime          run at 60 frames per second instead of as fast as possible\n"
           "  --log               pass the game's log lines to stderr\n"
           "Script lines: <seconds> down|move|up|tap <x> <y>, design points, or <seconds> night (the game\n"
           "rests overnight); seconds from the launch.\n"
           "Each level's line gives its result, stars, the time left on its clock, gems and keys taken and\n"
           "its attempts: the tries it took, one more than its deaths and give-ups (a death that the hero\n"
           "is revived from counts as a try, as one followed by a replay does). A level won before and\n"
           "played again for the stars a closed world lacks is \"replayed\": it counts as its first win,\n"
           "and its note says whether the replay raised its stars. Each boss's line gives the fight's clock\n"
           "and the hero's energy at its end and the fights. The summary counts each level once, with its\n"
           "best stars, and adds up the attempts, the crystals earned and spent and the trophies claimed.\n"
           "Exit status: 0 every level and boss won, 1 something not won, 2 bad arguments, script or\n"
           "assets, or output that cannot be written (the report or the --record file).\n";
}

}  // namespace player
