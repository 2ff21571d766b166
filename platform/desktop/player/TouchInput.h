// The player's only way into the game: touches handed to the engine's event dispatcher, the way the
// device's input reaches it. Every touch can also be written down as a touch script line.
#pragma once

#include <functional>
#include <string>

#include "engine/Geometry.h"
#include "player/TouchScript.h"

namespace player {

class TouchInput {
  public:
    // The current time of the run, in seconds, for the record.
    explicit TouchInput(std::function<double()> now) : now_(std::move(now)) {}

    void down(const eng::Vec2& point);
    void move(const eng::Vec2& point);
    void up(const eng::Vec2& point);
    // Down and up at once.
    void tap(const eng::Vec2& point);
    void inject(const TouchEvent& event);

    bool fingerDown() const { return fingerDown_; }
    const eng::Vec2& lastPoint() const { return last_; }
    // Called with every touch as it is injected (the recorder).
    void setListener(std::function<void(const TouchEvent&)> listener) { listener_ = std::move(listener); }

  private:
    void send(TouchPhase phase, const eng::Vec2& point);

    std::function<double()> now_;
    std::function<void(const TouchEvent&)> listener_;
    bool fingerDown_ = false;
    eng::Vec2 last_;
};

}  // namespace player
