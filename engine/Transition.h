// Scene transitions: a scene that stands in the stack while the incoming scene slides in, then hands
// its place to it. While one runs the covered scene is paused and no touches are dispatched.
#pragma once

#include <cstdint>

#include "engine/Scene.h"

namespace eng {

class TransitionScene : public Scene {
  public:
    ~TransitionScene() override;
    Scene* getInScene() const { return _inScene; }
    Scene* getOutScene() const { return _outScene; }
    float getDuration() const { return static_cast<float>(toSeconds(_duration)); }
    bool isFinished() const { return _elapsed >= _duration; }

    // Director side: the director enters and exits the scenes; the transition only keeps them and
    // moves them. `outScene` may be nullptr (nothing was shown).
    void begin(Scene* outScene);
    // Advances by one frame; true once the duration has run out.
    bool advance(int64_t dtMicros);
    // Leaves the incoming scene in its final place.
    void finish();

    std::string describe() const override;

  protected:
    bool initWithDuration(float seconds, Scene* inScene);
    // Progress 0..1 of the slide; subclasses move the scenes.
    virtual void applyProgress(float t) = 0;

    Scene* _inScene = nullptr;   // retained
    Scene* _outScene = nullptr;  // retained while running
    int64_t _duration = 0;
    int64_t _elapsed = 0;
};

// The incoming scene moves in from the right edge to its place.
class TransitionMoveInR : public TransitionScene {
  public:
    // nullptr with a log line when `scene` is nullptr.
    static TransitionMoveInR* create(float seconds, Scene* scene);
    std::string describe() const override;

  protected:
    void applyProgress(float t) override;
};

}  // namespace eng
