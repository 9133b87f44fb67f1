#pragma once
// A change stopped at each of its durable writes in turn, the state read back after each
// stop: every stop leaves the whole old state or the whole new one, and once one has left
// the new state, every later stop does too.

#include <gtest/gtest.h>

#include <utility>

namespace testsupport {

template <class State>
class StopSequence {
public:
    StopSequence(State before, State after) : before_(std::move(before)), after_(std::move(after)) {}

    void see(const State& seen) {
        if (landed_) {
            EXPECT_EQ(seen, after_) << "a later stop lost a change that had landed";
        } else if (seen == after_) {
            landed_ = true;
        } else {
            EXPECT_EQ(seen, before_) << "half a change";
        }
    }
    bool landed() const { return landed_; }

private:
    State before_;
    State after_;
    bool landed_ = false;
};

}  // namespace testsupport
