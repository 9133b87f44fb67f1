#pragma once
// Runs actions together; lasts as long as the longest of them.

#include <initializer_list>
#include <vector>

#include "engine/actions/Action.h"

namespace eng {

class Spawn : public Action {
public:
    // Null and endless entries are skipped with a log line.
    static Spawn* create(std::initializer_list<Action*> actions);
    static Spawn* create(const std::vector<Action*>& actions);
    bool init(const std::vector<Action*>& actions);
    Spawn* clone() const override;
    // Each child reversed, the shorter ones delayed so that all end together.
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    std::vector<RefPtr<Action>> actions_;
    std::vector<bool> started_;
    std::vector<bool> finished_;
};

}  // namespace eng
