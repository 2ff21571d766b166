/*
 * Turns strokes and taps into touch input, stamping each tap with the frame's time so that later
 * presses can be paced against it.
 */
#include "player/Finger.h"

#include <optional>

#include "player/SceneProbe.h"
#include "player/TouchInput.h"

namespace player {

void Finger::stroke(std::vector<eng::Vec2> points) {
    if (points.size() < 2) return;
    points_ = std::move(points);
    next_ = 1;
    input_.down(points_.front());
}

void Finger::continueStroke() {
    if (!busy()) return;
    // One point a frame: the drawer takes a point only more than 10 ms after the last one.
    if (next_ + 1 < points_.size()) {
        input_.move(points_[next_++]);
        return;
    }
    input_.move(points_.back());
    input_.up(points_.back());
    // One past the size, which makes busy() false: with three points next_ goes 1, 2, 4, and the
    // last point is moved to and lifted in the same frame.
    next_ = points_.size() + 1;
    strokeEnded_ = now_;
}

bool Finger::press(const eng::MenuItem* item) {
    if (!ready()) return false;
    const std::optional<eng::Vec2> point = pressPoint(item);
    if (!point) return false;
    tapNow(*point);
    return true;
}

bool Finger::tap(const eng::Vec2& point) {
    if (!ready()) return false;
    tapNow(point);
    return true;
}

void Finger::tapNow(const eng::Vec2& point) {
    input_.tap(point);
    lastTap_ = now_;
}

}  // namespace player
