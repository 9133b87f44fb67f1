#pragma once
// Runs actions one after the other. Its frames are the sum of its children's; a child
// starts as soon as t reaches its first frame, so an instant child right after a
// 6-frame delay fires on frame 6, and one at the front fires on the first tick.

#include <initializer_list>
#include <vector>

#include "engine/actions/Action.h"

namespace eng {

class Sequence : public Action {
public:
    // Null and endless entries are skipped with a log line.
    static Sequence* create(std::initializer_list<Action*> actions);
    static Sequence* create(const std::vector<Action*>& actions);
    bool init(const std::vector<Action*>& actions);
    Sequence* clone() const override;
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    std::vector<RefPtr<Action>> actions_;
    std::vector<int64_t> starts_;  // first frame of each child
    size_t next_ = 0;              // first child not yet finished
    bool nextStarted_ = false;
};

}  // namespace eng
