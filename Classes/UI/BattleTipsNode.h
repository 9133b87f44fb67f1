#pragma once
// The goal banner at the start of a battle: up to four goal icons with their targets,
// shown for 2 s, then it slides away and removes itself 0.5 s later.

#include "engine/core/Node.h"

class BattleTipsNode : public eng::Node {
public:
    static constexpr const char* kScreenFile = "Tips_X.csb";

    static BattleTipsNode* create();
    bool init() override;

    void initCSb();
    void updateTime(float dt);

    const char* kindName() const override { return "BattleTipsNode"; }

    int showSeconds = 2;
};
