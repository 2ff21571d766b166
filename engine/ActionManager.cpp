#include "engine/ActionManager.h"

#include <algorithm>

#include "engine/Action.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace eng {

namespace {
ActionManager* s_current = nullptr;
// Rounds of zero-time first steps per frame: callbacks that start actions whose callbacks start actions
// again end up in the next frame after this many.
constexpr int kMaxStartRounds = 16;
}  // namespace

// The actions of one target. During an update (and while a removal is in progress) removed actions
// leave a null slot, so indices stay valid for the loops running further up the stack.
struct ActionManager::Element {
    Node* target = nullptr;        // retained while alive
    std::vector<Action*> actions;  // retained; null slots are tidied away later
    size_t live = 0;
    bool paused = false;
    bool dead = false;
    bool holes = false;
    Action* cleanupAfter = nullptr;  // RemoveSelf: clean the target up when this action goes
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    std::vector<std::unique_ptr<Element>> elements;
    elements.swap(_elements);
    _byTarget.clear();
    std::vector<Action*> started;
    started.swap(_started);
    for (Action* a : started)
        a->release();
    for (auto& el : elements) {
        if (el->dead) continue;
        for (Action* a : el->actions) {
            if (!a) continue;
            a->_scheduled = false;
            a->release();
        }
        el->actions.clear();
    }
    for (auto& el : elements) {
        if (!el->dead) el->target->release();
    }
}

ActionManager* ActionManager::current() {
    return s_current;
}

ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = _byTarget.find(target);
    return it == _byTarget.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        log("ActionManager::addAction: %s", action ? "no target" : "no action");
        return;
    }
    if (action->_scheduled) {
        log("ActionManager::addAction: the action is already running; ignored");
        return;
    }
    Element* el = find(target);
    if (!el) {
        _elements.push_back(std::make_unique<Element>());
        el = _elements.back().get();
        el->target = target;
        el->paused = paused;
        target->retain();
        _byTarget[target] = el;
    }
    action->retain();
    action->_scheduled = true;
    el->actions.push_back(action);
    ++el->live;
    if (_updating) {
        action->_addedInPass = _pass;
        action->retain();
        _started.push_back(action);
    } else {
        action->_addedInPass = 0;
    }
    action->startWithTarget(target);
}

void ActionManager::detach(Element* el, size_t index) {
    Action* a = el->actions[index];
    if (!a) return;
    el->actions[index] = nullptr;
    if (!el->holes) {
        el->holes = true;
        _holey.push_back(el);
    }
    --el->live;
    a->_scheduled = false;
    const bool cleanup = el->cleanupAfter == a;
    if (cleanup) el->cleanupAfter = nullptr;
    if (a->isRunning()) a->stop();
    a->release();
    // The target stays alive here: the element holds it, and a dying element only autoreleases it.
    if (cleanup) el->target->cleanup();
    dropElementIfEmpty(el);
}

void ActionManager::dropElementIfEmpty(Element* el) {
    if (el->dead || el->live > 0) return;
    el->dead = true;
    el->cleanupAfter = nullptr;
    _byTarget.erase(el->target);
    ++_dead;
    // Deferred: the target may be the node whose callback is running right now.
    el->target->autorelease();
}

void ActionManager::compact(bool endOfFrame) {
    if (_updating || _busy > 0) return;
    for (Element* el : _holey) {
        el->actions.erase(std::remove(el->actions.begin(), el->actions.end(), nullptr), el->actions.end());
        el->holes = false;
    }
    _holey.clear();
    // Dead elements are skipped everywhere, so between frames they are swept only in bulk.
    if (_dead > 0 && (endOfFrame || _dead * 4 > _elements.size())) {
        _elements.erase(std::remove_if(_elements.begin(), _elements.end(),
                                       [](const std::unique_ptr<Element>& el) { return el->dead; }),
                        _elements.end());
        _dead = 0;
    }
}

void ActionManager::removeAllActions() {
    ++_busy;  // no compaction while walking the elements
    for (size_t i = 0; i < _elements.size(); ++i) {
        Element* el = _elements[i].get();
        if (!el->dead) removeAllActionsFromTarget(el->target);
    }
    --_busy;
    compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* el = find(target);
    if (!el) return;
    ++_busy;  // keep indices stable while stop() and cleanups call back in
    for (size_t k = 0; k < el->actions.size() && !el->dead; ++k)
        detach(el, k);
    --_busy;
    compact();
}

void ActionManager::removeAction(Action* action) {
    if (!action || !action->_scheduled) return;
    Element* el = find(action->getOriginalTarget());
    if (!el) return;
    auto it = std::find(el->actions.begin(), el->actions.end(), action);
    if (it == el->actions.end()) return;
    ++_busy;
    detach(el, static_cast<size_t>(it - el->actions.begin()));
    --_busy;
    compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* el = find(target);
    if (!el || tag == Action::kInvalidTag) return;
    for (size_t k = 0; k < el->actions.size(); ++k) {
        Action* a = el->actions[k];
        if (a && a->getTag() == tag) {
            ++_busy;
            detach(el, k);
            --_busy;
            break;
        }
    }
    compact();
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    Element* el = find(target);
    if (!el || tag == Action::kInvalidTag) return;
    ++_busy;
    for (size_t k = 0; k < el->actions.size() && !el->dead; ++k) {
        Action* a = el->actions[k];
        if (a && a->getTag() == tag) detach(el, k);
    }
    --_busy;
    compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Element* el = find(target);
    if (!el || tag == Action::kInvalidTag) return nullptr;
    for (Action* a : el->actions) {
        if (a && a->getTag() == tag) return a;
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Element* el = find(target);
    return el ? el->live : 0;
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t n = 0;
    for (const auto& el : _elements) {
        if (!el->dead) n += el->live;
    }
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    if (Element* el = find(target)) el->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* el = find(target)) el->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    Element* el = find(target);
    return el && el->paused;
}

bool ActionManager::isStepping(const Node* target) const {
    return _steppingElement && !_steppingElement->dead && _steppingElement->target == target;
}

void ActionManager::cleanupAfterCurrentAction(Node* target) {
    if (isStepping(target)) {
        _steppingElement->cleanupAfter = _steppingAction;
        return;
    }
    if (target) target->cleanup();
}

void ActionManager::stepAction(Element* el, Action* action, int64_t dt) {
    action->retain();  // its own callback may remove it
    Element* outerElement = _steppingElement;
    Action* outerAction = _steppingAction;
    _steppingElement = el;
    _steppingAction = action;
    const uint32_t run = action->_runCount;
    action->step(dt);
    // Only an action still on this run is finished here; a callback may have stopped or restarted it.
    if (action->_scheduled && action->_runCount == run && action->isDone() && !el->dead) {
        auto it = std::find(el->actions.begin(), el->actions.end(), action);
        if (it != el->actions.end()) detach(el, static_cast<size_t>(it - el->actions.begin()));
    }
    _steppingElement = outerElement;
    _steppingAction = outerAction;
    action->release();
}

void ActionManager::update(int64_t dtMicros) {
    if (_updating) {
        log("ActionManager::update: called from inside an action; ignored");
        return;
    }
    if (dtMicros < 0) dtMicros = 0;
    ActionManager* outer = s_current;
    s_current = this;
    _updating = true;
    ++_pass;

    const size_t count = _elements.size();
    for (size_t i = 0; i < count; ++i) {
        Element* el = _elements[i].get();
        // Re-read the size: callbacks append; their actions carry this pass's number and wait below.
        for (size_t k = 0; k < el->actions.size(); ++k) {
            if (el->dead || el->paused) break;
            Action* a = el->actions[k];
            if (!a || a->_addedInPass == _pass) continue;
            stepAction(el, a, dtMicros);
        }
    }

    // Actions started by callbacks during this frame: a first step of zero time, so that their
    // zero-duration parts apply now. Their own callbacks may start more.
    for (int round = 0; !_started.empty(); ++round) {
        std::vector<Action*> batch;
        batch.swap(_started);
        const bool giveUp = round >= kMaxStartRounds;
        if (giveUp) log("ActionManager: actions keep starting actions; the rest waits for the next frame");
        for (Action* a : batch) {
            if (a->_scheduled && a->_addedInPass == _pass) {
                a->_addedInPass = 0;
                Element* el = find(a->getOriginalTarget());
                if (!giveUp && el && !el->paused &&
                    std::find(el->actions.begin(), el->actions.end(), a) != el->actions.end()) {
                    stepAction(el, a, 0);
                }
            }
            a->release();
        }
    }

    _updating = false;
    _steppingElement = nullptr;
    _steppingAction = nullptr;
    compact(true);
    s_current = outer;
}

}  // namespace eng
