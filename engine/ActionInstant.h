// Zero-duration actions: callbacks and one-off changes to a node. Each applies once, in the frame step
// that reaches it, and lets an enclosing sequence go on within the same frame.
#pragma once

#include <functional>

#include "engine/Action.h"
#include "engine/Geometry.h"

namespace eng {

class ActionInstant : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override;

  protected:
    ActionInstant() : FiniteTimeAction(0) {}
    void apply(int64_t elapsedMicros) override;
    // The one-off change.
    virtual void fire() = 0;

  private:
    bool _fired = false;
};

// Calls a function (bind arguments into it).
class CallFunc : public ActionInstant {
  public:
    static CallFunc* create(std::function<void()> fn);
    CallFunc* clone() const override;

  protected:
    explicit CallFunc(std::function<void()> fn) : _fn(std::move(fn)) {}
    void fire() override;
    std::function<void()> _fn;
};

// Calls a function with the node the action runs on.
class CallFuncN : public ActionInstant {
  public:
    static CallFuncN* create(std::function<void(Node*)> fn);
    CallFuncN* clone() const override;

  protected:
    explicit CallFuncN(std::function<void(Node*)> fn) : _fn(std::move(fn)) {}
    void fire() override;
    std::function<void(Node*)> _fn;
};

class Show : public ActionInstant {
  public:
    static Show* create();
    Show* clone() const override;

  protected:
    void fire() override;
};

class Hide : public ActionInstant {
  public:
    static Hide* create();
    Hide* clone() const override;

  protected:
    void fire() override;
};

class ToggleVisibility : public ActionInstant {
  public:
    static ToggleVisibility* create();
    ToggleVisibility* clone() const override;

  protected:
    void fire() override;
};

class Place : public ActionInstant {
  public:
    static Place* create(const Vec2& position);
    Place* clone() const override;

  protected:
    explicit Place(const Vec2& p) : _position(p) {}
    void fire() override;
    Vec2 _position;
};

// Removes the node from its parent. The action that holds it (say a sequence) keeps running on the
// detached node, which the ActionManager keeps alive; with cleanup the node's actions and schedules are
// stopped when that holding action ends.
class RemoveSelf : public ActionInstant {
  public:
    static RemoveSelf* create(bool cleanup = true);
    RemoveSelf* clone() const override;

  protected:
    explicit RemoveSelf(bool cleanup) : _cleanup(cleanup) {}
    void fire() override;
    bool _cleanup;
};

}  // namespace eng
