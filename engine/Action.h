// Base classes of the action system: an action changes one node over time and is driven by the
// ActionManager, which steps it once per frame with the frame time in integer microseconds.
#pragma once

#include <cstdint>

#include "engine/Ref.h"

namespace eng {

class Node;

// Microseconds standing for "never ends" (endless animations, RepeatForever). Far from overflow even
// when a few of them are added or multiplied (saturating helpers below).
constexpr int64_t kForeverMicros = INT64_C(1) << 60;

// Saturating arithmetic on durations so that "forever" stays forever.
int64_t addDurations(int64_t a, int64_t b);
int64_t multiplyDuration(int64_t d, int64_t n);

// An action is run by at most one node at a time; the ActionManager retains it while it runs.
class Action : public Ref {
  public:
    static constexpr int kInvalidTag = -1;

    // Called when the action starts on a node (also by composite actions when a child begins).
    // Captures the start values; a restart begins from the node's values at that moment.
    virtual void startWithTarget(Node* target);
    // Called once when the action ends or is removed; restores what the action promises to restore.
    virtual void stop();
    // Advances by one frame of dtMicros.
    virtual void step(int64_t dtMicros) = 0;
    // Applies the state at fraction t (0..1) of the action's time line.
    virtual void update(float t);
    virtual bool isDone() const = 0;
    // A fresh copy that has not been started (autoreleased); nullptr where copying makes no sense.
    virtual Action* clone() const { return nullptr; }

    Node* getTarget() const { return _target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }
    bool isRunning() const { return _running; }

  protected:
    Action() = default;
    // True while the run that began with start number `run` goes on. Composite actions check it after
    // every child they drive: a child's callback may have stopped (or restarted) the whole action.
    bool stillRunning(uint32_t run) const { return _running && _runCount == run; }
    uint32_t runCount() const { return _runCount; }

    Node* _target = nullptr;          // not retained: the ActionManager retains the target
    Node* _originalTarget = nullptr;  // as _target, kept after stop() for inspection

  private:
    friend class ActionManager;
    int _tag = kInvalidTag;
    bool _running = false;
    uint32_t _runCount = 0;
    // Bookkeeping of the ActionManager.
    bool _scheduled = false;
    uint64_t _addedInPass = 0;
};

// An action with a known duration; its state is a function of the time elapsed since its start.
class FiniteTimeAction : public Action {
  public:
    float getDuration() const { return static_cast<float>(_duration) / 1e6f; }
    int64_t getDurationMicros() const { return _duration; }
    int64_t getElapsedMicros() const { return _elapsed; }

    void startWithTarget(Node* target) override;
    void step(int64_t dtMicros) override;
    // Composite actions treat time as a value: fractions become microseconds again.
    void update(float t) override;
    bool isDone() const override;

    // Brings the action to `elapsed` microseconds after its start (clamped to the duration). Time only
    // moves forward within one run. Composite actions drive their children with this.
    void progressTo(int64_t elapsedMicros);

  protected:
    explicit FiniteTimeAction(int64_t durationMicros) : _duration(durationMicros < 0 ? 0 : durationMicros) {}
    // Applies the state at `elapsed` (0..duration). Default: update(elapsed / duration), or update(1)
    // for a zero-duration action.
    virtual void apply(int64_t elapsedMicros);
    // Plain actions implement this: the state at fraction t (0..1).
    virtual void updateFraction(float t) { (void)t; }

    int64_t _duration;
    int64_t _elapsed = 0;
    bool _ticked = false;  // at least one progressTo since the start
};

}  // namespace eng
