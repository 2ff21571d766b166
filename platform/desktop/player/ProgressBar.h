// A one-line progress bar on a terminal: levels done of the selection, what is being played (a level, a
// boss, the trophy room), the level's try, and the game's own clock since the launch (the time the game
// lived through, not the time the run took):
//
//   [#####...................] 3/10  level 1-4  try 2  game time 612 s
//
// Drawn in place with a carriage return, at most a few times per second of game time.
#pragma once

#include <cstdio>
#include <string>

namespace player {

class ProgressBar {
  public:
    ProgressBar(bool enabled, std::FILE* out) : enabled_(enabled), out_(out) {}

    // `playing` names what is played ("level 1-4", "boss 1"); `attempt` is the level's try, 0 for none.
    void update(int done, int total, const std::string& playing, int attempt, double gameSeconds);
    // Wipes the bar so that a report line can be printed on a clean line; the next update draws it again.
    void clear();

  private:
    bool enabled_;
    std::FILE* out_;
    bool shown_ = false;
    std::string last_;
};

}  // namespace player
