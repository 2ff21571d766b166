/*
 * Turns the records of a run into printable lines. The level and boss formatters share
 * resultName() and formatTime(), fill fixed columns first and then append the free-text note.
 * formatSummary() works from the same records, folding replays into the level they belong to.
 * Nothing here keeps state or prints, so the caller decides when and where a line appears.
 */
#include "player/Report.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace player {

// Unfinished leaves the switch for the shared return at the end, which also covers a value outside
// the enum.
const char* resultName(LevelResult result) {
    switch (result) {
        case LevelResult::Won:
            return "won";
        case LevelResult::Lost:
            return "lost";
        case LevelResult::NotPlayable:
            return "not playable";
        case LevelResult::Unfinished:
            break;
    }
    return "unfinished";
}

std::string formatTime(int seconds) {
    // The sign is printed apart from the digits because -5 / 60 is 0 and would lose it: -5 gives
    // "-0:05", and -65 gives "-1:05".
    const int magnitude = std::abs(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%s%d:%02d", seconds < 0 ? "-" : "", magnitude / 60, magnitude % 60);
    return text;
}

std::string formatLevelLine(const LevelReport& report) {
    char line[256];
    // A level played again for its stars was won before and counts as that win: the replay itself wins or
    // loses nothing, it may only raise the level's stars.
    const bool replay = report.again && report.result != LevelResult::NotPlayable;
    // A replay that could not be built keeps "not playable", since "replayed" would hide that it
    // never ran.
    const char* result = replay ? "replayed" : resultName(report.result);
    // A level that could not be built, or that the run never reached, has nothing more to show.
    if (report.result == LevelResult::NotPlayable || report.attempts == 0) {
        std::snprintf(line, sizeof line, "level %-5s %-12s", report.level.name().c_str(), result);
    } else {
        std::snprintf(
            line, sizeof line, "level %-5s %-12s stars %d  time left %s  gems %d/%d  keys %d/%d  attempts %d",
            report.level.name().c_str(), result, report.stars, formatTime(report.secondsLeft).c_str(),
            report.gems, report.gemTotal, report.keys, report.keyTotal, report.attempts);
    }
    // The buffer holds only the fixed columns. Replay text and note are added to the string, so a
    // long note is not cut at the buffer's size.
    std::string out = line;
    if (replay) {
        // Only a won replay can improve: won with 3 stars after 2 reads "up from 2 to 3", while a
        // lost one, or another 2, reads "not improved, best 2".
        const bool improved = report.result == LevelResult::Won && report.stars > report.starsBefore;
        out += improved
                   ? "  (replay for stars: up from " + std::to_string(report.starsBefore) + " to " +
                         std::to_string(report.stars) + ")"
                   : "  (replay for stars: not improved, best " + std::to_string(report.starsBefore) + ")";
    }
    if (!report.note.empty()) out += "  (" + report.note + ")";
    return out;
}

std::string formatBossLine(const BossReport& report) {
    char line[256];
    // Without a fight there is no clock or energy to show, so the line ends after the result.
    if (report.attempts == 0)
        std::snprintf(line, sizeof line, "boss %-6d %-12s", report.world, resultName(report.result));
    else
        std::snprintf(line, sizeof line, "boss %-6d %-12s time left %s  energy %d  attempts %d", report.world,
                      resultName(report.result), formatTime(report.secondsLeft).c_str(), report.energy,
                      report.attempts);
    std::string out = line;
    if (!report.note.empty()) out += "  (" + report.note + ")";
    return out;
}

std::string formatSummary(const std::vector<LevelReport>& reports, const std::vector<BossReport>& bosses,
                          const RunTotals& totals, int64_t frames, double gameSeconds) {
    // Each level counts once, as first played, with the best stars any play of it earned.
    int counts[4] = {0, 0, 0, 0};
    int stars = 0;
    int attempts = 0;
    size_t levels = 0;
    for (const LevelReport& report : reports) {
        // Counted before replays are skipped, so their tries are in the total although their
        // results are not.
        attempts += report.attempts;
        if (report.again) continue;
        ++levels;
        // The enum value is the index, so the array needs one slot for each LevelResult, numbered
        // from 0.
        ++counts[static_cast<int>(report.result)];
        int best = report.stars;
        // Looks through all records of the same level, replays included: 2 stars at first and 3 on
        // a replay add 3, not 5.
        for (const LevelReport& other : reports)
            if (other.level == report.level) best = std::max(best, other.stars);
        stars += best;
    }
    int bossesWon = 0;
    for (const BossReport& boss : bosses)
        bossesWon += boss.result == LevelResult::Won ? 1 : 0;
    char line[480];
    // The star maximum is three per counted level, so 3 levels give "/9". The boss total comes
    // from the run's totals rather than the records, so bosses never fought still count in it.
    std::snprintf(line, sizeof line,
                  "summary: %zu %s, %d won, %d lost, %d not playable, %d unfinished; bosses %d of %d won; "
                  "stars %d/%zu; "
                  "attempts %d; crystals %d earned, %d spent; trophies %d claimed; %lld frames, %.1f s",
                  levels, levels == 1 ? "level" : "levels", counts[static_cast<int>(LevelResult::Won)],
                  counts[static_cast<int>(LevelResult::Lost)],
                  counts[static_cast<int>(LevelResult::NotPlayable)],
                  counts[static_cast<int>(LevelResult::Unfinished)], bossesWon, totals.bosses, stars,
                  levels * 3, attempts, totals.crystalsEarned, totals.crystalsSpent, totals.trophiesClaimed,
                  static_cast<long long>(frames), gameSeconds);
    return line;
}

}  // namespace player
