#pragma once
// The popup over the chest screen that shows what an opened chest held: the rewards of
// UserData::openChestItemList with their amounts, lights and fireworks; after 3 s the gold
// and item icons fly off and the panel hides, after 4 s it posts "ChestItemBack" and
// removes itself. It grants nothing: the chest screen grants the chest when its reply
// arrives, the same list, which holds only what the game grants. With an empty list or a missing screen file it still ticks, posts and goes, so
// the chest screen is never left waiting. Main thread only.

#include <vector>

#include "Data/openChestItem.h"
#include "engine/core/Node.h"

class getReward : public eng::Node {
public:
    static constexpr int kStartTicks = 8;
    static constexpr int kFlyTick = 2;
    static constexpr float kTickSeconds = 0.5f;
    static constexpr int kContentTag = 1000;
    static constexpr int kTopLightTag = 222;
    static constexpr const char* kTickKey = "getReward::update";

    static getReward* create();
    bool init() override;
    void initCsb();
    void update(float dt) override;
    void updateAnimation();

    const char* kindName() const override { return "getReward"; }

    int ticksLeft = kStartTicks;
    // The root of "Tips_HDJL.csb"; null when the file is missing.
    eng::Node* rootNode = nullptr;
    // The list as shown: the fly step sends what the popup showed, whatever the list holds by then.
    std::vector<openChestItem> shownItems;
};
