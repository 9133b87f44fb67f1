#pragma once
// Runs actions one after the other. Its frames are the sum of its children's; a child
// starts as soon as t reaches its first frame, so an instant child right after a
// 6-frame delay fires on frame 6, and one at the front fires on the first tick.

#include <array>
#include <initializer_list>
#include <span>
#include <vector>

#include "engine/actions/Action.h"

namespace eng {

class Sequence : public Action {
public:
    // Null and endless entries are skipped with a log line.
    static Sequence* create(std::initializer_list<Action*> actions);
    static Sequence* create(const std::vector<Action*>& actions);
    bool init(std::span<Action* const> actions);
    Sequence* clone() const override;
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    struct Step {
        RefPtr<Action> action;
        int64_t start = 0;  // its first frame
    };
    // Most sequences have two or three steps: those live in the sequence itself.
    static constexpr size_t kInlineSteps = 3;
    Step& stepAt(size_t i) { return i < kInlineSteps ? inline_[i] : more_[i - kInlineSteps]; }
    const Step& stepAt(size_t i) const { return i < kInlineSteps ? inline_[i] : more_[i - kInlineSteps]; }

    std::array<Step, kInlineSteps> inline_;
    std::vector<Step> more_;
    size_t count_ = 0;
    size_t next_ = 0;  // first child not yet finished
    bool nextStarted_ = false;
};

}  // namespace eng
