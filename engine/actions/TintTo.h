/*
 * A timed colour change: init fixes the end colour, and startWithTarget must run before update.
 */
#pragma once
// Changes a node's colour to a value.

#include <cstdint>

#include "engine/actions/Action.h"
#include "engine/core/Types.h"

namespace eng {

class TintTo : public Action {
public:
    static TintTo* create(float seconds, uint8_t r, uint8_t g, uint8_t b);
    bool init(float seconds, uint8_t r, uint8_t g, uint8_t b);
    TintTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Color3B end_;
    // Read from the node on each start; clone does not carry it over.
    Color3B start_;
};

}  // namespace eng
