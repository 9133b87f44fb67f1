#pragma once
// Changes a node's opacity to a value.

#include <cstdint>

#include "engine/actions/Action.h"

namespace eng {

class FadeTo : public Action {
public:
    static FadeTo* create(float seconds, uint8_t opacity);
    bool init(float seconds, uint8_t opacity);
    FadeTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    uint8_t end_ = 255;

private:
    uint8_t start_ = 255;
};

}  // namespace eng
