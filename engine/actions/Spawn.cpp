/*
 * Drives several children from one shared frame position. init takes the longest child as the
 * length; update starts each child on its first pass, gives it progress over its own length and
 * marks it finished at its end. started_ and finished_ run parallel to actions_, and
 * startWithTarget clears them for a new run.
 */
#include "engine/actions/Spawn.h"

#include <algorithm>

#include "engine/actions/Delay.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/actions/Sequence.h"

namespace eng {

Spawn* Spawn::create(std::initializer_list<Action*> actions) { return create(std::vector<Action*>(actions)); }

Spawn* Spawn::create(const std::vector<Action*>& actions) { return eng::create<Spawn>(actions); }

bool Spawn::init(const std::vector<Action*>& actions) {
    int64_t longest = 0;
    for (Action* action : actions) {
        if (!action || action->isEndless()) {
            log("Spawn: %s action skipped", action ? "endless" : "null");
            continue;
        }
        actions_.emplace_back(action);
        longest = std::max(longest, action->getFrames());
    }
    started_.assign(actions_.size(), false);
    finished_.assign(actions_.size(), false);
    setFrames(longest);
    return true;
}

Spawn* Spawn::clone() const {
    std::vector<Action*> copies;
    for (const auto& action : actions_) copies.push_back(action->clone());
    return create(copies);
}

Spawn* Spawn::reverse() const {
    std::vector<Action*> reversed;
    for (const auto& action : actions_) {
        Action* back = action->reverse();
        // With children of 10 and 4 frames, the short one waits 6 and then fills frames 6 to 10,
        // mirroring 0 to 4.
        const int64_t wait = getFrames() - action->getFrames();
        if (wait > 0) {
            // The wait is passed in seconds: 6 frames become 0.1.
            back = Sequence::create({Delay::create(static_cast<float>(wait * Director::kFrameSeconds)), back});
        }
        reversed.push_back(back);
    }
    return create(reversed);
}

void Spawn::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    started_.assign(actions_.size(), false);
    finished_.assign(actions_.size(), false);
}

void Spawn::stop() {
    for (const auto& action : actions_) {
        if (action->getTarget()) action->stop();
    }
    Action::stop();
}

void Spawn::update(float t) {
    const double pos = static_cast<double>(t) * static_cast<double>(getFrames());
    for (size_t i = 0; i < actions_.size(); ++i) {
        // A finished child is not updated again while longer ones run on.
        if (finished_[i]) continue;
        Action* child = actions_[i].get();
        if (!started_[i]) {
            // Starting inside the loop means a child reads the node after the earlier children's
            // first update.
            child->startWithTarget(target_);
            started_[i] = true;
        }
        const int64_t frames = child->getFrames();
        if (reached(pos, frames)) {
            // Marked before the last update, so the flag already holds if that update runs code
            // that comes back here.
            finished_[i] = true;
            child->update(1);
        } else {
            child->update(static_cast<float>(std::clamp(pos / static_cast<double>(frames), 0.0, 1.0)));
        }
        // A child may have stopped this action; the children after it must then be neither started
        // nor updated.
        if (isStopped()) return;
    }
}

}  // namespace eng
