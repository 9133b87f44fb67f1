#pragma once
// Makes a node visible.

#include "engine/actions/Action.h"

namespace eng {

class Show : public Action {
public:
    static Show* create();
    bool init() { return true; }
    Show* clone() const override;
    void update(float t) override;
};

}  // namespace eng
