#pragma once
// Removes its node from the node's parent.

#include "engine/actions/Action.h"

namespace eng {

class RemoveSelf : public Action {
public:
    // cleanup: the node's actions and callbacks stop, this one's sequence included.
    static RemoveSelf* create(bool cleanup = true);
    bool init(bool cleanup);
    RemoveSelf* clone() const override;
    void update(float t) override;

private:
    bool cleanup_ = true;
};

}  // namespace eng
