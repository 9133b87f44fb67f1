#pragma once
// The dialog that sells gold keys ("item_17") for 60 diamonds each, opened by the chest
// screen: a quantity with minus (hidden at first) and plus, the total in red while the
// diamonds do not cover it, and a buy button that grants the keys or, short of diamonds,
// opens the store on its diamond tab above the dialog. Every click sounds. Main thread only.

#include "engine/core/Layer.h"

namespace eng {
class Event;
class Touch;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace eng

class purchaseGoldkeyLayer : public eng::Layer {
public:
    static constexpr const char* kScreenFile = "GMKey.csb";
    static constexpr const char* kItemId = "item_17";
    static constexpr int kUnitPrice = 60;

    static purchaseGoldkeyLayer* create();
    bool init() override;
    void updateText();
    void pgkLayerClickBack(eng::Ref* sender);
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchMoved(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch* touch, eng::Event* event);

    const char* kindName() const override { return "purchaseGoldkeyLayer"; }

    int quantity = 1;
    eng::ui::Button* minusButton = nullptr;
    eng::ui::Button* plusButton = nullptr;
    eng::ui::Text* quantityText = nullptr;
    eng::ui::Text* totalText = nullptr;
};
