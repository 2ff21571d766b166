// A one-line progress bar on a terminal: levels done, the level being played, its try and the game time.
// Drawn in place with a carriage return, at most a few times per second of game time.
#pragma once

#include <cstdio>
#include <string>

namespace player {

class ProgressBar {
  public:
    ProgressBar(bool enabled, std::FILE* out) : enabled_(enabled), out_(out) {}

    void update(int done, int total, const std::string& level, int attempt, double gameSeconds);
    // Wipes the bar so that a report line can be printed on a clean line; the next update draws it again.
    void clear();

  private:
    bool enabled_;
    std::FILE* out_;
    bool shown_ = false;
    std::string last_;
};

}  // namespace player
