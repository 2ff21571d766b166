// Actions that take time: moves, scales, rotations, fades, tint, blink, delay, the composites
// (Sequence, Spawn, Repeat, RepeatForever), frame animation (Animate) and the camera action Follow.
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/Action.h"
#include "engine/Geometry.h"

namespace eng {

class Animation;
class AnimationFrame;
class SpriteFrame;

class ActionInterval : public FiniteTimeAction {
  protected:
    explicit ActionInterval(int64_t durationMicros) : FiniteTimeAction(durationMicros) {}
};

// Moves by a distance. Several MoveBy on one node add up, and moves made by others while it runs are
// kept (the start point follows them).
class MoveBy : public ActionInterval {
  public:
    static MoveBy* create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    MoveBy* clone() const override;

  protected:
    MoveBy(int64_t d, const Vec2& delta) : ActionInterval(d), _delta(delta) {}
    void updateFraction(float t) override;
    Vec2 _delta;
    Vec2 _start;
    Vec2 _previous;
};

// Moves to a point; ends exactly on it.
class MoveTo : public ActionInterval {
  public:
    static MoveTo* create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    MoveTo* clone() const override;

  protected:
    MoveTo(int64_t d, const Vec2& end) : ActionInterval(d), _end(end) {}
    void updateFraction(float t) override;
    Vec2 _end;
    Vec2 _start;
};

class ScaleTo : public ActionInterval {
  public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    ScaleTo* clone() const override;

  protected:
    ScaleTo(int64_t d, float sx, float sy) : ActionInterval(d), _endX(sx), _endY(sy) {}
    void updateFraction(float t) override;
    float _endX, _endY;
    float _startX = 1, _startY = 1;
};

// Multiplies the scale found at the start.
class ScaleBy : public ScaleTo {
  public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    ScaleBy* clone() const override;

  protected:
    ScaleBy(int64_t d, float sx, float sy) : ScaleTo(d, sx, sy), _byX(sx), _byY(sy) {}
    float _byX, _byY;
};

// Turns to an angle (degrees, clockwise) the short way round.
class RotateTo : public ActionInterval {
  public:
    static RotateTo* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    RotateTo* clone() const override;

  protected:
    RotateTo(int64_t d, float deg) : ActionInterval(d), _end(deg) {}
    void updateFraction(float t) override;
    float _end;
    float _start = 0, _diff = 0;
};

class RotateBy : public ActionInterval {
  public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    RotateBy* clone() const override;

  protected:
    RotateBy(int64_t d, float deg) : ActionInterval(d), _by(deg) {}
    void updateFraction(float t) override;
    float _by;
    float _start = 0;
};

// Fades from the opacity found at the start to `opacity`.
class FadeTo : public ActionInterval {
  public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    FadeTo* clone() const override;

  protected:
    FadeTo(int64_t d, uint8_t to) : ActionInterval(d), _to(to) {}
    void updateFraction(float t) override;
    uint8_t _to;
    uint8_t _from = 255;
};

class FadeIn : public FadeTo {
  public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;

  protected:
    explicit FadeIn(int64_t d) : FadeTo(d, 255) {}
};

class FadeOut : public FadeTo {
  public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;

  protected:
    explicit FadeOut(int64_t d) : FadeTo(d, 0) {}
};

// Tints from the colour found at the start.
class TintTo : public ActionInterval {
  public:
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
    void startWithTarget(Node* target) override;
    TintTo* clone() const override;

  protected:
    TintTo(int64_t d, Color3B to) : ActionInterval(d), _to(to) {}
    void updateFraction(float t) override;
    Color3B _to;
    Color3B _from;
};

// Hides and shows the node `times` times (each blink starts hidden, shows in its second half). When it
// ends or is stopped the node gets back the visibility it had at the start.
class Blink : public ActionInterval {
  public:
    static Blink* create(float duration, int times);
    void startWithTarget(Node* target) override;
    void stop() override;
    Blink* clone() const override;

  protected:
    Blink(int64_t d, int times) : ActionInterval(d), _times(times < 0 ? 0 : times) {}
    void apply(int64_t elapsedMicros) override;
    int _times;
    bool _originalVisible = true;
};

class DelayTime : public ActionInterval {
  public:
    static DelayTime* create(float duration);
    DelayTime* clone() const override;

  protected:
    explicit DelayTime(int64_t d) : ActionInterval(d) {}
};

namespace detail {
template <typename... Args>
using AllActions = std::enable_if_t<(std::is_convertible_v<Args, FiniteTimeAction*> && ...)>;
}

// Runs its parts one after another; a part that ends inside a frame hands the rest of that frame's
// time to the next part, so zero-duration parts (and several short parts in one long frame) all apply
// in order within the same frame. Null parts are skipped (a trailing nullptr is accepted).
class Sequence : public ActionInterval {
  public:
    template <typename... Args, typename = detail::AllActions<Args...>>
    static Sequence* create(Args... actions) {
        return create(std::vector<FiniteTimeAction*>{static_cast<FiniteTimeAction*>(actions)...});
    }
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    Sequence* clone() const override;

  protected:
    Sequence(int64_t d, std::vector<FiniteTimeAction*> parts);
    void apply(int64_t elapsedMicros) override;
    std::vector<FiniteTimeAction*> _parts;  // retained
    std::vector<int64_t> _starts;           // start of each part on the sequence's time line
    size_t _current = 0;
    bool _currentStarted = false;
};

// Runs its parts together; lasts as long as its longest part. Each part stops when it ends.
class Spawn : public ActionInterval {
  public:
    template <typename... Args, typename = detail::AllActions<Args...>>
    static Spawn* create(Args... actions) {
        return create(std::vector<FiniteTimeAction*>{static_cast<FiniteTimeAction*>(actions)...});
    }
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    ~Spawn() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    Spawn* clone() const override;

  protected:
    Spawn(int64_t d, std::vector<FiniteTimeAction*> parts);
    void apply(int64_t elapsedMicros) override;
    std::vector<FiniteTimeAction*> _parts;  // retained
    std::vector<char> _partDone;
};

// Runs an action `times` times, restarting it from the node's values each time.
class Repeat : public ActionInterval {
  public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    Repeat* clone() const override;
    FiniteTimeAction* getInnerAction() const { return _inner; }

  protected:
    Repeat(FiniteTimeAction* inner, unsigned times);
    void apply(int64_t elapsedMicros) override;
    FiniteTimeAction* _inner;  // retained
    unsigned _times;
    unsigned _completed = 0;
    bool _innerStarted = false;
};

// Runs an action again and again until it is stopped. A zero-duration action runs once per frame.
class RepeatForever : public ActionInterval {
  public:
    static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    RepeatForever* clone() const override;
    ActionInterval* getInnerAction() const { return _inner; }

  protected:
    explicit RepeatForever(ActionInterval* inner);
    void apply(int64_t elapsedMicros) override;
    ActionInterval* _inner;       // retained
    int64_t _iterationStart = 0;  // own time at which the inner action last (re)started
};

// Plays a frame animation on a Sprite. The animation's frames, delay per unit, loop count and restore
// flag are read when the Animate is created: later changes to the (shared) Animation affect only
// Animates created afterwards. Endless loops (Animation::kLoopForever) never end. When it ends or is
// stopped, the sprite goes back to the frame it showed at the start if the animation says so.
class Animate : public ActionInterval {
  public:
    static Animate* create(Animation* animation);  // nullptr animation -> nullptr + log
    ~Animate() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    Animate* clone() const override;
    Animation* getAnimation() const { return _animation; }
    // Index of the frame shown last (-1 before the first step).
    int getCurrentFrameIndex() const { return _shown; }

  protected:
    explicit Animate(Animation* animation);
    void apply(int64_t elapsedMicros) override;
    Animation* _animation;                 // retained
    std::vector<AnimationFrame*> _frames;  // retained; the frames when the Animate was created
    std::vector<int64_t> _frameStarts;     // start of each frame within one loop
    int64_t _loopMicros = 0;
    bool _restore = false;
    SpriteFrame* _original = nullptr;  // retained while running
    int _shown = -1;
    bool _warned = false;
};

// Camera action run on a layer: keeps the followed node (a child of the layer) at the centre of the
// visible screen, with the layer kept inside `boundary` (in the layer's own coordinates, usually the
// level's picture). Where the boundary is narrower (or lower) than the screen, that axis stays fixed with
// the boundary centred on the screen. A zero boundary means no limits. Ends when the followed node
// leaves its parent.
class Follow : public Action {
  public:
    static Follow* create(Node* followed, const Rect& boundary = Rect());
    ~Follow() override;

    void startWithTarget(Node* target) override;
    void step(int64_t dtMicros) override;
    bool isDone() const override;
    Follow* clone() const override;

    // The position the layer would get for the followed node at `p` (for tests and callers that place
    // the camera at once).
    Vec2 clampedPosition(const Vec2& followedPosition) const;

  protected:
    Follow(Node* followed, const Rect& boundary);
    // The visible screen and the layer positions that keep the boundary covering it.
    void measureScreen();
    Node* _followed;  // retained
    Rect _boundary;
    bool _bounded = false;
    Vec2 _screenCentre;
    float _minX = 0, _maxX = 0, _minY = 0, _maxY = 0;
};

}  // namespace eng
