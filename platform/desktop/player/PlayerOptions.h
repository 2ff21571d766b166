// The headless player's command line: which levels to play, how (built-in player or a touch script), and
// what to print. Level numbers count from 1 on both sides, as the world map shows them: level 1-1 is the
// level file lev1-0. Every run starts the game from its splash; the selection is played in the game's
// order, through the menu and the map.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace player {

// A level as the player names it: world 1 to 5, level 1 to 10.
struct LevelRef {
    int world = 1;
    int level = 1;

    int worldIndex() const { return world - 1; }  // Utils' selectedWorld
    int levelIndex() const { return level - 1; }  // Utils' selectedLevel
    std::string name() const;                     // "1-1"
    bool operator==(const LevelRef& other) const { return world == other.world && level == other.level; }
    bool operator!=(const LevelRef& other) const { return !(*this == other); }
};

enum class ProgressMode { Auto, On, Off };

struct PlayerOptions {
    std::vector<LevelRef> levels;  // in playing order; world 1 when none was named
    uint32_t seed = 1;             // the game's random source
    bool seedGiven = false;        // --seed was named (a replay otherwise takes its script's seed)
    std::string scriptPath;        // a touch script to replay instead of the built-in player
    std::string recordPath;        // where to write the touches the run injects, as a script
    int64_t frameLimit = 0;        // frames of the whole run; 0 for no limit
    int attempts = 8;              // tries per level before the built-in player gives it up
    bool dumpTree = false;         // print the scene tree at the end
    bool dumpAll = false;          // with hidden nodes too
    std::string assetDir;          // empty: the engine's default search path
    ProgressMode progress = ProgressMode::Auto;
    bool realTime = false;  // pace the frames at the frame interval instead of running flat out
    bool showLog = false;   // pass the engine's log lines to stderr
    bool screens = false;   // print a line for every screen passed
    bool help = false;
};

// Reads the arguments (without the program name). False with `error` set on a bad argument.
bool parsePlayerOptions(const std::vector<std::string>& args, PlayerOptions& options, std::string& error);

// "1-3" -> world 1, level 3. False for anything else or out of range.
bool parseLevelRef(const std::string& text, LevelRef& out);

// The help text; `defaultAssetDir` is where the program looks for its assets without --assets.
std::string playerUsage(const std::string& defaultAssetDir);

// The asset directory must exist and hold the level files of the selection, each a regular file the game
// would read (see LevelFile::kMaxFileBytes). False with `error` saying what is wrong ("no such directory",
// "lev1-0.qmproj not found; ...", "level 1-1 is not playable: lev1-0.qmproj is a FIFO, not a regular file").
bool checkAssetDir(const std::string& dir, const std::vector<LevelRef>& levels, std::string& error);
// The file name of a level: 1-1 is "lev1-0.qmproj".
std::string levelFileName(const LevelRef& level);

}  // namespace player
