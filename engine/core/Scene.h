#pragma once
// Root of a tree the director runs; as large as the visible area.

#include "engine/core/Node.h"

namespace eng {

class Scene : public Node {
public:
    static Scene* create() { return eng::create<Scene>(); }
    bool init() override;
    const char* kindName() const override { return "Scene"; }
};

}  // namespace eng
