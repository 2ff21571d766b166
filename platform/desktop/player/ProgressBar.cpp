/*
 * Builds the whole bar as text and rewrites the terminal line only when that text differs from the
 * last one drawn. clear() forgets the drawn text, so the next update() draws even an unchanged
 * bar.
 */
#include "player/ProgressBar.h"

#include <algorithm>

namespace player {

namespace {
constexpr int kWidth = 24;
}

void ProgressBar::update(int done, int total, const std::string& playing, int attempt, double gameSeconds) {
    if (!enabled_) return;
    // With 3 of 10 done, 3 * 24 / 10 fills 7 cells. A zero total gives an empty bar.
    const int filled = total > 0 ? std::clamp(done * kWidth / total, 0, kWidth) : 0;
    char line[160];
    const std::string tryText = attempt > 0 ? "  try " + std::to_string(attempt) : "";
    std::snprintf(line, sizeof line, "[%s%s] %d/%d  %s%s  game time %.0f s", std::string(filled, '#').c_str(),
                  std::string(kWidth - filled, '.').c_str(), done, total,
                  playing.empty() ? "-" : playing.c_str(), tryText.c_str(), gameSeconds);
    if (shown_ && last_ == line) return;
    // The padding covers the tail of a longer earlier text.
    std::fprintf(out_, "\r%-78s", line);
    std::fflush(out_);
    shown_ = true;
    last_ = line;
}

void ProgressBar::clear() {
    if (!enabled_ || !shown_) return;
    std::fprintf(out_, "\r%78s\r", "");
    std::fflush(out_);
    shown_ = false;
    last_.clear();
}

}  // namespace player
