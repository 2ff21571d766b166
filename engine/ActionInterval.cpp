/*
 * Turns elapsed microseconds into changes on a node, mostly by interpolating from values captured
 * when an action starts. startWithTarget must therefore come before any stepping; after it, simple
 * actions receive a fraction in updateFraction, while Blink, Animate and the composites work on
 * whole microseconds in apply. Composites retain their parts, pass them local time and stop each
 * one that reaches its duration. A part may stop or restart the composite that runs it, so apply
 * notes the run count first and checks it after a part finishes and after it is stopped. Follow
 * stands apart: it places its target afresh in each step.
 */
#include "engine/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"

namespace eng {

namespace {

template <typename T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

// Works in float so that falling ranges need no unsigned subtraction, then rounds to the nearest
// integer with halves away from zero: 255 to 0 at 0.5 gives 127.5, hence 128. The clamp comes
// before the narrowing cast, so a fraction outside 0 to 1 cannot wrap round.
uint8_t lerpByte(uint8_t from, uint8_t to, float t) {
    long v = std::lround(static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * t);
    return static_cast<uint8_t>(std::clamp(v, 0L, 255L));
}

// Keeps order and duplicates; only null entries go. An empty result is allowed and gives a
// composite of zero duration.
std::vector<FiniteTimeAction*> nonNull(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> parts;
    for (FiniteTimeAction* a : actions) {
        if (a) parts.push_back(a);
    }
    return parts;
}

// A part whose clone is null is left out, so callers must compute the duration from the copies,
// not take over the old one. The copies are not retained here; the composite's constructor does
// that.
std::vector<FiniteTimeAction*> cloneParts(const std::vector<FiniteTimeAction*>& parts) {
    std::vector<FiniteTimeAction*> copies;
    for (FiniteTimeAction* p : parts) {
        if (auto* c = static_cast<FiniteTimeAction*>(p->clone())) copies.push_back(c);
    }
    return copies;
}

}  // namespace

// ---- MoveBy / MoveTo ----

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return autoreleased(new MoveBy(toMicros(duration), delta));
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Both start equal, so the first update sees no foreign movement.
    _start = _previous = target->getPosition();
}

void MoveBy::updateFraction(float t) {
    // Moves made by others since the last step shift the start, so they are kept.
    Vec2 current = _target->getPosition();
    // Example along x: start 0, delta 100, and the last step set 25. If something else has since
    // moved the node to 30, the start becomes 5, and at t = 0.5 the node goes to 55 instead of 50.
    _start += current - _previous;
    Vec2 next = _start + _delta * t;
    _target->setPosition(next);
    _previous = next;
}

MoveBy* MoveBy::clone() const {
    return autoreleased(new MoveBy(_duration, _delta));
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return autoreleased(new MoveTo(toMicros(duration), position));
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
}

// Unlike MoveBy, this overwrites moves made by others while it runs. The end point is assigned
// directly at t >= 1 because the float sum could miss it by a rounding error.
void MoveTo::updateFraction(float t) {
    _target->setPosition(t >= 1.0f ? _end : _start + (_end - _start) * t);
}

MoveTo* MoveTo::clone() const {
    return autoreleased(new MoveTo(_duration, _end));
}

// ---- ScaleTo / ScaleBy ----

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return autoreleased(new ScaleTo(toMicros(duration), scaleX, scaleY));
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
}

void ScaleTo::updateFraction(float t) {
    // Assigning the end values avoids leaving a small rounding error in the final scale.
    if (t >= 1.0f) {
        _target->setScale(_endX, _endY);
        return;
    }
    _target->setScale(_startX + (_endX - _startX) * t, _startY + (_endY - _startY) * t);
}

ScaleTo* ScaleTo::clone() const {
    return autoreleased(new ScaleTo(_duration, _endX, _endY));
}

ScaleBy* ScaleBy::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    return autoreleased(new ScaleBy(toMicros(duration), scaleX, scaleY));
}

// The base call must come first, since it reads the start scale that the end is computed from. A
// node at scale 2 with factor 1.5 ends at 3; a second run starts from 3 and ends at 4.5.
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    _endX = _startX * _byX;
    _endY = _startY * _byY;
}

// Copies the factors, not _endX and _endY, which hold absolute scales once the action has been
// started.
ScaleBy* ScaleBy::clone() const {
    return autoreleased(new ScaleBy(_duration, _byX, _byY));
}

// ---- RotateTo / RotateBy ----

RotateTo* RotateTo::create(float duration, float degrees) {
    return autoreleased(new RotateTo(toMicros(duration), degrees));
}

// Reduces the turn to between -180 and 180 degrees. From 350 to 10 the raw difference is -340,
// which becomes +20, so the node turns forward through 360.
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getRotation();
    // fmod keeps the sign of its first operand, so the result lies strictly between -360 and 360
    // and one correction either way is enough.
    float diff = std::fmod(_end - _start, 360.0f);
    if (diff > 180.0f) diff -= 360.0f;
    if (diff < -180.0f) diff += 360.0f;
    _diff = diff;
}

// Finishes on the requested angle itself: in the 350 to 10 case the interpolation heads for 370,
// but the node is left at 10.
void RotateTo::updateFraction(float t) {
    _target->setRotation(t >= 1.0f ? _end : _start + _diff * t);
}

RotateTo* RotateTo::clone() const {
    return autoreleased(new RotateTo(_duration, _end));
}

RotateBy* RotateBy::create(float duration, float degrees) {
    return autoreleased(new RotateBy(toMicros(duration), degrees));
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getRotation();
}

// The angle is not reduced, so 720 degrees really gives two full turns.
void RotateBy::updateFraction(float t) {
    _target->setRotation(_start + _by * t);
}

RotateBy* RotateBy::clone() const {
    return autoreleased(new RotateBy(_duration, _by));
}

// ---- Fades and tint ----

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return autoreleased(new FadeTo(toMicros(duration), opacity));
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getOpacity();
}

// The start opacity is read when the action starts, so a FadeOut that interrupts a half-finished
// FadeIn goes on from the current value without a jump.
void FadeTo::updateFraction(float t) {
    _target->setOpacity(t >= 1.0f ? _to : lerpByte(_from, _to, t));
}

FadeTo* FadeTo::clone() const {
    return autoreleased(new FadeTo(_duration, _to));
}

FadeIn* FadeIn::create(float duration) {
    return autoreleased(new FadeIn(toMicros(duration)));
}
FadeIn* FadeIn::clone() const {
    return autoreleased(new FadeIn(_duration));
}
FadeOut* FadeOut::create(float duration) {
    return autoreleased(new FadeOut(toMicros(duration)));
}
FadeOut* FadeOut::clone() const {
    return autoreleased(new FadeOut(_duration));
}

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    return autoreleased(new TintTo(toMicros(duration), Color3B(r, g, b)));
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getColor();
}

// Each channel is interpolated and rounded separately; at the end the exact colour is set.
void TintTo::updateFraction(float t) {
    if (t >= 1.0f) {
        _target->setColor(_to);
        return;
    }
    _target->setColor(
        Color3B(lerpByte(_from.r, _to.r, t), lerpByte(_from.g, _to.g, t), lerpByte(_from.b, _to.b, t)));
}

TintTo* TintTo::clone() const {
    return autoreleased(new TintTo(_duration, _to));
}

// ---- Blink ----

Blink* Blink::create(float duration, int times) {
    return autoreleased(new Blink(toMicros(duration), times));
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _originalVisible = target->isVisible();
}

void Blink::apply(int64_t elapsed) {
    // Also guards the division by _times and the remainder by _duration below.
    if (_times <= 0 || _duration <= 0) return;
    // Position inside the current blink, scaled by `times` to stay in whole microseconds: hidden in the
    // first half of each blink, shown in the second.
    int64_t phase;
    // The product would overflow 64 bits here, so the remainder is taken in floating point, which
    // may be less exact.
    if (elapsed > INT64_MAX / _times) {
        phase = static_cast<int64_t>(std::fmod(static_cast<long double>(elapsed) * _times, _duration));
    } else {
        // With 2 blinks in 1000 microseconds: at 200 the phase is 400, hidden; at 300 it is 600,
        // shown; at 500 it wraps to 0 and the second blink starts hidden.
        phase = (elapsed * _times) % _duration;
    }
    _target->setVisible(phase * 2 > _duration);
}

// The phase at the very end is 0, which hides the node, so this restore is what leaves it as it
// was found. It must run before the base stop, while the action still counts as running; an action
// that never started has no recorded visibility to put back.
void Blink::stop() {
    if (_target && isRunning()) _target->setVisible(_originalVisible);
    ActionInterval::stop();
}

Blink* Blink::clone() const {
    return autoreleased(new Blink(_duration, _times));
}

// ---- DelayTime ----

DelayTime* DelayTime::create(float duration) {
    return autoreleased(new DelayTime(toMicros(duration)));
}
DelayTime* DelayTime::clone() const {
    return autoreleased(new DelayTime(_duration));
}

// ---- Sequence ----

namespace {
// Uses the same addition as the Sequence constructor, so the total agrees with where the last part
// ends on the time line.
int64_t sumOf(const std::vector<FiniteTimeAction*>& parts) {
    int64_t total = 0;
    for (FiniteTimeAction* p : parts)
        total = addDurations(total, p->getDurationMicros());
    return total;
}
int64_t longestOf(const std::vector<FiniteTimeAction*>& parts) {
    int64_t longest = 0;
    for (FiniteTimeAction* p : parts)
        longest = std::max(longest, p->getDurationMicros());
    return longest;
}
}  // namespace

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> parts = nonNull(actions);
    // Computed in its own statement: argument evaluation order is not fixed, and the vector could
    // already be moved from if this stood inside the constructor call.
    int64_t total = sumOf(parts);
    return autoreleased(new Sequence(total, std::move(parts)));
}

// Builds the time line once: parts of 1 s, 0 s and 2 s get the starts 0, 1 and 1. Part durations
// must not change afterwards, since apply relies on these offsets. A part listed twice is retained
// twice, and the destructor releases it twice.
Sequence::Sequence(int64_t d, std::vector<FiniteTimeAction*> parts)
    : ActionInterval(d), _parts(std::move(parts)) {
    int64_t start = 0;
    for (FiniteTimeAction* p : _parts) {
        p->retain();
        _starts.push_back(start);
        start = addDurations(start, p->getDurationMicros());
    }
}

Sequence::~Sequence() {
    for (FiniteTimeAction* p : _parts)
        p->release();
}

// Parts are not started here. Each starts when its turn comes, so it reads the node's values as
// the parts before it left them.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _current = 0;
    _currentStarted = false;
}

// With starts 0, 1 and 1 and a step that reaches 1.5 s, the first part is finished at its full
// duration, the zero-length one is run, and the third is started and moved to 0.5 s, all in one
// call.
void Sequence::apply(int64_t elapsed) {
    const uint32_t run = runCount();
    while (_current < _parts.size()) {
        FiniteTimeAction* part = _parts[_current];
        int64_t local = elapsed - _starts[_current];
        if (local < 0) return;
        if (!_currentStarted) {
            // Set before the call, so a stop arriving from inside the part's start also reaches
            // the part.
            _currentStarted = true;
            part->startWithTarget(_target);
        }
        int64_t d = part->getDurationMicros();
        if (local < d) {
            part->progressTo(local);
            return;
        }
        // The part ends inside this step; the rest of the step goes to the next part.
        part->progressTo(d);
        // The part may have stopped or restarted this sequence; then _current belongs to the new
        // run and must not be advanced.
        if (!stillRunning(run)) return;
        // The bookkeeping moves on before the part is stopped, so a stop of the whole sequence
        // from inside that call does not stop the same part again.
        _currentStarted = false;
        ++_current;
        if (part->isRunning()) part->stop();
        if (!stillRunning(run)) return;
    }
}

// Only the part in progress needs stopping: earlier ones were stopped as they ended, later ones
// have not begun. The flag is cleared first so that a nested stop finds nothing left to do.
void Sequence::stop() {
    if (_currentStarted && _current < _parts.size()) {
        _currentStarted = false;
        FiniteTimeAction* part = _parts[_current];
        if (part->isRunning()) part->stop();
    }
    ActionInterval::stop();
}

// Clones the parts as well, because they hold per-run state that two sequences could not share.
Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies = cloneParts(_parts);
    const int64_t total = sumOf(copies);
    return autoreleased(new Sequence(total, std::move(copies)));
}

// ---- Spawn ----

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> parts = nonNull(actions);
    int64_t longest = longestOf(parts);
    return autoreleased(new Spawn(longest, std::move(parts)));
}

// _partDone is sized from the _parts member, not the parameter, which has been moved from by then.
// This relies on _parts being declared first.
Spawn::Spawn(int64_t d, std::vector<FiniteTimeAction*> parts)
    : ActionInterval(d), _parts(std::move(parts)), _partDone(_parts.size(), 0) {
    for (FiniteTimeAction* p : _parts)
        p->retain();
}

Spawn::~Spawn() {
    for (FiniteTimeAction* p : _parts)
        p->release();
}

// All parts start before any is stepped, so each captures the node's values from before the others
// change it.
void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    std::fill(_partDone.begin(), _partDone.end(), 0);
    for (FiniteTimeAction* p : _parts)
        p->startWithTarget(target);
}

// With parts of 1 s and 3 s, a step at 2 s gives the first its full 1 s and stops it, while the
// second moves to 2 s; later steps skip the first. A zero-duration part is finished on the first
// call.
void Spawn::apply(int64_t elapsed) {
    const uint32_t run = runCount();
    for (size_t i = 0; i < _parts.size(); ++i) {
        if (_partDone[i]) continue;
        FiniteTimeAction* part = _parts[i];
        int64_t d = part->getDurationMicros();
        // Capped so a short part ends at its own duration, however far the step reaches.
        int64_t local = std::min(elapsed, d);
        part->progressTo(local);
        if (!stillRunning(run)) return;
        if (local >= d) {
            // Marked before stopping, so that a nested Spawn::stop passes over this part.
            _partDone[i] = 1;
            if (part->isRunning()) part->stop();
            if (!stillRunning(run)) return;
        }
    }
}

// Marks every part done, including those not yet finished; startWithTarget clears the marks for
// the next run.
void Spawn::stop() {
    for (size_t i = 0; i < _parts.size(); ++i) {
        if (_partDone[i]) continue;
        _partDone[i] = 1;
        if (_parts[i]->isRunning()) _parts[i]->stop();
    }
    ActionInterval::stop();
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies = cloneParts(_parts);
    // Measured before the copies are moved into the new object, and from the copies because some
    // parts may have been dropped.
    const int64_t longest = longestOf(copies);
    return autoreleased(new Spawn(longest, std::move(copies)));
}

// ---- Repeat ----

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        log("Repeat::create: no action to repeat");
        return nullptr;
    }
    return autoreleased(new Repeat(action, times));
}

Repeat::Repeat(FiniteTimeAction* inner, unsigned times)
    : ActionInterval(multiplyDuration(inner->getDurationMicros(), times)), _inner(inner), _times(times) {
    _inner->retain();
}

Repeat::~Repeat() {
    _inner->release();
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _completed = 0;
    _innerStarted = false;
}

// With an inner action of 1 s, 3 times, and a step at 2.5 s, two rounds have been reached: the
// loop finishes whatever is missing of them, then the third is started and moved to 0.5 s.
void Repeat::apply(int64_t elapsed) {
    const uint32_t run = runCount();
    const int64_t d = _inner->getDurationMicros();
    // Zero-duration inner actions run all their times at once.
    const uint64_t reached = d <= 0 ? _times : std::min<uint64_t>(static_cast<uint64_t>(elapsed / d), _times);
    while (_completed < reached) {
        if (!_innerStarted) {
            _innerStarted = true;
            _inner->startWithTarget(_target);
        }
        // Each round is brought to its full duration, even when one long step skips over it, so no
        // round loses its final value.
        _inner->progressTo(d);
        if (!stillRunning(run)) return;
        _innerStarted = false;
        ++_completed;
        if (_inner->isRunning()) _inner->stop();
        if (!stillRunning(run)) return;
    }
    // Not entered once all rounds are done, so no extra round is started at the end.
    if (_completed < _times) {
        if (!_innerStarted) {
            _innerStarted = true;
            _inner->startWithTarget(_target);
        }
        _inner->progressTo(elapsed - static_cast<int64_t>(_completed) * d);
    }
}

// Between rounds the flag is false and the inner action is left alone.
void Repeat::stop() {
    if (_innerStarted) {
        _innerStarted = false;
        if (_inner->isRunning()) _inner->stop();
    }
    ActionInterval::stop();
}

// Null when the inner action cannot be cloned; callers must allow for that, as cloneParts does.
Repeat* Repeat::clone() const {
    auto* inner = static_cast<FiniteTimeAction*>(_inner->clone());
    return inner ? autoreleased(new Repeat(inner, _times)) : nullptr;
}

// ---- RepeatForever ----

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) {
        log("RepeatForever::create: no action to repeat");
        return nullptr;
    }
    return autoreleased(new RepeatForever(action));
}

RepeatForever::RepeatForever(ActionInterval* inner) : ActionInterval(kForeverMicros), _inner(inner) {
    _inner->retain();
}

RepeatForever::~RepeatForever() {
    _inner->release();
}

// The inner action is started right away, so apply can step it without a started flag.
void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _iterationStart = 0;
    _inner->startWithTarget(target);
}

// With an inner action of 400 ms and a step at 1000 ms, two iterations are finished, the iteration
// start moves to 800 ms, and the third is moved to 200 ms.
void RepeatForever::apply(int64_t elapsed) {
    const uint32_t run = runCount();
    const int64_t d = _inner->getDurationMicros();
    if (d <= 0) {
        // Once per step, or it would never end.
        _inner->progressTo(0);
        if (!stillRunning(run)) return;
        // An inner action that has already ended itself must not be stopped a second time.
        if (_inner->isRunning()) _inner->stop();
        if (!stillRunning(run)) return;
        _inner->startWithTarget(_target);
        return;
    }
    while (elapsed - _iterationStart >= d) {
        _inner->progressTo(d);
        if (!stillRunning(run)) return;
        if (_inner->isRunning()) _inner->stop();
        if (!stillRunning(run)) return;
        // Advances by the exact duration, not to the current time, so the overshoot of a step
        // carries over and the loops do not drift.
        _iterationStart += d;
        _inner->startWithTarget(_target);
    }
    _inner->progressTo(elapsed - _iterationStart);
}

// The inner action is stopped before this one, so it can still put back what it changed on the
// node.
void RepeatForever::stop() {
    if (_inner->isRunning()) _inner->stop();
    ActionInterval::stop();
}

RepeatForever* RepeatForever::clone() const {
    auto* inner = static_cast<ActionInterval*>(_inner->clone());
    return inner ? autoreleased(new RepeatForever(inner)) : nullptr;
}

// ---- Animate ----

namespace {
// A loop of no length gives zero duration even for endless animations, which would otherwise run
// forever without a frame change. A loop count of 0 plays once.
int64_t animateDuration(Animation* animation, int64_t loopMicros) {
    unsigned loops = animation->getLoops();
    if (loopMicros <= 0) return 0;
    if (loops == Animation::kLoopForever) return kForeverMicros;
    return multiplyDuration(loopMicros, loops == 0 ? 1 : loops);
}
int64_t loopLength(Animation* animation) {
    return toMicros(static_cast<double>(animation->getTotalDelayUnits()) * animation->getDelayPerUnit());
}
}  // namespace

Animate* Animate::create(Animation* animation) {
    if (!animation) {
        log("Animate::create: no animation");
        return nullptr;
    }
    return autoreleased(new Animate(animation));
}

// Takes its own list of the frames and retains each, since later changes to the Animation could
// drop them. The loop length is worked out twice because the base class needs the duration before
// the members exist.
Animate::Animate(Animation* animation)
    : ActionInterval(animateDuration(animation, loopLength(animation))),
      _animation(animation),
      _frames(animation->getFrames()),
      _loopMicros(loopLength(animation)),
      _restore(animation->getRestoreOriginalFrame()) {
    _animation->retain();
    double units = 0;
    const double delay = animation->getDelayPerUnit();
    for (AnimationFrame* f : _frames) {
        f->retain();
        // Converted from the running total rather than added up in microseconds, so rounding
        // errors do not build up. Frames of 1, 2 and 1 units start at 0, 1 and 3 units.
        _frameStarts.push_back(toMicros(units * delay));
        units += f->getDelayUnits();
    }
}

Animate::~Animate() {
    if (_original) _original->release();
    for (AnimationFrame* f : _frames)
        f->release();
    _animation->release();
}

// A target that is not a sprite does not end the action: it still takes its full time, so a
// sequence around it keeps its timing. The message is logged once per object, even over many
// restarts.
void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Forces the first apply to set a frame, even if that is frame 0.
    _shown = -1;
    // A restart without a stop in between would otherwise leak the frame retained by the earlier
    // run.
    if (_original) {
        _original->release();
        _original = nullptr;
    }
    auto* sprite = dynamic_cast<Sprite*>(target);
    if (!sprite) {
        if (!_warned) log("Animate: the target is not a sprite; nothing to animate");
        _warned = true;
        return;
    }
    if (_restore && sprite->getSpriteFrame()) {
        _original = sprite->getSpriteFrame();
        // Needed because the sprite is about to be given other frames and may no longer keep this
        // one alive.
        _original->retain();
    }
}

void Animate::apply(int64_t elapsed) {
    auto* sprite = dynamic_cast<Sprite*>(_target);
    if (!sprite || _frames.empty()) return;
    int index;
    // At the very end the remainder below would be 0 and show the first frame again, so the last
    // one is chosen directly.
    if (_loopMicros <= 0 || (_duration < kForeverMicros && elapsed >= _duration)) {
        index = static_cast<int>(_frames.size()) - 1;
    } else {
        int64_t within = elapsed % _loopMicros;
        // Finds the first frame that starts later and steps back one. With starts 0, 1 and 3
        // units, a time of 1.5 gives index 1, and exactly 3 gives index 2. A frame of zero units
        // shares its start with the next and is passed over.
        auto it = std::upper_bound(_frameStarts.begin(), _frameStarts.end(), within);
        index = static_cast<int>(it - _frameStarts.begin()) - 1;
    }
    if (index < 0) index = 0;
    // The sprite is touched only when the frame changes, not on every step.
    if (index != _shown) {
        _shown = index;
        sprite->setSpriteFrame(_frames[static_cast<size_t>(index)]->getSpriteFrame());
    }
}

// The sprite is restored while the action still counts as running and has its target, hence before
// the base stop. The retained frame is released either way, and clearing the pointer keeps the
// destructor from releasing it again.
void Animate::stop() {
    if (isRunning() && _original) {
        if (auto* sprite = dynamic_cast<Sprite*>(_target)) sprite->setSpriteFrame(_original);
    }
    if (_original) {
        _original->release();
        _original = nullptr;
    }
    ActionInterval::stop();
}

// Reads the shared Animation afresh, so a clone picks up changes made since this object was
// created.
Animate* Animate::clone() const {
    return autoreleased(new Animate(_animation));
}

// ---- Follow ----

Follow* Follow::create(Node* followed, const Rect& boundary) {
    if (!followed) {
        log("Follow::create: no node to follow");
        return nullptr;
    }
    return autoreleased(new Follow(followed, boundary));
}

// The followed node stays retained until destruction, so isDone can still ask for its parent after
// it has left the tree.
Follow::Follow(Node* followed, const Rect& boundary) : _followed(followed), _boundary(boundary) {
    _followed->retain();
    // One non-zero side is enough to switch the limits on, for both axes.
    _bounded = boundary.size.width != 0.0f || boundary.size.height != 0.0f;
    // Measured here too, so that clampedPosition gives a usable answer before the action is
    // started.
    measureScreen();
}

Follow::~Follow() {
    _followed->release();
}

// Measures again in case the visible area has changed since creation. It is not measured while
// running, so a later change takes effect only on a restart.
void Follow::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    measureScreen();
}

void Follow::measureScreen() {
    Director* director = Director::getInstance();
    const Size screen = director->getVisibleSize();
    const Vec2 origin = director->getVisibleOrigin();
    _screenCentre = origin + Vec2(screen.width * 0.5f, screen.height * 0.5f);
    // The layer's position p shows boundary x at screen x p + x: the boundary covers the screen while
    // origin.x + width - maxX <= p <= origin.x - minX.
    _minX = origin.x + screen.width - _boundary.getMaxX();
    _maxX = origin.x - _boundary.getMinX();
    _minY = origin.y + screen.height - _boundary.getMaxY();
    _maxY = origin.y - _boundary.getMinY();
    // Boundary narrower than the screen: no position covers it, so centre it.
    if (_maxX < _minX) _minX = _maxX = (_minX + _maxX) * 0.5f;
    // Example for one axis, with a screen 800 wide at origin 0: a boundary from 0 to 2000 gives
    // limits -1200 and 0. One from 0 to 600 gives 200 and 0, the wrong way round, so both become
    // 100 and the boundary's middle, 300, lands at 400.
    if (_maxY < _minY) _minY = _maxY = (_minY + _maxY) * 0.5f;
}

Vec2 Follow::clampedPosition(const Vec2& followedPosition) const {
    Vec2 p = _screenCentre - followedPosition;
    if (_bounded) {
        // std::clamp needs the lower limit not to exceed the upper, which measureScreen ensures.
        // With the limits -1200 and 0, a node at 100 asks for 300 and gets 0, while one at 1000
        // gets -600.
        p.x = std::clamp(p.x, _minX, _maxX);
        p.y = std::clamp(p.y, _minY, _maxY);
    }
    return p;
}

// Works from the current position alone, so the elapsed time does not matter and the camera
// follows without lag or smoothing.
void Follow::step(int64_t dtMicros) {
    (void)dtMicros;
    if (_target) _target->setPosition(clampedPosition(_followed->getPosition()));
}

bool Follow::isDone() const {
    return _followed->getParent() == nullptr;
}

// The clone follows the same node, not a copy of it, and takes its own reference.
Follow* Follow::clone() const {
    return autoreleased(new Follow(_followed, _boundary));
}

}  // namespace eng
