/*
 * Applies one-off node changes and callbacks at most once per run. The first apply sets a flag and
 * calls the subclass's fire, whatever elapsed time it is given; later calls return at once until
 * startWithTarget clears the flag, which is what lets a repeating action use the same object
 * again. Factories and clones hand out autoreleased objects, so whoever wants to keep one must
 * retain it.
 */
#include "engine/ActionInstant.h"

#include "engine/ActionManager.h"
#include "engine/Node.h"

namespace eng {

namespace {
template <typename T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}
}  // namespace

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _fired = false;
}

void ActionInstant::apply(int64_t elapsedMicros) {
    (void)elapsedMicros;
    if (_fired) return;
    // Set before fire, not after: a callback may restart this action, and the flag cleared by that
    // restart must survive. It also keeps a nested apply from firing twice.
    _fired = true;
    fire();
}

CallFunc* CallFunc::create(std::function<void()> fn) {
    return autoreleased(new CallFunc(std::move(fn)));
}

void CallFunc::fire() {
    if (!_fn) return;
    // A copy: the callback may stop this action, and a restart must not pull the function from under it.
    std::function<void()> fn = _fn;
    fn();
}

CallFunc* CallFunc::clone() const {
    return autoreleased(new CallFunc(_fn));
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
    return autoreleased(new CallFuncN(std::move(fn)));
}

void CallFuncN::fire() {
    if (!_fn) return;
    std::function<void(Node*)> fn = _fn;
    fn(_target);
}

CallFuncN* CallFuncN::clone() const {
    return autoreleased(new CallFuncN(_fn));
}

Show* Show::create() {
    return autoreleased(new Show());
}
void Show::fire() {
    _target->setVisible(true);
}
Show* Show::clone() const {
    return create();
}

Hide* Hide::create() {
    return autoreleased(new Hide());
}
void Hide::fire() {
    _target->setVisible(false);
}
Hide* Hide::clone() const {
    return create();
}

ToggleVisibility* ToggleVisibility::create() {
    return autoreleased(new ToggleVisibility());
}
void ToggleVisibility::fire() {
    _target->setVisible(!_target->isVisible());
}
ToggleVisibility* ToggleVisibility::clone() const {
    return create();
}

Place* Place::create(const Vec2& position) {
    return autoreleased(new Place(position));
}
void Place::fire() {
    _target->setPosition(_position);
}
Place* Place::clone() const {
    return create(_position);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return autoreleased(new RemoveSelf(cleanup));
}

void RemoveSelf::fire() {
    Node* node = _target;
    ActionManager* manager = ActionManager::current();
    // With no current manager, or one that is not stepping this node, removal and cleanup can
    // happen at once.
    const bool stepping = manager && manager->isStepping(node);
    if (!stepping) {
        node->removeFromParentAndCleanup(_cleanup);
        return;
    }
    // Leaving the tree pauses the node (onExit); the action that holds this one goes on regardless.
    const bool wasPaused = manager->isTargetPaused(node);
    node->removeFromParentAndCleanup(false);
    // Undoes only the pause caused by the removal; a node that was paused beforehand stays paused.
    if (!wasPaused) manager->resumeTarget(node);
    // Put off because an immediate cleanup would also stop the action that is being stepped now.
    if (_cleanup) manager->cleanupAfterCurrentAction(node);
}

RemoveSelf* RemoveSelf::clone() const {
    return create(_cleanup);
}

}  // namespace eng
