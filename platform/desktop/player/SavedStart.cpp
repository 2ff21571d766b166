/*
 * Turns a record of won levels and beaten bosses into a short English summary, and into entries in
 * the game's store. The summary names complete worlds first, then the levels and the bosses of the
 * other worlds, so nothing is told twice. Neighbours are joined into runs by comparing each entry
 * with the one before, which is why the levels must come in game order.
 */
#include "player/SavedStart.h"

#include <algorithm>

#include "engine/UserDefault.h"
#include "services/Utils.h"

namespace player {

namespace {

constexpr int kWorlds = 5;
constexpr int kLevelsPerWorld = 10;
constexpr int kStars = 3;

// Numbers run on across worlds: the tenth level of one world and the first of the next differ by
// 1, so a run may cross the border.
int gameIndex(const LevelRef& level) {
    return level.worldIndex() * kLevelsPerWorld + level.levelIndex();
}

// "a", "a and b", "a, b and c".
std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += i + 1 == parts.size() ? " and " : ", ";
        out += parts[i];
    }
    return out;
}

// Runs of consecutive names as "first<to>last" or "first", after the singular or plural noun.
using Runs = std::vector<std::pair<std::string, std::string>>;
// Needs at least one run, since with none it would return the bare noun. A single run is plural
// when its ends differ: 1 to 3 gives "worlds 1-3", 2 to 2 gives "world 2".
std::string namedRuns(const Runs& runs, const char* one, const char* many, const char* to) {
    bool plural = runs.size() > 1;
    for (const auto& [first, last] : runs)
        plural = plural || first != last;
    std::string out = plural ? many : one;
    for (size_t i = 0; i < runs.size(); ++i) {
        const auto& [first, last] = runs[i];
        out += (i == 0 ? " " : ", ") + (first == last ? first : first + to + last);
    }
    return out;
}

}  // namespace

std::string SavedStart::describe() const {
    auto hasLevel = [this](int world, int level) {
        return std::find(levels.begin(), levels.end(), LevelRef{world, level}) != levels.end();
    };
    auto hasBoss = [this](int world) {
        return std::find(bosses.begin(), bosses.end(), world) != bosses.end();
    };
    auto complete = [&](int world) {
        for (int level = 1; level <= kLevelsPerWorld; ++level)
            if (!hasLevel(world, level)) return false;
        return hasBoss(world);
    };
    std::vector<std::string> parts;
    // Whole worlds first, as runs of world numbers.
    Runs worldRuns;
    for (int world = 1; world <= kWorlds; ++world) {
        if (!complete(world)) continue;
        // Worlds 1, 2 and 4 give "1-2, 4". The emptiness test comes first, so back() has a run to
        // extend.
        if (!worldRuns.empty() && complete(world - 1))
            worldRuns.back().second = std::to_string(world);
        else
            worldRuns.emplace_back(std::to_string(world), std::to_string(world));
    }
    if (!worldRuns.empty()) parts.push_back(namedRuns(worldRuns, "world", "worlds", "-"));
    // Then the levels of the other worlds, as runs in game order.
    Runs levelRuns;
    // The first comparison is then with -1, which no valid level has, so the first level opens a
    // run.
    int last = -2;
    for (const LevelRef& level : levels) {
        if (complete(level.world)) continue;
        if (gameIndex(level) == last + 1)
            levelRuns.back().second = level.name();
        else
            levelRuns.emplace_back(level.name(), level.name());
        last = gameIndex(level);
    }
    if (!levelRuns.empty()) parts.push_back(namedRuns(levelRuns, "level", "levels", ".."));
    for (int world : bosses)
        if (!complete(world)) parts.push_back("boss " + std::to_string(world));
    return joined(parts);
}

void writeSavedStart(const SavedStart& saved) {
    // Leaves before the opening story is marked, so an empty start writes nothing.
    if (saved.empty()) return;
    Utils* utils = Utils::sharedUtils();
    eng::UserDefault::Transaction group;
    utils->setSavedWorld(0, "saved_sequence_seen", 1);  // the opening story
    for (const LevelRef& level : saved.levels)
        utils->setSavedWorldLevel(level.worldIndex(), level.levelIndex(), "saved_stars", kStars);
    for (int world : saved.bosses) {
        utils->setSavedWorld(world - 1, "saved_boos_defeated", 1);
        // Story 0 is the opening and each world adds two: world 1 has 1 and 2, world 3 has 5 and
        // 6.
        utils->setSavedWorld(2 * world - 1, "saved_sequence_seen", 1);  // before the boss
        utils->setSavedWorld(2 * world, "saved_sequence_seen", 1);      // after it
    }
}

}  // namespace player
