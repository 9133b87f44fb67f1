#pragma once
// The offer shown the first time a battle's moves run out with its goals unmet: five more
// moves for 20 diamonds, with a 15-second countdown and the level's goals and progress.
// Buying adds the moves through "cmd_resetstep" and the battle goes on; closing the offer,
// or the end of the countdown, loses the battle through the top panel's one end.
// Main thread only.

#include "engine/core/Layer.h"

namespace eng {
class Event;
class ProgressTimer;
class Touch;
namespace ui {
class Text;
}  // namespace ui
}  // namespace eng

struct ConditionItem;

class purchaseStepLayer : public eng::Layer {
public:
    static constexpr const char* kScreenFile = "Tips_BS.csb";
    static constexpr const char* kGoalFile = "Tips_BSN.csb";
    static constexpr const char* kRingPicture = "icon_jineng01.png";
    static constexpr const char* kUnmetPicture = "pic_weimanzu.png";
    static constexpr int kPrice = 20;
    static constexpr const char* kMoves = "5";
    static constexpr int kTicks = 150;  // 15 s of 0.1-s ticks
    static constexpr int kDefeatZOrder = 10;

    static purchaseStepLayer* create();
    bool init() override;
    void initCSb();
    void afsLClickBack(eng::Ref* sender);
    void updateTime(float dt);
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch* touch, eng::Event* event);

    const char* kindName() const override { return "purchaseStepLayer"; }

    eng::Node* offerPanel = nullptr;
    eng::ui::Text* timeText = nullptr;
    eng::ProgressTimer* timeRing = nullptr;
    int tickCount = 0;

protected:
    ~purchaseStepLayer() override;

private:
    void addGoal(const ConditionItem& goal, size_t i, const std::string& bossPicture);
    void lose();
};
