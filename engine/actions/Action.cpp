/*
 * Counts an action's life in whole frames and turns the count into a progress value. A start
 * clears the count, and each step raises it and passes the progress to update(), which derived
 * actions override.
 */
#include "engine/actions/Action.h"

#include <algorithm>
#include <typeinfo>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace eng {

Action::~Action() = default;

Action* Action::reverse() const {
    log("Action::reverse: %s has no reverse; using a copy", typeid(*this).name());
    return clone();
}

// At least one step is needed, even for an action of zero frames.
bool Action::isDone() const { return elapsed_ >= std::max<int64_t>(frames_, 1); }

void Action::startWithTarget(Node* target) {
    target_ = target;
    elapsed_ = 0;
    stopped_ = false;
}

void Action::stop() {
    target_ = nullptr;
    stopped_ = true;
}

void Action::step() {
    ++elapsed_;
    // Counted up first, so four frames give 0.25, 0.5, 0.75 and 1; zero frames give 1 at once and
    // avoid the division.
    update(frames_ == 0 ? 1.0f : std::min(1.0f, static_cast<float>(elapsed_) / static_cast<float>(frames_)));
}

void Action::update(float) {}

void Action::setDuration(float seconds) {
    duration_ = seconds;
    frames_ = Director::framesFor(seconds);
}

void Action::setFrames(int64_t frames) {
    frames_ = frames;
    duration_ = static_cast<float>(frames * Director::kFrameSeconds);
}

bool Action::reached(double pos, int64_t boundary) const {
    // t arrives as a float; k / N * N may fall a hair short of k.
    return pos + 1e-4 + static_cast<double>(frames_) * 1e-6 >= static_cast<double>(boundary);
}

}  // namespace eng
