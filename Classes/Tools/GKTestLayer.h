#pragma once
// The level jump: a text field and a button over the running battle. A configured level
// typed and confirmed switches the battle to it (new top panel, the level's stored
// layout), unless the battle's goals are met or it has ended; a touch that ends outside
// the tool's panel closes it. Opened by the battle layer's level hook, through the screen
// factory. Main thread only.

#include <optional>
#include <string>

#include "engine/core/Layer.h"

namespace eng {
class Event;
class Ref;
class Touch;
namespace ui {
class TextField;
}  // namespace ui
}  // namespace eng

class GKTestLayer : public eng::Layer {
public:
    static constexpr const char* kScreenFile = "gotoGuanka.csb";
    // The panel area in design coordinates: a touch ending outside it closes the tool.
    static constexpr float kPanelX = 0, kPanelY = 834, kPanelWidth = 750, kPanelHeight = 500;
    // Refusals of a jump over a battle whose goals are met or that has ended.
    static constexpr const char* kInTheBonusTime = "no jump once the bonus time has begun";
    static constexpr const char* kAfterTheEnd = "no jump once the battle has ended";

    static GKTestLayer* create();
    bool init() override;
    void initCsb();

    void OKClickBack(eng::Ref* sender);
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchMoved(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch* touch, eng::Event* event);

    // The level the text names when the game has it configured: a whole decimal number
    // of a level with a configuration and a progress record.
    static std::optional<int> configuredLevel(const std::string& text);

protected:
    ~GKTestLayer() override;

private:
    eng::ui::TextField* levelField_ = nullptr;
};
