// Runs the actions of every node: the Director calls update() once per frame with the frame time.
// Re-entrant: an action's callback may stop any action (its own sequence included), start new actions
// on any node, pause nodes, or remove and release its node.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace eng {

class Action;
class Node;

class ActionManager {
  public:
    ActionManager();
    ~ActionManager();  // stops nothing; releases every action and target
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts `action` on `target` (calls startWithTarget at once). The manager retains the action until
    // it ends or is removed, and the target while it has actions. `paused` is the pause state of a target
    // that has no actions yet (pass the node's own pause state); a target with actions keeps its state.
    // An action may run on one target at a time: adding a running action again is logged and ignored.
    void addAction(Action* action, Node* target, bool paused);

    // Removal calls each action's stop() (a Blink restores the visibility, an Animate its frame).
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    // The first action with the tag (in start order); removeAllActionsByTag takes every one.
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);

    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    // One frame. Targets are visited in the order they got their first action, each target's actions in
    // start order. An action that ends is stopped and released in the same frame. Actions started during
    // this call (by callbacks) get a first step of zero time before it returns, so their zero-duration
    // parts apply in this frame; their time starts counting with the next frame.
    void update(int64_t dtMicros);

    // The manager whose update() is running (nullptr outside).
    static ActionManager* current();
    // For RemoveSelf: clean `target` up (Node::cleanup) when the top-level action now being stepped on it
    // ends or is removed; at once when none is being stepped.
    void cleanupAfterCurrentAction(Node* target);
    // True while an action of `target` is being stepped.
    bool isStepping(const Node* target) const;

  private:
    struct Element;
    Element* find(const Node* target) const;
    void detach(Element* element, size_t index);
    void stepAction(Element* element, Action* action, int64_t dt);
    void dropElementIfEmpty(Element* element);
    // Erases null slots and dead elements once no loop is walking them.
    void compact(bool endOfFrame = false);

    std::vector<std::unique_ptr<Element>> _elements;  // first-action order; dead ones compacted later
    std::unordered_map<const Node*, Element*> _byTarget;
    std::vector<Element*> _holey;  // elements with null slots to erase
    bool _updating = false;        // inside update()
    int _busy = 0;                 // removals in progress: slots are nulled, not erased
    uint64_t _pass = 0;
    std::vector<Action*> _started;  // retained; actions added during the current update
    Element* _steppingElement = nullptr;
    Action* _steppingAction = nullptr;
    size_t _dead = 0;
};

}  // namespace eng
