#pragma once
// Calls a function once, when reached.

#include <functional>

#include "engine/actions/Action.h"

namespace eng {

class Call : public Action {
public:
    static Call* create(std::function<void()> fn);
    bool init(std::function<void()> fn);
    Call* clone() const override;
    void update(float t) override;

private:
    std::function<void()> fn_;
};

}  // namespace eng
