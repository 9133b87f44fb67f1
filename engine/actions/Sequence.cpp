/*
 * Plays children in order on one frame timeline. init gives each child the sum of the frames
 * before it as its start; update turns t into a frame position and walks next_ forward, finishing
 * several children in one call if the position has passed them. startWithTarget rewinds that
 * cursor for a new run.
 */
#include "engine/actions/Sequence.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace eng {

Sequence* Sequence::create(std::initializer_list<Action*> actions) {
    return eng::create<Sequence>(std::span<Action* const>(actions.begin(), actions.size()));
}

Sequence* Sequence::create(const std::vector<Action*>& actions) {
    return eng::create<Sequence>(std::span<Action* const>(actions));
}

bool Sequence::init(std::span<Action* const> actions) {
    int64_t total = 0;
    for (Action* action : actions) {
        if (!action || action->isEndless()) {
            log("Sequence: %s action skipped", action ? "endless" : "null");
            continue;
        }
        if (count_ < kInlineSteps) {
            // Children of 6, 0 and 4 frames get starts 0, 6 and 6, and the total is 10.
            inline_[count_] = {action, total};
        } else {
            more_.push_back({action, total});
        }
        ++count_;
        total += action->getFrames();
    }
    setFrames(total);
    return true;
}

Sequence* Sequence::clone() const {
    std::vector<Action*> copies;
    for (size_t i = 0; i < count_; ++i) copies.push_back(stepAt(i).action->clone());
    return create(copies);
}

Sequence* Sequence::reverse() const {
    std::vector<Action*> reversed;
    // Tests before it decrements, so the unsigned index stops after 0 and an empty sequence does
    // nothing.
    for (size_t i = count_; i-- > 0;) reversed.push_back(stepAt(i).action->reverse());
    return create(reversed);
}

void Sequence::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    next_ = 0;
    nextStarted_ = false;
}

void Sequence::stop() {
    for (size_t i = 0; i < count_; ++i) {
        if (stepAt(i).action->getTarget()) stepAt(i).action->stop();
    }
    Action::stop();
}

void Sequence::update(float t) {
    const double pos = static_cast<double>(t) * static_cast<double>(getFrames());
    while (next_ < count_) {
        Action* child = stepAt(next_).action.get();
        const int64_t start = stepAt(next_).start;
        if (!nextStarted_) {
            if (!reached(pos, start)) return;
            // Started only now, so the child reads the node as the children before it left it.
            child->startWithTarget(target_);
            nextStarted_ = true;
        }
        const int64_t frames = child->getFrames();
        if (reached(pos, start + frames)) {
            child->update(1);
            // The child may have stopped this sequence (its node removed, actions stopped).
            if (isStopped()) return;
            ++next_;
            nextStarted_ = false;
            continue;
        }
        // A 4-frame child starting at 6 gets (8 - 6) / 4 = 0.5 at position 8.
        child->update(static_cast<float>(std::clamp((pos - start) / static_cast<double>(frames), 0.0, 1.0)));
        return;
    }
}

}  // namespace eng
