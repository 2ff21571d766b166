// Per-frame updates, keyed interval timers and the hand-over queue from other threads.
#include "engine/Scheduler.h"

#include <algorithm>

#include "engine/Geometry.h"

namespace eng {

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

// ---------------------------------------------------------------- per-frame updates

void Scheduler::scheduleUpdate(const void* target, int priority, bool paused,
                               std::function<void(float)> update) {
    if (!target || !update) return;
    // The lookup creates a zero count for a new target. Once it is 1, further calls return here,
    // even with another priority or callback.
    if (_updateCount[target] > 0) return;
    _updateCount[target] = 1;
    // A target paused earlier starts paused, even when the caller passes false.
    if (_pausedTargets.count(target)) paused = true;
    UpdateEntry entry{target, priority, paused, false, std::move(update)};
    if (_inUpdatePass) {
        // Kept aside so the running pass never sees the vector move; merged after the pass.
        _pendingUpdates.push_back(std::move(entry));
        return;
    }
    insertUpdate(std::move(entry));
}

void Scheduler::insertUpdate(UpdateEntry entry) {
    // Finds the place behind entries of equal priority, which keeps them in scheduling order: with
    // priorities 0, 0, 5 a new 0 goes to index 2.
    auto pos = std::upper_bound(_updates.begin(), _updates.end(), entry.priority,
                                [](int p, const UpdateEntry& e) { return p < e.priority; });
    _updates.insert(pos, std::move(entry));
}

void Scheduler::unscheduleUpdate(const void* target) {
    auto it = _updateCount.find(target);
    if (it == _updateCount.end()) return;
    // Erased at once, so the target can be scheduled again within the same pass; the old entry is
    // only marked dead and the new one waits in the pending list.
    _updateCount.erase(it);
    for (auto& e : _updates) {
        if (e.target == target && !e.dead) {
            e.dead = true;
            _updatesDirty = true;
        }
    }
    for (auto& e : _pendingUpdates) {
        // Needs no dirty flag: compactUpdates drops dead pending entries while merging.
        if (e.target == target) e.dead = true;
    }
    if (!_inUpdatePass) compactUpdates();
}

void Scheduler::compactUpdates() {
    if (_updatesDirty) {
        _updates.erase(
            std::remove_if(_updates.begin(), _updates.end(), [](const UpdateEntry& e) { return e.dead; }),
            _updates.end());
        _updatesDirty = false;
    }
    if (!_pendingUpdates.empty()) {
        std::vector<UpdateEntry> pending;
        pending.swap(_pendingUpdates);
        for (auto& e : pending) {
            if (!e.dead) insertUpdate(std::move(e));
        }
    }
}

void Scheduler::runUpdates(int64_t dtMicros) {
    const float dt = static_cast<float>(toSeconds(dtMicros));
    _inUpdatePass = true;
    const std::size_t n = _updates.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The reference stays valid through the callback, because during a pass scheduling goes to
        // the pending list and unscheduling only marks entries. A target unscheduled by an earlier
        // callback is therefore skipped in this same pass.
        UpdateEntry& e = _updates[i];
        if (e.dead || e.paused) continue;
        e.fn(dt);
    }
    _inUpdatePass = false;
    compactUpdates();
}

// ---------------------------------------------------------------- interval timers

void Scheduler::schedule(std::function<void(float)> callback, const void* target, float interval,
                         unsigned repeat, float delay, bool paused, const std::string& key) {
    if (!callback) return;
    // Negative intervals and delays count as 0.
    const int64_t intervalMicros = std::max<int64_t>(0, toMicros(interval));
    const int64_t delayMicros = std::max<int64_t>(0, toMicros(delay));
    auto found = _timerIndex.find(TimerKey{target, key});
    if (found != _timerIndex.end()) {
        // The timer keeps its elapsed time, run count and paused state; the `paused` argument is
        // not used here. Runs already made still count: after 3 runs, a new repeat of 5 leaves 3
        // more.
        Timer& t = *found->second;
        t.fn = std::move(callback);
        t.interval = intervalMicros;
        t.repeat = repeat;
        t.delay = delayMicros;
        // A new delay takes effect only before the first run.
        if (t.timesExecuted == 0) t.useDelay = delayMicros > 0;
        return;
    }
    auto timer = std::make_unique<Timer>();
    timer->target = target;
    timer->key = key;
    timer->fn = std::move(callback);
    timer->interval = intervalMicros;
    timer->delay = delayMicros;
    timer->repeat = repeat;
    timer->useDelay = delayMicros > 0;
    timer->paused = paused || _pausedTargets.count(target) != 0;
    // Made during a frame: its time starts counting with the next frame.
    timer->skipPass = _inFrame || _inTimerPass;
    _timerIndex[TimerKey{target, key}] = timer.get();
    _timers.push_back(std::move(timer));
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    auto found = _timerIndex.find(TimerKey{target, key});
    if (found == _timerIndex.end()) return;
    // The key is free at once, but the Timer object lives until compaction, because runTimers may
    // still hold a reference to it.
    found->second->dead = true;
    _timerIndex.erase(found);
    _timersDirty = true;
    if (!_inTimerPass) compactTimers();
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    unscheduleUpdate(target);
    // The index is ordered by target first, so one target's timers are adjacent and the walk ends
    // at the next target.
    auto it = _timerIndex.lower_bound(TimerKey{target, std::string()});
    bool any = false;
    while (it != _timerIndex.end() && it->first.first == target) {
        it->second->dead = true;
        it = _timerIndex.erase(it);
        any = true;
    }
    if (any) {
        _timersDirty = true;
        if (!_inTimerPass) compactTimers();
    }
    // Forgets the pause as well, so anything scheduled later under this address does not inherit
    // it.
    _pausedTargets.erase(target);
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return _timerIndex.count(TimerKey{target, key}) != 0;
}

std::size_t Scheduler::timerCount() const {
    // Timers leave the index as soon as they are unscheduled, so dead ones awaiting compaction are
    // not counted.
    return _timerIndex.size();
}

void Scheduler::compactTimers() {
    if (!_timersDirty) return;
    _timers.erase(std::remove_if(_timers.begin(), _timers.end(),
                                 [](const std::unique_ptr<Timer>& t) { return t->dead; }),
                  _timers.end());
    _timersDirty = false;
}

// Counts the run before calling back: with repeat 2 the third run makes 3 > 2 and is the last.
// Call it only within a timer pass; otherwise unschedule would compact and destroy `t` while it is
// in use.
void Scheduler::fire(Timer& t, int64_t amount) {
    ++t.timesExecuted;
    if (t.repeat != kRepeatForever && t.timesExecuted > t.repeat) {
        // Last run: gone before the callback, which may schedule the same key afresh.
        unschedule(t.key, t.target);
    }
    // A copy: the callback may re-schedule its own key, replacing the stored function mid-call.
    std::function<void(float)> fn = t.fn;
    fn(static_cast<float>(toSeconds(amount)));
}

void Scheduler::runTimers(int64_t dtMicros) {
    _inTimerPass = true;
    const std::size_t n = _timers.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Timers are held by pointer, so `t` stays put when a callback schedules more and the
        // vector grows; `n` keeps the new ones out of this pass.
        Timer& t = *_timers[i];
        if (t.skipPass) {
            t.skipPass = false;
            continue;
        }
        if (t.dead || t.paused) continue;
        t.elapsed += dtMicros;
        if (t.useDelay) {
            if (t.elapsed < t.delay) continue;
            // Time beyond the delay counts towards the interval. With delay 100000, interval 50000
            // and 170000 elapsed, the delay run leaves 70000, the loop below fires once more and
            // 20000 carries over.
            t.elapsed -= t.delay;
            t.useDelay = false;
            fire(t, t.delay);
            if (t.interval == 0) {
                t.elapsed = 0;
                continue;
            }
        } else if (t.interval == 0) {
            t.elapsed = 0;
            fire(t, dtMicros);
            continue;
        }
        // A long frame fires several times to catch up. The flags are read again after each run,
        // since the callback may unschedule or pause its own timer.
        while (!t.dead && !t.paused && !t.useDelay && t.elapsed >= t.interval) {
            t.elapsed -= t.interval;
            fire(t, t.interval);
        }
    }
    // Timers made by callbacks in this pass have already missed it, so they must not skip the next
    // one too.
    for (std::size_t i = n; i < _timers.size(); ++i)
        _timers[i]->skipPass = false;
    _inTimerPass = false;
    compactTimers();
}

// ---------------------------------------------------------------- pause

void Scheduler::pauseTarget(const void* target) {
    _pausedTargets.insert(target);
    setPaused(target, true);
}

void Scheduler::resumeTarget(const void* target) {
    _pausedTargets.erase(target);
    // This also starts timers and updates that were themselves scheduled with `paused` set.
    setPaused(target, false);
}

void Scheduler::setPaused(const void* target, bool paused) {
    if (_updateCount.count(target)) {
        for (auto& e : _updates) {
            if (e.target == target) e.paused = paused;
        }
        for (auto& e : _pendingUpdates) {
            if (e.target == target) e.paused = paused;
        }
    }
    for (auto it = _timerIndex.lower_bound(TimerKey{target, std::string()});
         it != _timerIndex.end() && it->first.first == target; ++it) {
        it->second->paused = paused;
    }
}

bool Scheduler::isTargetPaused(const void* target) const {
    return _pausedTargets.count(target) != 0;
}

// ---------------------------------------------------------------- hand-over queue

void Scheduler::performFunctionInEngineThread(std::function<void()> function) {
    if (!function) return;
    std::lock_guard<std::mutex> lock(_queueMutex);
    _queue.push_back(std::move(function));
}

void Scheduler::runFunctionsFromOtherThreads() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        // Taking the whole batch lets the functions run without the lock, so they can queue more
        // work without deadlocking on the mutex.
        batch.swap(_queue);
    }
    // Functions queued by these run in the next frame.
    for (auto& fn : batch)
        fn();
}

}  // namespace eng
