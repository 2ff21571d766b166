/*
 * Keeps action time in whole microseconds and turns it into a fraction only at the end. Both
 * step() and update() lead to progressTo(), which clamps the elapsed time and hands it to apply().
 * startWithTarget() resets that state for each run.
 */
#include "engine/Action.h"

#include <algorithm>
#include <cmath>

namespace eng {

int64_t addDurations(int64_t a, int64_t b) {
    if (a >= kForeverMicros || b >= kForeverMicros) return kForeverMicros;
    return std::min(a + b, kForeverMicros);
}

int64_t multiplyDuration(int64_t d, int64_t n) {
    if (d <= 0 || n <= 0) return 0;
    // Dividing first keeps the product from overflowing: 2^59 times 2 gives forever.
    if (d >= kForeverMicros || n >= kForeverMicros / d) return kForeverMicros;
    return std::min(d * n, kForeverMicros);
}

void Action::startWithTarget(Node* target) {
    _target = target;
    _originalTarget = target;
    _running = true;
    ++_runCount;
}

void Action::stop() {
    _running = false;
    _target = nullptr;
}

void Action::update(float t) {
    (void)t;
}

void FiniteTimeAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _elapsed = 0;
    _ticked = false;
}

void FiniteTimeAction::step(int64_t dtMicros) {
    progressTo(addDurations(_elapsed, dtMicros < 0 ? 0 : dtMicros));
}

void FiniteTimeAction::update(float t) {
    double f = std::clamp(static_cast<double>(t), 0.0, 1.0);
    progressTo(static_cast<int64_t>(std::llround(f * static_cast<double>(_duration))));
}

bool FiniteTimeAction::isDone() const {
    // A zero-duration action is not done until one tick has applied its end state.
    return _ticked && _elapsed >= _duration;
}

void FiniteTimeAction::progressTo(int64_t elapsedMicros) {
    // Set before apply(), so that a restart from inside it keeps its reset values.
    _elapsed = std::clamp<int64_t>(elapsedMicros, 0, _duration);
    _ticked = true;
    apply(_elapsed);
}

void FiniteTimeAction::apply(int64_t elapsedMicros) {
    if (_duration <= 0) {
        updateFraction(1.0f);
        return;
    }
    updateFraction(static_cast<float>(static_cast<double>(elapsedMicros) / static_cast<double>(_duration)));
}

}  // namespace eng
