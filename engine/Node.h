// The scene-graph node: a tree of reference-counted nodes with position, anchor, scale, rotation,
// visibility, opacity and colour, z-ordered children, and hooks into the action manager, the scheduler
// and the event dispatcher of the director.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/EventDispatcher.h"
#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/Scheduler.h"

namespace eng {

class Action;
class ActionManager;
class EventDispatcher;
class Scene;
class Touch;

class Node : public Ref {
  public:
    static constexpr int kInvalidTag = -1;

    static Node* create();
    Node();
    ~Node() override;
    // Second-stage set-up of factories; subclasses call their base's init first.
    virtual bool init() { return true; }

    // --- Tree. A parent holds one reference on each child. ---
    virtual void addChild(Node* child, int localZOrder = 0, int tag = kInvalidTag);
    void addChild(Node* child, int localZOrder, const std::string& name);
    // Detaches `child`; its release is deferred to the end of the frame, so a node removed from inside
    // its own callback stays valid until that callback returns. `cleanup` stops its actions and timers.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeAllChildrenWithCleanup(bool cleanup);
    // First child in draw order with that tag / name, or nullptr.
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // Children in draw order: z-order, then order of arrival (stable). Sorts first if needed: the children
    // whose z-order did not change since the last sort cost nothing beyond a copy of the list's memory.
    const std::vector<Node*>& getChildren() const;
    int getChildrenCount() const { return static_cast<int>(_children.size() - _holes); }
    Node* getParent() const { return _parent; }
    // The scene at the root of this node's tree, or nullptr when the root is not a scene.
    Scene* getScene() const;

    // A new z-order also makes the node the latest arrival among its new equals.
    virtual void setLocalZOrder(int localZOrder);
    int getLocalZOrder() const { return _localZOrder; }
    void reorderChild(Node* child, int localZOrder);
    void sortAllChildren() const;
    uint64_t getOrderOfArrival() const { return _orderOfArrival; }

    // Watching children: while on, the node notes each child that is added, moved, given a new tag or a new
    // z-order, so that a per-frame pass over the children (a depth sort) can look at those alone. Turning
    // it on notes every present child.
    void setWatchesChildren(bool watch);
    // Appends the children noted since the last call, each once, in draw order, and starts a new list.
    void takeChangedChildren(std::vector<Node*>& out);

    // --- Geometry (points, y up; rotation in degrees, clockwise). ---
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    const Vec2& getPosition() const { return _position; }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }
    void setPositionX(float x) { setPosition(Vec2{x, _position.y}); }
    void setPositionY(float y) { setPosition(Vec2{_position.x, y}); }
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    Vec2 getAnchorPointInPoints() const {
        return {_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height};
    }
    // When set, the position names the lower-left corner while scaling and rotation still happen
    // about the anchor point (layers and scenes: about their centre).
    void ignoreAnchorPointForPosition(bool ignore) { _ignoreAnchorPointForPosition = ignore; }
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }
    virtual void setScale(float scale) { setScale(scale, scale); }
    virtual void setScale(float scaleX, float scaleY);
    void setScaleX(float scaleX) { setScale(scaleX, _scaleY); }
    void setScaleY(float scaleY) { setScale(_scaleX, scaleY); }
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    virtual void setRotation(float degrees) { _rotation = degrees; }
    float getRotation() const { return _rotation; }
    virtual void setContentSize(const Size& size) { _contentSize = size; }
    const Size& getContentSize() const { return _contentSize; }
    // The content rectangle in the parent's space (axis-aligned).
    Rect getBoundingBox() const;

    AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The *AR forms measure node points from the anchor point instead of the lower-left corner.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;

    // --- Look. ---
    virtual void setVisible(bool visible) { _visible = visible; }
    bool isVisible() const { return _visible; }
    // Visible itself and every ancestor visible.
    bool isVisibleInTree() const;
    virtual void setOpacity(uint8_t opacity) { _opacity = opacity; }
    uint8_t getOpacity() const { return _opacity; }
    // Own opacity times that of each ancestor chain link whose cascade flag is on.
    uint8_t getDisplayedOpacity() const;
    void setCascadeOpacityEnabled(bool enabled) { _cascadeOpacity = enabled; }
    bool isCascadeOpacityEnabled() const { return _cascadeOpacity; }
    virtual void setColor(const Color3B& color) { _color = color; }
    const Color3B& getColor() const { return _color; }
    Color3B getDisplayedColor() const;
    void setCascadeColorEnabled(bool enabled) { _cascadeColor = enabled; }
    bool isCascadeColorEnabled() const { return _cascadeColor; }

    void setTag(int tag);
    int getTag() const { return _tag; }
    void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }

    // --- Actions (run by the director's action manager; paused while the node is not running). ---
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    int getNumberOfRunningActions() const;

    // --- Timers (the director's scheduler; paused while the node is not running). ---
    // update(dt) every frame, in scheduling order.
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt) { (void)dt; }
    // Runs `callback` every `interval` seconds (0 = every frame) after `delay`, `repeat` + 1 times in
    // all (kRepeatForever: until unscheduled). Scheduling a key again updates that timer.
    void schedule(const std::function<void(float)>& callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, const std::string& key);
    void schedule(const std::function<void(float)>& callback, const std::string& key);
    void scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    // Pauses / resumes this node's actions, timers and touch listeners (not its children's).
    virtual void pause();
    virtual void resume();

    // --- Life cycle, driven by the tree and the director. Overrides call the base. ---
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions and timers of this node and its children.
    virtual void cleanup();
    bool isRunning() const { return _running; }

    // One line for the scene dump: class name and the facts special to the class. The dump adds the
    // common facts (position, z, tag, name, visibility...) itself.
    virtual std::string describe() const;

    Scheduler* getScheduler() const;
    ActionManager* getActionManager() const;
    EventDispatcher* getEventDispatcher() const;

  protected:
    // Calls `fn` for this node and its subtree in draw order (children below first, then this node,
    // then children above). Skips hidden subtrees when `visibleOnly`.
    void visitInDrawOrder(const std::function<void(Node*)>& fn, bool visibleOnly) const;
    friend class EventDispatcher;

  private:
    // z (sign flipped, so that it sorts unsigned) above the order of arrival: the draw order in one compare.
    using DrawKey = unsigned __int128;
    static constexpr uint32_t kNoSlot = UINT32_MAX;

    void detachChild(Node* child, bool cleanup);
    std::vector<Node*> childrenSnapshot() const;
    static uint64_t nextOrderOfArrival();
    DrawKey drawOrderKey() const;
    // The child's index in _children (it must be a child).
    size_t slotOfChild(const Node* child) const;
    // Appends a child: to the sorted part when it sorts last there, else to the tail.
    void placeChild(Node* child);
    // Leaves a hole where the child at `slot` was.
    void vacateChildSlot(size_t slot);
    void rekeyChild(Node* child, int localZOrder);
    // Sorts when the tail or the holes have grown large, so they stay in proportion to the children.
    void keepChildrenInProportion();
    void noteChangedChild(Node* child);
    void forgetChangedChild(Node* child);

    Node* _parent = nullptr;
    // The children: a sorted part [0, _sortedCount) in draw order, which may hold holes (nullptr) where
    // children left, then a tail of children placed since the last sort. _childKeys holds each entry's key
    // as it was placed (a hole keeps its key, so the sorted part can still be searched by key).
    mutable std::vector<Node*> _children;
    mutable std::vector<DrawKey> _childKeys;
    mutable size_t _sortedCount = 0;
    mutable size_t _holes = 0;
    mutable size_t _firstHole = SIZE_MAX;  // the first hole of the sorted part
    uint32_t _slot = kNoSlot;              // as a child: its index in the parent's _children
    int _localZOrder = 0;
    uint64_t _orderOfArrival = 0;
    // Watching children: the children noted since the last take (nullptr where one left), and each
    // child's place in its parent's list.
    bool _watchesChildren = false;
    std::vector<Node*> _changed;
    size_t _changedHoles = 0;
    uint32_t _changedSlot = kNoSlot;

    Vec2 _position;
    Vec2 _anchorPoint;
    Size _contentSize;
    float _scaleX = 1.f;
    float _scaleY = 1.f;
    float _rotation = 0.f;
    bool _ignoreAnchorPointForPosition = false;

    bool _visible = true;
    uint8_t _opacity = 255;
    bool _cascadeOpacity = false;
    Color3B _color;
    bool _cascadeColor = false;

    int _tag = kInvalidTag;
    std::string _name;
    bool _running = false;
    bool _paused = true;  // actions and timers held: not running, or pause() without resume()
    bool _transitionFinished = false;
};

}  // namespace eng

// Default factory for a class with a default constructor and a `bool init()`.
#define ENG_CREATE_FUNC(Type)                               \
    static Type* create() {                                 \
        Type* object = new Type();                          \
        return ::eng::finishCreate(object, object->init()); \
    }
