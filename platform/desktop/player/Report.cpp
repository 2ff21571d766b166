#include "player/Report.h"

#include <cstdio>
#include <cstdlib>

namespace player {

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
    const int magnitude = std::abs(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%s%d:%02d", seconds < 0 ? "-" : "", magnitude / 60, magnitude % 60);
    return text;
}

std::string formatLevelLine(const LevelReport& report) {
    char line[256];
    if (report.result == LevelResult::NotPlayable) {
        std::snprintf(line, sizeof line, "level %-5s %-12s", report.level.name().c_str(),
                      resultName(report.result));
    } else {
        std::snprintf(line, sizeof line,
                      "level %-5s %-12s stars %d  time left %s  gems %d/%d  keys %d/%d  attempts %d",
                      report.level.name().c_str(), resultName(report.result), report.stars,
                      formatTime(report.secondsLeft).c_str(), report.gems, report.gemTotal, report.keys,
                      report.keyTotal, report.attempts);
    }
    std::string out = line;
    if (!report.note.empty()) out += "  (" + report.note + ")";
    return out;
}

std::string formatSummary(const std::vector<LevelReport>& reports, int64_t frames, double gameSeconds) {
    int counts[4] = {0, 0, 0, 0};
    int stars = 0;
    int attempts = 0;
    for (const LevelReport& report : reports) {
        ++counts[static_cast<int>(report.result)];
        stars += report.stars;
        attempts += report.attempts;
    }
    char line[320];
    std::snprintf(
        line, sizeof line,
        "summary: %zu %s, %d won, %d lost, %d not playable, %d unfinished; stars %d/%zu; attempts %d; "
        "%lld frames, %.1f s",
        reports.size(), reports.size() == 1 ? "level" : "levels", counts[static_cast<int>(LevelResult::Won)],
        counts[static_cast<int>(LevelResult::Lost)], counts[static_cast<int>(LevelResult::NotPlayable)],
        counts[static_cast<int>(LevelResult::Unfinished)], stars, reports.size() * 3, attempts,
        static_cast<long long>(frames), gameSeconds);
    return line;
}

}  // namespace player
