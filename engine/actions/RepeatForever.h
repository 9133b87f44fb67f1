#pragma once
// Runs an action again and again until stopped. The next round starts in the tick the
// previous one ends, as the rounds of a Repeat do; an instant action runs once a tick.

#include "engine/actions/Action.h"

namespace eng {

class RepeatForever : public Action {
public:
    // Null for a null or endless action.
    static RepeatForever* create(Action* action);
    bool init(Action* action);
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    bool isEndless() const override { return true; }
    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step() override;

private:
    RefPtr<Action> inner_;
    int64_t ticks_ = 0;  // ticks into the current round
};

}  // namespace eng
