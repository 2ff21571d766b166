// The director: frame step, scene stack and transitions.
#include "engine/Director.h"

#include <algorithm>
#include <atomic>

#include "engine/ActionManager.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "engine/Transition.h"
#include "engine/UserDefault.h"
#include "engine/View.h"

namespace eng {

namespace {
// Made, used and torn down on the engine thread; the activity's callbacks only read it, from their own
// thread, to learn whether the engine runs.
std::atomic<Director*> s_instance{nullptr};

// Compares by pointer; applySceneChanges uses it to spot a removed scene that is still on the
// stack elsewhere.
bool contains(const std::vector<Scene*>& stack, const Scene* scene) {
    return std::find(stack.begin(), stack.end(), scene) != stack.end();
}
}  // namespace

Director* Director::getInstance() {
    Director* d = s_instance.load(std::memory_order_acquire);
    if (!d) {
        d = new Director();
        // The release store pairs with the acquire load in peekInstance: a thread that sees the
        // pointer also sees the fully constructed director.
        s_instance.store(d, std::memory_order_release);
    }
    return d;
}

Director* Director::peekInstance() {
    return s_instance.load(std::memory_order_acquire);
}

Director::Director()
    : _scheduler(new Scheduler()),
      _actionManager(new ActionManager()),
      _eventDispatcher(new EventDispatcher()) {}

Director::~Director() = default;

void Director::resetInstance() {
    Director* d = s_instance.load(std::memory_order_acquire);
    if (!d) return;
    d->tearDownScenes();
    PoolManager::drain();
    // Nodes freed while the parts go away must not call into the parts being deleted: each part is
    // unhooked before it is deleted.
    ActionManager* actions = d->_actionManager;
    d->_actionManager = nullptr;
    delete actions;
    PoolManager::drain();
    if (d->_view) {
        d->_view->release();
        d->_view = nullptr;
    }
    EventDispatcher* dispatcher = d->_eventDispatcher;
    d->_eventDispatcher = nullptr;
    delete dispatcher;
    PoolManager::drain();
    Scheduler* scheduler = d->_scheduler;
    d->_scheduler = nullptr;
    delete scheduler;
    PoolManager::drain();
    // Cleared only after the parts are gone, so code that asks for the director during the
    // teardown gets this one instead of creating a second.
    s_instance.store(nullptr, std::memory_order_release);
    delete d;
}

// ---------------------------------------------------------------- frame

void Director::step(float dt) {
    stepMicros(toMicros(dt));
}

void Director::stepMicros(int64_t dtMicros) {
    if (!_animating || _endApplied) return;
    if (dtMicros < 0) dtMicros = 0;
    _lastDt = dtMicros;
    if (_endRequested) {
        // Answers handed over before the end (a paid purchase among them) still run, while the scenes
        // they may touch are up.
        _scheduler->runFunctionsFromOtherThreads();
        tearDownScenes();
        _endApplied = true;
        PoolManager::drain();
        UserDefault::endFrame();
        return;
    }
    ++_totalFrames;
    _totalTime += dtMicros;
    _scheduler->beginFrame();
    // Scene changes happen only here, at the frame boundary, once no transition runs.
    if (!_paused) advanceTransition(dtMicros);
    if (!_transition) applySceneChanges();
    // Answers queued from other threads (the activity side) run on the engine thread.
    _scheduler->runFunctionsFromOtherThreads();
    if (!_paused) {
        // Actions, then per-frame updates, then interval timers.
        _actionManager->update(dtMicros);
        _scheduler->runUpdates(dtMicros);
        _scheduler->runTimers(dtMicros);
    }
    _scheduler->endFrame();
    // Nodes removed during the frame are freed now, after every callback that may still touch them.
    PoolManager::drain();
    // A store write group left open by mistake is committed here.
    UserDefault::endFrame();
    // A cache purge asked for during the frame, once nothing of the frame holds a picture any more.
    if (_purgeRequested) applyPurge();
}

void Director::applyPurge() {
    _purgeRequested = false;
    // Frames go before textures, because a cached frame keeps its texture in use.
    SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    TextureCache::getInstance()->removeUnusedTextures();
}

// ---------------------------------------------------------------- scene stack

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        log("Director::runWithScene: null scene ignored");
        return;
    }
    // Queued requests count too: after a pushScene that is still waiting, this scene replaces the
    // pushed one instead of jumping ahead of it.
    if (!_stack.empty() || !_requests.empty()) {
        replaceScene(scene);
        return;
    }
    scene->retain();
    // The reference taken above passes to the stack when the request is applied, or is given up in
    // tearDownScenes if it never is.
    _requests.push_back({Op::PUSH, scene});
    applySceneChanges();
}

void Director::pushScene(Scene* scene) {
    if (!scene) {
        log("Director::pushScene: null scene ignored");
        return;
    }
    scene->retain();
    _requests.push_back({Op::PUSH, scene});
}

void Director::popScene() {
    _requests.push_back({Op::POP, nullptr});
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log("Director::replaceScene: null scene ignored");
        return;
    }
    scene->retain();
    _requests.push_back({Op::REPLACE, scene});
}

void Director::end() {
    _endRequested = true;
}

Scene* Director::getRunningScene() const {
    return _running;
}

void Director::applySceneChanges() {
    // Once the end is requested the queue is left alone; tearDownScenes cleans up and releases
    // what is in it.
    if (_requests.empty() || _endRequested) return;
    std::vector<Request> requests;
    // The queue is emptied before any scene callback runs, so a change requested from onEnter or
    // onExit lands in the fresh queue and waits for a later frame.
    requests.swap(_requests);
    std::vector<Scene*> removed;  // each carries the stack's reference
    for (const Request& r : requests) {
        switch (r.op) {
            case Op::PUSH:
                _stack.push_back(r.scene);
                break;
            case Op::REPLACE:
                if (_stack.empty()) {
                    _stack.push_back(r.scene);
                } else {
                    removed.push_back(_stack.back());
                    _stack.back() = r.scene;
                }
                break;
            case Op::POP:
                // The last scene is not taken off here: it stays shown for the rest of this frame,
                // and the next step tears it down.
                if (_stack.size() > 1) {
                    removed.push_back(_stack.back());
                    _stack.pop_back();
                } else if (!_stack.empty()) {
                    log("Director::popScene: last scene popped; ending");
                    _endRequested = true;
                }
                break;
        }
    }

    Scene* previous = _running;
    Scene* top = _stack.empty() ? nullptr : _stack.back();
    // Only the final top matters, not the steps in between. With one scene on the stack, a queued
    // push and pop take the depth to 2 and back to 1; the top is unchanged, so nothing exits or
    // enters, and the pushed scene only gets its cleanup below.
    if (top != previous) {
        // The shown scene leaves the screen; a covered one keeps its nodes, paused.
        if (previous) {
            previous->onExitTransitionDidStart();
            previous->onExit();
        }
        _running = top;
        if (auto* transition = dynamic_cast<TransitionScene*>(top)) {
            _transition = transition;
            // Touches stay off until finishTransition or tearDownScenes turns them on again. The
            // incoming scene is entered here if the transition has not done so, but hears
            // onEnterTransitionDidFinish only at the hand-over.
            _eventDispatcher->setEnabled(false);
            transition->begin(previous);
            transition->onEnter();
            Scene* in = transition->getInScene();
            if (!in->isRunning()) in->onEnter();
        } else if (top) {
            top->onEnter();
            top->onEnterTransitionDidFinish();
        }
    }
    for (Scene* scene : removed) {
        // A scene can be removed and pushed again in one batch, so it is cleaned up only when it
        // is neither on the stack nor shown. The autorelease gives up the stack's reference at the
        // pool drain, which keeps the scene valid for the rest of the frame.
        if (!contains(_stack, scene) && scene != _running) scene->cleanup();
        scene->autorelease();
    }
}

void Director::advanceTransition(int64_t dtMicros) {
    if (!_transition) return;
    if (_transition->advance(dtMicros)) finishTransition();
}

void Director::finishTransition() {
    TransitionScene* transition = _transition;
    // Cleared before the callbacks below, so they already see isInTransition() as false.
    _transition = nullptr;
    transition->finish();
    Scene* in = transition->getInScene();
    auto it = std::find(_stack.begin(), _stack.end(), transition);
    if (it != _stack.end()) {
        // The incoming scene takes over the transition's slot, so the stack depth does not change.
        // It needs a reference of its own for the stack, taken before the transition gives up its
        // one.
        in->retain();
        *it = in;
        transition->autorelease();  // the stack's reference
    }
    transition->onExit();
    transition->cleanup();
    _running = _stack.empty() ? nullptr : _stack.back();
    _eventDispatcher->setEnabled(true);
    if (_running == in) {
        in->onEnterTransitionDidFinish();
    } else if (in->isRunning()) {
        in->onExit();
    }
}

void Director::tearDownScenes() {
    // These scenes were retained when requested but never reached the stack, so they get a cleanup
    // without onExit. A POP request carries no scene.
    for (Request& r : _requests) {
        if (r.scene) {
            r.scene->cleanup();
            r.scene->autorelease();
        }
    }
    _requests.clear();
    // The stack entry is the transition itself, so the incoming and outgoing scenes are dealt with
    // here. The transition gets its own onExit below as the running scene and its cleanup in the
    // stack loop.
    if (_transition) {
        Scene* in = _transition->getInScene();
        if (in->isRunning()) in->onExit();
        in->cleanup();
        if (Scene* out = _transition->getOutScene()) out->cleanup();
        _transition = nullptr;
    }
    if (_running) {
        _running->onExit();
        _running = nullptr;
    }
    while (!_stack.empty()) {
        Scene* scene = _stack.back();
        _stack.pop_back();
        scene->cleanup();
        scene->autorelease();
    }
    // A transition cut short above had switched touches off.
    _eventDispatcher->setEnabled(true);
}

// ---------------------------------------------------------------- view

void Director::setOpenGLView(View* view) {
    if (view == _view) return;
    // Retained before the old view is released, in case the old one holds the last other reference
    // to it.
    if (view) view->retain();
    if (_view) _view->release();
    _view = view;
}

Size Director::getVisibleSize() const {
    return _view ? _view->getVisibleSize() : Size{960.f, 640.f};
}

Vec2 Director::getVisibleOrigin() const {
    return _view ? _view->getVisibleOrigin() : Vec2::ZERO;
}

// ---------------------------------------------------------------- touches

void Director::injectTouchBegan(int id, const Vec2& point) {
    // If a touch began before the transition and ends during it, its listener is not told; the
    // dispatcher drops the old claim when the same id begins again.
    if (!_transition) _eventDispatcher->dispatchTouchBegan(id, point);
}
void Director::injectTouchMoved(int id, const Vec2& point) {
    if (!_transition) _eventDispatcher->dispatchTouchMoved(id, point);
}
void Director::injectTouchEnded(int id, const Vec2& point) {
    if (!_transition) _eventDispatcher->dispatchTouchEnded(id, point);
}
void Director::injectTouchCancelled(int id, const Vec2& point) {
    if (!_transition) _eventDispatcher->dispatchTouchCancelled(id, point);
}

}  // namespace eng
