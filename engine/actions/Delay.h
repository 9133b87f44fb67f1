#pragma once
// Waits; does nothing else.

#include "engine/actions/Action.h"

namespace eng {

class Delay : public Action {
public:
    static Delay* create(float seconds);
    bool init(float seconds);
    Delay* clone() const override;
    Delay* reverse() const override;
};

}  // namespace eng
