/*
 * Runs node work once per tick() from two lists, with maps from node to list entries for lookup.
 * Scheduling appends to the lists; std::list keeps the stored iterators valid while other entries
 * come and go. During a tick, dropping an entry only clears its live flag and its lookup, and
 * tick() sweeps the dead ones after both walks. Outside a tick entries leave at once, timers
 * through a local list that is destroyed last. Entries hold plain node pointers, so a node must be
 * unscheduled before it is destroyed.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace eng {

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() { clear(); }

void Scheduler::scheduleUpdate(Node* target) {
    if (!target) {
        log("Scheduler::scheduleUpdate: null node");
        return;
    }
    if (updateOf_.count(target)) return;
    updates_.push_back({target, Director::instance().getFrameCount()});
    updateOf_[target] = std::prev(updates_.end());
}

void Scheduler::unscheduleUpdate(Node* target) {
    auto found = updateOf_.find(target);
    if (found != updateOf_.end()) dropUpdate(found->second);
}

bool Scheduler::isUpdateScheduled(const Node* target) const { return updateOf_.count(target) != 0; }

void Scheduler::schedule(Node* target, Callback fn, float interval, int repeat, float delay,
                         const std::string& key) {
    if (!target || !fn) {
        log("Scheduler::schedule: %s for key \"%s\" ignored", target ? "empty callback" : "null node",
            key.c_str());
        return;
    }
    const int64_t every = std::max<int64_t>(1, Director::framesFor(interval));
    // At least one frame, so a delay of 0 means the next frame, not this one.
    const int64_t first = delay < 0 ? every : std::max<int64_t>(1, Director::framesFor(delay));
    const int remaining = repeat < 0 ? kForever : repeat;
    auto callback = std::make_shared<Callback>(std::move(fn));

    auto& mine = timersOf_[target];
    for (TimerList::iterator it : mine) {
        if (it->key != key) continue;
        it->fn = std::move(callback);
        it->intervalFrames = every;
        it->firstFrames = first;
        it->remaining = remaining;
        it->called = false;
        it->elapsed = 0;
        it->startFrame = Director::instance().getFrameCount();
        // Lets tick() notice that the callback it is running has rescheduled its own timer.
        ++it->generation;
        return;
    }
    timers_.push_back(Timer{target, key, std::move(callback), every, first, remaining, false, 0,
                            Director::instance().getFrameCount(), 0, true});
    mine.push_back(std::prev(timers_.end()));
}

void Scheduler::unschedule(Node* target, const std::string& key) {
    auto found = timersOf_.find(target);
    if (found == timersOf_.end()) return;
    for (TimerList::iterator it : found->second) {
        if (it->key != key) continue;
        TimerList graveyard;
        dropTimer(it, graveyard);
        // dropTimer() may have erased the vector this loop walks, so the loop must not go on.
        return;
    }
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
    auto found = timersOf_.find(target);
    if (found == timersOf_.end()) return false;
    return std::any_of(found->second.begin(), found->second.end(),
                       [&](const TimerList::iterator& it) { return it->key == key; });
}

void Scheduler::unscheduleAll(Node* target) {
    unscheduleUpdate(target);
    auto found = timersOf_.find(target);
    if (found == timersOf_.end()) return;
    std::vector<TimerList::iterator> mine = std::move(found->second);
    timersOf_.erase(found);
    TimerList graveyard;
    for (TimerList::iterator it : mine) {
        it->live = false;
        if (ticking_) {
            deadWhileTicking_ = true;
        } else {
            // Moves the entry without destroying its callback, which waits for the end of the
            // function.
            graveyard.splice(graveyard.end(), timers_, it);
        }
    }
}

void Scheduler::dropTimer(TimerList::iterator it, TimerList& graveyard) {
    it->live = false;
    auto found = timersOf_.find(it->target);
    if (found != timersOf_.end()) {
        auto& mine = found->second;
        mine.erase(std::find(mine.begin(), mine.end(), it));
        if (mine.empty()) timersOf_.erase(found);
    }
    if (ticking_) {
        deadWhileTicking_ = true;
    } else {
        graveyard.splice(graveyard.end(), timers_, it);
    }
}

void Scheduler::dropUpdate(UpdateList::iterator it) {
    it->live = false;
    updateOf_.erase(it->target);
    if (ticking_) {
        deadWhileTicking_ = true;
    } else {
        updates_.erase(it);
    }
}

void Scheduler::tick(int64_t frame) {
    ticking_ = true;
    // Entries appended during the walk carry this frame as their start and are skipped.
    for (auto it = updates_.begin(); it != updates_.end(); ++it) {
        // The live flag is tested first, because the node of a dropped entry may already be gone.
        // An entry scheduled in frame 10 has startFrame 10 and first runs in tick(11).
        if (!it->live || it->startFrame >= frame || !it->target->isRunning() || it->target->isPaused()) continue;
        RefPtr<Node> keep(it->target);
        keep->update(static_cast<float>(Director::kFrameSeconds));
    }
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        if (!it->live || it->startFrame >= frame || !it->target->isRunning() || it->target->isPaused()) continue;
        ++it->elapsed;
        // With firstFrames 3, intervalFrames 10 and startFrame 100, a node that runs throughout
        // gets its calls in frames 103, 113 and 123.
        if (it->elapsed < (it->called ? it->intervalFrames : it->firstFrames)) continue;
        const float dt = static_cast<float>(it->elapsed * Director::kFrameSeconds);
        it->elapsed = 0;
        const unsigned generation = it->generation;
        std::shared_ptr<Callback> fn = it->fn;  // the call may replace it
        RefPtr<Node> keep(it->target);
        (*fn)(dt);
        // A rescheduled timer already has fresh counts, which the lines below must not touch.
        if (!it->live || it->generation != generation) continue;  // dropped or rescheduled
        it->called = true;
        // A repeat of 2 gives three calls: they find remaining at 2, 1 and 0, and the last one
        // drops the timer.
        if (it->remaining == 0) {
            TimerList unused;  // nothing is moved while ticking
            dropTimer(it, unused);
        } else if (it->remaining > 0) {
            --it->remaining;
        }
    }
    // Cleared before the sweep, so destructors that run when the graveyard goes can drop entries
    // directly.
    ticking_ = false;
    if (!deadWhileTicking_) return;
    deadWhileTicking_ = false;

    updates_.remove_if([](const Update& u) { return !u.live; });
    TimerList graveyard;
    for (auto it = timers_.begin(); it != timers_.end();) {
        // Taken before the splice, after which the entry's own successor lies in graveyard.
        auto next = std::next(it);
        if (!it->live) graveyard.splice(graveyard.end(), timers_, it);
        it = next;
    }
}

void Scheduler::clear() {
    TimerList graveyard;
    // The callbacks are destroyed at return, when the lookups are empty, so a destructor that
    // unschedules finds nothing.
    graveyard.swap(timers_);
    updates_.clear();
    updateOf_.clear();
    timersOf_.clear();
    ticking_ = false;
    deadWhileTicking_ = false;
}

}  // namespace eng
