/*
 * Turns its t into a position in frames and plays the inner action's rounds along it. Starting
 * only resets the counters; update() starts each round when it is reached, so the inner action
 * captures its values where the last round left them. One update may finish several rounds.
 */
#include "engine/actions/Repeat.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace eng {

Repeat* Repeat::create(Action* action, int times) { return eng::create<Repeat>(action, times); }

bool Repeat::init(Action* action, int times) {
    if (!action || action->isEndless()) {
        log("Repeat: %s action refused", action ? "endless" : "null");
        return false;
    }
    if (times < 0) {
        log("Repeat: negative count %d taken as 0", times);
        times = 0;
    }
    inner_ = action;
    times_ = times;
    setFrames(action->getFrames() * times);
    return true;
}

Repeat* Repeat::clone() const { return create(inner_->clone(), times_); }

Repeat* Repeat::reverse() const { return create(inner_->reverse(), times_); }

void Repeat::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = 0;
    innerStarted_ = false;
}

void Repeat::stop() {
    if (inner_->getTarget()) inner_->stop();
    Action::stop();
}

void Repeat::update(float t) {
    // With 3 rounds of 20 frames, t = 0.5 is position 30: round one gets update(1), round two
    // starts and gets (30 - 20) / 20 = 0.5.
    const double pos = static_cast<double>(t) * static_cast<double>(getFrames());
    const int64_t frames = inner_->getFrames();
    while (done_ < times_) {
        if (!innerStarted_) {
            inner_->startWithTarget(target_);
            innerStarted_ = true;
        }
        if (reached(pos, (done_ + 1) * frames)) {
            inner_->update(1);
            // The inner action may have stopped this one, and another round would start on an
            // unbound target.
            if (isStopped()) return;
            ++done_;
            innerStarted_ = false;
            continue;
        }
        // Rounds of zero frames do not come here, since any position reaches their boundary of 0;
        // the division is by a positive count.
        const double local = (pos - static_cast<double>(done_ * frames)) / static_cast<double>(frames);
        inner_->update(static_cast<float>(std::clamp(local, 0.0, 1.0)));
        return;
    }
}

}  // namespace eng
