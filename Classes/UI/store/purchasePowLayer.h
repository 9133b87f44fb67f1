#pragma once
// The stamina popup: stamina and the time to full, five points for an "item_1", a full
// refill for an "item_2" or for 20 diamonds, and the one-time raise of the maximum by five.
// A missing item is bought on the spot in the item purchase dialog. The popup blocks every
// touch beneath it and removes itself when closed. Main thread only.
//
// The item buttons carry the look of their slot in their tag (10 owned, 11 not), but a
// click decides by the live inventory: a slot shown owned whose item is gone since is
// refreshed and the purchase dialog opens.

#include "engine/core/Layer.h"

namespace eng {
class Event;
class LayerColor;
class Touch;
namespace ui {
class Button;
class TextBMFont;
class Widget;
}  // namespace ui
}  // namespace eng

class purchasePowLayer : public eng::Layer {
public:
    static constexpr const char* kScreenFile = "GouMaiTiLi.csb";
    static constexpr int kOwnedTag = 10;
    static constexpr int kNotOwnedTag = 11;
    static constexpr int kRefillPrice = 20;
    static constexpr int kItemPoints = 5;
    // The special row the one-time offer names for the grant.
    static constexpr int kOfferIndex = 1;
    static constexpr int kTipZ = 10;
    static constexpr float kButtonPause = 0.05f;

    static purchasePowLayer* create();
    bool init() override;
    void initCsb();
    void updateItemList();
    void calculateAmount();
    void setBtnState(bool enabled);
    void pplClickBack(eng::Ref* sender);
    void updateTime(float dt);
    void updateLoveItem(eng::Ref* object);
    void updateLove(eng::Ref* object);
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchMoved(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch* touch, eng::Event* event);

    const char* kindName() const override { return "purchasePowLayer"; }

    eng::Node* panel = nullptr;
    eng::ui::TextBMFont* priceLabel = nullptr;
    eng::ui::TextBMFont* offerLabel = nullptr;
    eng::Node* boughtMarkL = nullptr;
    eng::Node* boughtMarkZ = nullptr;
    eng::LayerColor* dim = nullptr;
    eng::Node* root = nullptr;
    eng::ui::Button* offerButton = nullptr;
    int refillPrice = kRefillPrice;
    bool countdownRunning = false;

protected:
    ~purchasePowLayer() override;

private:
    // The first "use" of an item button: by the live entry, not the button's tag.
    void useItem(eng::ui::Widget* button, const char* itemId, int purchaseZ);
    void openPurchase(const char* itemId, int least);
    void showTip(int message);
    void showStamina();
    void startCountdown();
    void showOfferBought();
};
