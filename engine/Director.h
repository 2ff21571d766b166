// The director: owns the scene stack, the view, the scheduler, the action manager and the event
// dispatcher, and runs one frame per step(dt).
//
// Order inside step(dt):
//  1. scenes: a running transition advances (and hands over to its scene when its time is up), then
//     the scene changes requested since the previous frame are applied in request order (a new
//     transition starts here);
//  2. the hand-over queue of Scheduler::performFunctionInEngineThread is drained;
//  3. actions (ActionManager::update);
//  4. per-frame updates (Node::update), in scheduling order;
//  5. interval timers;
//  6. the autorelease pool is drained;
//  7. a saved-game write group still open is committed (UserDefault::endFrame);
//  8. a cache purge asked for during the frame (purgeCachedData) is applied.
// While paused, 3-5 are skipped (and transitions stand still); while the animation is stopped,
// step does nothing at all. The step that applies an end runs the hand-over queue (2) and then tears the
// scenes down; an ended director steps no more, so what is handed over after that never runs.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Geometry.h"

namespace eng {

class ActionManager;
class EventDispatcher;
class Scene;
class Scheduler;
class TransitionScene;
class View;

class Director {
  public:
    static Director* getInstance();
    // The director if one exists, without making one.
    static Director* peekInstance();
    // Tears everything down (scenes, pending changes, timers, actions, listeners) and forgets the
    // instance; the next getInstance() starts afresh.
    static void resetInstance();

    void step(float dt);
    void stepMicros(int64_t dtMicros);

    // The first scene; with no scene yet it runs at once, otherwise it acts as replaceScene.
    void runWithScene(Scene* scene);
    // Requests for the start of the next frame. A transition scene may be pushed or replaced in.
    void pushScene(Scene* scene);
    // Popping the last scene ends the director.
    void popScene();
    void replaceScene(Scene* scene);
    // Drops every scene at the start of the next frame, once the hand-over queue has run; the director
    // stays ended.
    void end();
    bool isEnded() const { return _endRequested; }

    // The scene now shown (a transition while one runs), or nullptr.
    Scene* getRunningScene() const;
    bool isSceneStackEmpty() const { return _stack.empty(); }
    int getSceneStackDepth() const { return static_cast<int>(_stack.size()); }
    bool isInTransition() const { return _transition != nullptr; }
    bool hasPendingSceneChange() const { return !_requests.empty(); }

    uint64_t getTotalFrames() const { return _totalFrames; }
    int64_t getTotalTime() const { return _totalTime; }  // micros stepped, paused frames included
    float getDeltaTime() const { return static_cast<float>(_lastDt) / 1e6f; }

    void setOpenGLView(View* view);
    View* getOpenGLView() const { return _view; }
    // From the view; 960 x 640 while there is none.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Size getWinSize() const { return getVisibleSize(); }

    void setAnimationInterval(double seconds) { _animationInterval = seconds; }
    double getAnimationInterval() const { return _animationInterval; }
    void setDisplayStats(bool show) { _displayStats = show; }
    bool isDisplayStats() const { return _displayStats; }

    void pause() { _paused = true; }
    void resume() { _paused = false; }
    bool isPaused() const { return _paused; }
    void stopAnimation() { _animating = false; }
    void startAnimation() { _animating = true; }
    bool isAnimating() const { return _animating; }

    // Frees what the caches hold for nobody: sprite frames that came from no atlas and that nothing else
    // retains, then textures that no frame or node retains (there are no font atlases in this stand-in).
    // Frames loaded from an atlas stay until their atlas is removed, and so do their textures. Applied at
    // the end of the frame, after the pool drain, so nodes removed during the frame no longer count as
    // users; asked for between frames, it waits for the end of the next one.
    void purgeCachedData() { _purgeRequested = true; }
    bool isPurgePending() const { return _purgeRequested; }

    Scheduler* getScheduler() const { return _scheduler; }
    ActionManager* getActionManager() const { return _actionManager; }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }

    // Host touches in design points; dropped while a transition runs.
    void injectTouchBegan(int id, const Vec2& point);
    void injectTouchMoved(int id, const Vec2& point);
    void injectTouchEnded(int id, const Vec2& point);
    void injectTouchCancelled(int id, const Vec2& point);

  private:
    Director();
    ~Director();
    enum class Op { PUSH, POP, REPLACE };
    struct Request {
        Op op;
        Scene* scene;  // retained until applied
    };
    void applySceneChanges();
    void advanceTransition(int64_t dtMicros);
    void finishTransition();
    void tearDownScenes();
    void applyPurge();

    std::vector<Scene*> _stack;  // retained; back() is on top
    std::vector<Request> _requests;
    TransitionScene* _transition = nullptr;  // the running one, also on the stack
    Scene* _running = nullptr;

    View* _view = nullptr;  // retained
    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;

    uint64_t _totalFrames = 0;
    int64_t _totalTime = 0;
    int64_t _lastDt = 0;
    double _animationInterval = 1.0 / 60.0;
    bool _displayStats = false;
    bool _paused = false;
    bool _animating = true;
    bool _endRequested = false;
    bool _endApplied = false;
    bool _purgeRequested = false;
};

}  // namespace eng
