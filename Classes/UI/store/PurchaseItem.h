#pragma once
// The dialog that sells units of one inventory item for diamonds: a quantity with minus
// and plus, the total in red while the diamonds do not cover it, and a buy button that
// either grants the units or, short of diamonds, opens the store on its diamond tab above
// the dialog. It stays open after a purchase. Opened by the battle's item bar, the chest
// screen, the stamina popup and the store's item tab, which hands over its row's price
// and its close callback. Main thread only.

#include <functional>
#include <string>

#include "engine/core/Layer.h"
#include "engine/core/Ref.h"

namespace eng {
class Event;
class Touch;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace eng

class PurchaseItem : public eng::Layer {
public:
    static constexpr const char* kScreenFile = "GMKey1.csb";

    // Null when the screen cannot be built.
    static PurchaseItem* create(const std::string& itemId);
    // Stores the item, then builds the dialog.
    bool init(const std::string& id);
    bool init() override;
    void initCsb();

    // The opener's price per unit and what to call when the dialog closes. The target is
    // held until the dialog goes and called only while it is on the running scene (a store
    // replaced by the short path is not). Without a target or callback nothing changes.
    template <class T>
    void AddUITarget(int price, T* target, void (T::*callback)(eng::Ref*)) {
        if (!target || !callback) return;
        callbackTarget = target;
        closeCallback = [target, callback](eng::Ref* dialog) { (target->*callback)(dialog); };
        givenPrice = price;
    }

    // unitPrice from the item's own table; items without one leave it as it is.
    void getPrice();
    void updateText();
    void pgkLayerClickBack(eng::Ref* sender);
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchMoved(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch* touch, eng::Event* event);

    const char* kindName() const override { return "PurchaseItem"; }

    std::string itemId;
    std::string itemName;
    std::string itemDesc;
    int quantity = 1;
    // 0 until a price is known: such an item is not sold.
    int unitPrice = 0;
    int givenPrice = 0;
    eng::ui::Button* minusButton = nullptr;
    eng::ui::Button* plusButton = nullptr;
    eng::ui::Text* quantityText = nullptr;
    eng::ui::Text* totalText = nullptr;
    eng::RefPtr<eng::Node> callbackTarget;
    std::function<void(eng::Ref*)> closeCallback;
};
