#pragma once
// Makes a node invisible.

#include "engine/actions/Action.h"

namespace eng {

class Hide : public Action {
public:
    static Hide* create();
    bool init() { return true; }
    Hide* clone() const override;
    void update(float t) override;
};

}  // namespace eng
