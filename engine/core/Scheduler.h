#pragma once
// Per-frame updates and keyed timers of nodes, counted in whole frames.
//
// Something scheduled while the frame counter is F (during frame F or between F and
// F+1) gets its first chance to run in frame F+1. In a frame, every per-frame update
// runs first, in the order scheduled, then the timers, in the order scheduled.
// A timer counts only the frames in which its node is running and not paused; callbacks
// of a node that is not running, or paused, neither run nor accumulate time. The node is retained while its
// callback runs. Callbacks may schedule and unschedule anything, themselves included.

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class Node;

class Scheduler {
public:
    using Callback = std::function<void(float dt)>;
    static constexpr int kForever = -1;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Calls target->update(1/60) every frame. Scheduling it again changes nothing.
    void scheduleUpdate(Node* target);
    void unscheduleUpdate(Node* target);
    bool isUpdateScheduled(const Node* target) const;

    // fn runs every `interval` seconds (0: every frame), `repeat` extra times after the
    // first (kForever: without end), the first time `delay` seconds after now (negative:
    // one interval after now). A key scheduled again on the same node takes the new
    // callback and timing, restarts its count from now and keeps its place in the order.
    void schedule(Node* target, Callback fn, float interval, int repeat, float delay,
                  const std::string& key);
    void unschedule(Node* target, const std::string& key);
    bool isScheduled(const Node* target, const std::string& key) const;
    // Per-frame update and timers of this node.
    void unscheduleAll(Node* target);

    // Runs the work of one frame; `frame` is the director's counter for it.
    void tick(int64_t frame);
    // Forgets everything.
    void clear();

private:
    struct Update {
        Node* target;
        int64_t startFrame;
        bool live = true;
    };
    struct Timer {
        Node* target;
        std::string key;
        std::shared_ptr<Callback> fn;
        int64_t intervalFrames;
        int64_t firstFrames;
        int remaining;  // calls left after the next one; kForever for no end
        bool called = false;
        int64_t elapsed = 0;  // running frames since the last call or the (re)start
        int64_t startFrame;
        unsigned generation = 0;
        bool live = true;
    };
    using UpdateList = std::list<Update>;
    using TimerList = std::list<Timer>;

    // Takes an entry out of the lookups. Outside a tick it is moved into `graveyard`,
    // which the caller destroys last: destroying a callback may release objects whose
    // destructors call back into the scheduler. During a tick it is only marked.
    void dropTimer(TimerList::iterator it, TimerList& graveyard);
    void dropUpdate(UpdateList::iterator it);

    UpdateList updates_;
    TimerList timers_;
    std::unordered_map<const Node*, UpdateList::iterator> updateOf_;
    std::unordered_map<const Node*, std::vector<TimerList::iterator>> timersOf_;
    // While tick() walks the lists, dropped entries are only marked and swept afterwards.
    bool ticking_ = false;
    bool deadWhileTicking_ = false;  // entries marked during the tick wait for its sweep
};

}  // namespace eng
