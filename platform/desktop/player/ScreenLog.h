// The run's lines in the order things happened: the line of each level and boss as its record closes, and
// the screens it passes, one line each as the player leaves them (printed with --screens): which screen it
// was and what the player did there.
//
//   screen splash
//   screen menu        dungeon
//   screen story 0     4 taps
//   screen map         world 1; level 1-1
//   screen shop 2-4    bought Vextor Gloves for 50 crystals; using Vextor Gloves
//   screen boss 2      won
//
// Levels have lines of their own and no screen line; a reaper fight belongs to its level.
#pragma once

#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Ref.h"

namespace player {

class ScreenLog {
  public:
    // Looks at the running screen after a frame: a new one closes the line of the one before.
    void observe();
    // What the player did on the screen now shown, for its line.
    void note(const std::string& what);
    // A line of its own between screens (the night), printed with the screens.
    void event(const std::string& line) { lines_.push_back({line, true}); }
    // A level's or a boss's line, always printed.
    void record(const std::string& line) { lines_.push_back({line, false}); }
    // Closes the line of the screen still shown (the end of the run).
    void finish();

    struct Line {
        std::string text;
        bool screen = false;  // a screen's line or an event: printed with --screens only
    };
    // Lines not taken yet, in order.
    std::vector<Line> take();

  private:
    void closeLine();

    eng::RefPtr<eng::Node> shown_;  // the layer of the screen shown, held so that a new one is told apart
    std::string title_;             // "" for a screen that gets no line (a level)
    std::vector<std::string> notes_;
    std::vector<Line> lines_;
};

}  // namespace player
