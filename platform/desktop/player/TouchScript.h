// A touch script: timed finger events in design points, one a line, for replaying a run without the
// built-in player (and for recording what a run injected).
//
//   # comment
//   0.75 down 480 320      seconds from the start of the run, phase, x, y
//   0.77 move 500 320
//   0.80 up 510 320
//   3.00 tap 812 96        down and up in the same frame
//   5400.5 night           not a touch: the game rests in the background overnight (the device's clock
//                          moves on a day) and comes back
//
// Times never go back. One finger.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/Geometry.h"

namespace player {

enum class TouchPhase { Down, Move, Up, Tap, Night };

struct TouchEvent {
    double time = 0;  // seconds from the start of the run
    TouchPhase phase = TouchPhase::Tap;
    eng::Vec2 point;  // none for a night
};

class TouchScript {
  public:
    // Reads a whole script. False with `error` naming the line and what is wrong; `events` is then empty.
    bool read(std::istream& in, std::string& error);
    // Bound of a script file read: a recording of the whole game is about 2 MB.
    static constexpr size_t kMaxFileBytes = size_t(64) << 20;

    // As read, from a file; a missing file, a directory, a FIFO or device (no regular file), a file larger
    // than kMaxFileBytes (refused unread) or a script without a single touch is refused too.
    bool load(const std::string& path, std::string& error);

    // The header line a recording starts with, naming the run's seed.
    static std::string header(uint32_t seed);

    // The events due at `now` (their time at most `now`) that were not handed out yet, in order.
    std::vector<TouchEvent> take(double now);
    bool finished() const { return next_ >= events.size(); }
    // Time of the last event; 0 for an empty script.
    double endTime() const { return events.empty() ? 0 : events.back().time; }

    static const char* phaseName(TouchPhase phase);
    // One script line for the event (no newline).
    static std::string format(const TouchEvent& event);

    std::vector<TouchEvent> events;
    bool hasSeed = false;  // the script's header names the seed of the recorded run
    uint32_t seed = 0;

  private:
    size_t next_ = 0;
};

}  // namespace player
