// The scheduler: per-frame updates and keyed interval timers per target, all on integer microseconds,
// plus the thread-safe queue that hands work from other threads to the engine thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace eng {

// A repeat count for timers that run until unscheduled.
constexpr unsigned kRepeatForever = 0xFFFFFFFEu;

class Scheduler {
  public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Per-frame update of `target`: lower priority first, equal priorities in scheduling order. A
    // target has at most one; scheduling it again changes nothing.
    void scheduleUpdate(const void* target, int priority, bool paused, std::function<void(float)> update);
    void unscheduleUpdate(const void* target);

    // Interval timer (target, key): fires every `interval` seconds (0 = every frame) after an initial
    // `delay`, `repeat` + 1 times in all (kRepeatForever: until unscheduled). Scheduling an existing
    // (target, key) again updates its interval, repeat and delay (and callback) and keeps its clock.
    // A timer made during a frame (between beginFrame and endFrame) starts counting with the next frame;
    // one made between frames counts from the next frame too. So 0.5 s at 1/60 fires on the 30th frame
    // after it was made.
    void schedule(std::function<void(float)> callback, const void* target, float interval, unsigned repeat,
                  float delay, bool paused, const std::string& key);
    void unschedule(const std::string& key, const void* target);
    void unscheduleAllForTarget(const void* target);
    bool isScheduled(const std::string& key, const void* target) const;

    // A paused target's update and timers are skipped (their clocks stand still).
    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    // Callable from any thread; the director runs queued functions at the start of its next frame.
    void performFunctionInEngineThread(std::function<void()> function);
    void runFunctionsFromOtherThreads();

    // Frame passes, called by the director in this order.
    void beginFrame() { _inFrame = true; }
    void runUpdates(int64_t dtMicros);
    void runTimers(int64_t dtMicros);
    void endFrame() { _inFrame = false; }

    std::size_t timerCount() const;

  private:
    struct UpdateEntry {
        const void* target;
        int priority;
        bool paused;
        bool dead;
        std::function<void(float)> fn;
    };
    struct Timer {
        const void* target;
        std::string key;
        std::function<void(float)> fn;
        int64_t interval;
        int64_t delay;
        unsigned repeat;
        unsigned timesExecuted = 0;
        int64_t elapsed = 0;
        bool useDelay;
        bool paused;
        bool dead = false;
        bool skipPass = false;
    };
    using TimerKey = std::pair<const void*, std::string>;

    void insertUpdate(UpdateEntry entry);
    void setPaused(const void* target, bool paused);
    void compactUpdates();
    void compactTimers();
    void fire(Timer& timer, int64_t amount);

    std::vector<UpdateEntry> _updates;                  // priority, then scheduling order
    std::vector<UpdateEntry> _pendingUpdates;           // scheduled during the update pass
    std::unordered_map<const void*, int> _updateCount;  // targets with a live update
    bool _inUpdatePass = false;
    bool _updatesDirty = false;

    std::vector<std::unique_ptr<Timer>> _timers;  // scheduling order
    std::map<TimerKey, Timer*> _timerIndex;
    bool _inTimerPass = false;
    bool _timersDirty = false;
    bool _inFrame = false;

    std::unordered_set<const void*> _pausedTargets;

    mutable std::mutex _queueMutex;
    std::vector<std::function<void()>> _queue;
};

}  // namespace eng
