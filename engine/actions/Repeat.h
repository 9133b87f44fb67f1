#pragma once
// Runs an action a number of times in a row.

#include "engine/actions/Action.h"

namespace eng {

class Repeat : public Action {
public:
    // Null for a null or endless action; a negative count runs it no time (logged).
    static Repeat* create(Action* action, int times);
    bool init(Action* action, int times);
    Repeat* clone() const override;
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    RefPtr<Action> inner_;
    int times_ = 0;
    int done_ = 0;
    bool innerStarted_ = false;
};

}  // namespace eng
