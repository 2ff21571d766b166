// Scene-graph nodes: tree, stable z-order, transforms, look, and the hooks into actions, timers and
// touch listeners.
#include "engine/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Touch.h"

namespace eng {

namespace {

// Computes node transforms and inherited look, and carries life-cycle calls down the tree.
// Actions, timers and touch listeners are not stored in the node: the methods pass them to the
// director's action manager, scheduler and event dispatcher with this node as the target. _paused
// links the two sides: onEnter resumes the node, onExit pauses it, and actions and timers added in
// between take the flag's current value. Paths that may run after the director is gone, such as
// the destructor, use peekInstance and check for null.
constexpr float kDegToRad = 3.14159265358979323846f / 180.f;

}  // namespace

Node* Node::create() {
    Node* node = new Node();
    return finishCreate(node, node->init());
}

Node::Node() : _orderOfArrival(nextOrderOfArrival()) {}

// Children may outlive the node if something else holds a reference, so each loses its parent
// pointer and its slots, which index this node's lists, before the release. Null entries are holes
// left by removed children.
Node::~Node() {
    for (Node* child : _children) {
        if (!child) continue;
        child->_parent = nullptr;
        child->_slot = child->_changedSlot = kNoSlot;
        child->release();
    }
    _children.clear();
    // The scheduler, dispatcher and action manager know this node by its address, so they must
    // forget it before the memory goes.
    if (Director* director = Director::peekInstance()) {
        if (Scheduler* scheduler = director->getScheduler()) scheduler->unscheduleAllForTarget(this);
        if (EventDispatcher* dispatcher = director->getEventDispatcher())
            dispatcher->removeEventListenersForTarget(this);
        if (ActionManager* actions = director->getActionManager()) actions->removeAllActionsFromTarget(this);
    }
}

Scheduler* Node::getScheduler() const {
    return Director::getInstance()->getScheduler();
}
ActionManager* Node::getActionManager() const {
    return Director::getInstance()->getActionManager();
}
EventDispatcher* Node::getEventDispatcher() const {
    return Director::getInstance()->getEventDispatcher();
}

// ---------------------------------------------------------------- geometry

void Node::setPosition(const Vec2& position) {
    // Compared before the assignment, so setting the same position again does not put the node on
    // a watching parent's list.
    if (_parent && _parent->_watchesChildren && (position.x != _position.x || position.y != _position.y))
        _parent->noteChangedChild(this);
    _position = position;
}

void Node::setTag(int tag) {
    if (tag == _tag) return;
    _tag = tag;
    if (_parent && _parent->_watchesChildren) _parent->noteChangedChild(this);
}
void Node::setAnchorPoint(const Vec2& anchor) {
    _anchorPoint = anchor;
}

void Node::setScale(float scaleX, float scaleY) {
    _scaleX = scaleX;
    _scaleY = scaleY;
}

// Builds the matrix so that scaling and rotation turn about the anchor point. (x, y) is where that
// point lies in the parent; when the position names the corner, the unscaled anchor offset is
// added to get there.
AffineTransform Node::getNodeToParentTransform() const {
    const Vec2 anchor = getAnchorPointInPoints();
    float x = _position.x;
    float y = _position.y;
    if (_ignoreAnchorPointForPosition) {
        x += anchor.x;
        y += anchor.y;
    }
    float cosA = 1.f;
    float sinA = 0.f;
    if (_rotation != 0.f) {
        // Clockwise degrees in a y-up space: a counter-clockwise turn by -rotation.
        const float rad = -_rotation * kDegToRad;
        cosA = std::cos(rad);
        sinA = std::sin(rad);
    }
    AffineTransform t;
    t.a = cosA * _scaleX;
    // For 90 degrees and scale 1, sinA is -1, so a is about 0 and b is -1: the node's x axis
    // points down, a clockwise quarter turn.
    t.b = sinA * _scaleX;
    t.c = -sinA * _scaleY;
    t.d = cosA * _scaleY;
    // The anchor point lands on (x, y).
    t.tx = x - (t.a * anchor.x + t.c * anchor.y);
    // With position (100, 50), anchor at (20, 10), scale 2 and no rotation, tx is 100 - 40 = 60
    // and ty is 50 - 20 = 30, which maps (20, 10) back to (100, 50).
    t.ty = y - (t.b * anchor.x + t.d * anchor.y);
    return t;
}

// Works outwards from this node, each ancestor's matrix going on the left so that it applies after
// those below it. Nothing is cached, so the cost grows with depth.
AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = _parent; p; p = p->_parent)
        t = p->getNodeToParentTransform() * t;
    return t;
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(Rect{0.f, 0.f, _contentSize.width, _contentSize.height});
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}
Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // The anchor is in node units, so it comes off after the conversion; convertToWorldSpaceAR
    // adds it before converting, for the same reason.
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}
Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}
Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    // A null touch gives (0, 0), which callers cannot tell from a touch at the origin.
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2::ZERO;
}
Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
    return touch ? convertToNodeSpaceAR(touch->getLocation()) : Vec2::ZERO;
}

// ---------------------------------------------------------------- look

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->_parent) {
        if (!n->_visible) return false;
    }
    return true;
}

// The parent's cascade flag decides, not the node's own, and the climb stops at the first parent
// that has it off. 128 under a parent displayed at 128 gives 16384 / 255 = 64, rounded down.
uint8_t Node::getDisplayedOpacity() const {
    if (_parent && _parent->_cascadeOpacity) {
        return static_cast<uint8_t>(static_cast<int>(_opacity) * _parent->getDisplayedOpacity() / 255);
    }
    return _opacity;
}

// The opacity rule applied to each channel: 200 under 100 gives 78. The products are computed as
// int, so they do not overflow a byte.
Color3B Node::getDisplayedColor() const {
    if (_parent && _parent->_cascadeColor) {
        const Color3B p = _parent->getDisplayedColor();
        return Color3B{static_cast<uint8_t>(_color.r * p.r / 255), static_cast<uint8_t>(_color.g * p.g / 255),
                       static_cast<uint8_t>(_color.b * p.b / 255)};
    }
    return _color;
}

// ---------------------------------------------------------------- actions

Action* Node::runAction(Action* action) {
    if (!action) {
        log("Node::runAction: null action ignored");
        return nullptr;
    }
    // Passing _paused means an action given to a node that is not running yet waits until onEnter
    // resumes it.
    getActionManager()->addAction(action, this, _paused);
    return action;
}

void Node::stopAllActions() {
    if (Director* d = Director::peekInstance()) {
        if (ActionManager* m = d->getActionManager()) m->removeAllActionsFromTarget(this);
    }
}

void Node::stopAction(Action* action) {
    if (action) getActionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    getActionManager()->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return getActionManager()->getActionByTag(tag, this);
}

int Node::getNumberOfRunningActions() const {
    return static_cast<int>(getActionManager()->getNumberOfRunningActionsInTarget(this));
}

// ---------------------------------------------------------------- timers

void Node::scheduleUpdateWithPriority(int priority) {
    // The lambda calls the virtual update, so a subclass's override runs. It holds no reference on
    // the node; the destructor's unscheduling keeps it from outliving the node.
    getScheduler()->scheduleUpdate(this, priority, _paused, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() {
    getScheduler()->unscheduleUpdate(this);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    getScheduler()->schedule(callback, this, interval, repeat, delay, _paused, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, const std::string& key) {
    schedule(callback, interval, kRepeatForever, 0.f, key);
}

void Node::schedule(const std::function<void(float)>& callback, const std::string& key) {
    schedule(callback, 0.f, kRepeatForever, 0.f, key);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key) {
    // A repeat count of 0 means a single run, once the delay has passed.
    schedule(callback, 0.f, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    getScheduler()->unschedule(key, this);
}

void Node::unscheduleAllCallbacks() {
    if (Director* d = Director::peekInstance()) {
        if (Scheduler* s = d->getScheduler()) s->unscheduleAllForTarget(this);
    }
}

bool Node::isScheduled(const std::string& key) const {
    return getScheduler()->isScheduled(key, this);
}

void Node::pause() {
    // Set even without a director, so actions and timers added later start out held.
    _paused = true;
    if (Director* d = Director::peekInstance()) {
        if (Scheduler* s = d->getScheduler()) s->pauseTarget(this);
        if (ActionManager* m = d->getActionManager()) m->pauseTarget(this);
        if (EventDispatcher* e = d->getEventDispatcher()) e->pauseEventListenersForTarget(this);
    }
}

void Node::resume() {
    _paused = false;
    Director* d = Director::getInstance();
    d->getScheduler()->resumeTarget(this);
    d->getActionManager()->resumeTarget(this);
    d->getEventDispatcher()->resumeEventListenersForTarget(this);
}

// ---------------------------------------------------------------- life cycle

void Node::onEnter() {
    _transitionFinished = false;
    _running = true;
    resume();
    // A snapshot: a child's onEnter may add or remove siblings (added ones enter through addChild).
    for (Node* child : childrenSnapshot()) {
        // The snapshot can be out of date: the parent test skips children that an earlier sibling
        // removed, and the running test skips those that have already entered.
        if (child->_parent == this && !child->_running) child->onEnter();
    }
}

void Node::onEnterTransitionDidFinish() {
    _transitionFinished = true;
    for (Node* child : childrenSnapshot()) {
        // A child that has not entered, or has exited meanwhile, gets no notice.
        if (child->_parent == this && child->_running) child->onEnterTransitionDidFinish();
    }
}

void Node::onExitTransitionDidStart() {
    for (Node* child : childrenSnapshot()) {
        if (child->_parent == this) child->onExitTransitionDidStart();
    }
}

// The node is paused and marked as not running before its children exit, so a child's onExit
// already sees a stopped parent.
void Node::onExit() {
    pause();
    _running = false;
    for (Node* child : childrenSnapshot()) {
        if (child->_parent == this && child->_running) child->onExit();
    }
}

// Discards actions and timers where pause only holds them. It reaches children whether or not they
// are running, and leaves touch listeners alone.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    for (Node* child : childrenSnapshot()) {
        if (child->_parent == this) child->cleanup();
    }
}

std::string Node::describe() const {
    return "Node";
}

// The list is sorted by z, so one index splits it: for z of -2, -1, 0 and 3, two children come
// before this node and two after. `children` refers to the live list, so `fn` must not add, remove
// or reorder children during the walk.
void Node::visitInDrawOrder(const std::function<void(Node*)>& fn, bool visibleOnly) const {
    if (visibleOnly && !_visible) return;
    const std::vector<Node*>& children = getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->_localZOrder < 0; ++i)
        children[i]->visitInDrawOrder(fn, visibleOnly);
    fn(const_cast<Node*>(this));
    for (; i < children.size(); ++i)
        children[i]->visitInDrawOrder(fn, visibleOnly);
}

}  // namespace eng
