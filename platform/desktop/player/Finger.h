// The built-in player's one finger: taps on buttons and points at a finger's pace, and strokes drawn one
// point a frame. Every screen player touches the game through it, so that a tap never lands in the middle
// of a stroke and two taps are never closer than a button takes them.
#pragma once

#include <vector>

#include "engine/Geometry.h"

namespace eng {
class MenuItem;
}

namespace player {

class TouchInput;

class Finger {
  public:
    // Button handlers accept a tap only more than 0.1 s after the last one they took.
    static constexpr double kPressGap = 0.2;

    explicit Finger(TouchInput& input) : input_(input) {}

    // The time of the frame about to be played, in seconds of the run.
    void setTime(double now) { now_ = now; }
    double now() const { return now_; }

    // A stroke is under way; continueStroke() draws its next point.
    bool busy() const { return next_ > 0 && next_ <= points_.size(); }
    void continueStroke();
    // Down at the first point, one move a frame through the others, up at the last; nothing for fewer than
    // two points.
    void stroke(std::vector<eng::Vec2> points);

    // Taps the middle of the item when it can be pressed now and the last tap is far enough back.
    bool press(const eng::MenuItem* item);
    // Taps the point when the last tap is far enough back.
    bool tap(const eng::Vec2& point);
    // Taps at once, whatever the pace (a door tapped while the hero is in it).
    void tapNow(const eng::Vec2& point);
    // Whether a tap now would keep the pace.
    bool ready() const { return now_ - lastTap_ >= kPressGap; }
    // What was just done counts as a tap for the pace (a stroke that drags the view).
    void pace() { lastTap_ = now_; }

    double lastTap() const { return lastTap_; }
    double strokeEnded() const { return strokeEnded_; }

  private:
    TouchInput& input_;
    double now_ = 0;
    double lastTap_ = -1;
    double strokeEnded_ = -1;
    std::vector<eng::Vec2> points_;
    size_t next_ = 0;
};

}  // namespace player
