#pragma once
// Offers five more moves for 20 diamonds when a battle runs out of moves, counting down
// 15 s; closing it, or the end of the countdown, loses the battle. Nothing opens it.

#include "engine/core/Layer.h"

namespace eng {
class Label;
}

class AddFiveStepLayer : public eng::Layer {
public:
    static constexpr const char* kScreenFile = "GouMaiDJ.csb";
    static constexpr int kPrice = 20;
    static constexpr int kMoves = 5;
    static constexpr int kDefeatZOrder = 30;

    static AddFiveStepLayer* create();
    bool init() override;

    void initCSb();
    void afsLClickBack(eng::Ref* sender);
    void updateTime(float dt);

    const char* kindName() const override { return "AddFiveStepLayer"; }

    eng::Node* offerPanel = nullptr;
    eng::Label* secondsLabel = nullptr;
    int offerSeconds = 15;

private:
    void lose();
};
