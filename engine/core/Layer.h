#pragma once
// A full-screen grouping node: as large as the visible area, anchored at its corner.

#include "engine/core/Node.h"

namespace eng {

class Layer : public Node {
public:
    static Layer* create() { return eng::create<Layer>(); }
    bool init() override;
    const char* kindName() const override { return "Layer"; }
};

}  // namespace eng
