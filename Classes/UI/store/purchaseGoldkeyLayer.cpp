/*
 * Runs a quantity dialog whose total is the quantity times a fixed unit price. Clicks arrive in
 * pgkLayerClickBack, where the shared store helpers change the quantity or make the purchase, and
 * updateText then redraws both numbers. After a successful purchase a notification tells other
 * screens to refresh their keys and diamonds.
 */
#include "UI/store/purchaseGoldkeyLayer.h"

#include <cstdint>

#include "Data/AudioManager.h"
#include "Data/NotificationNames.h"
#include "UI/BattleShared.h"
#include "UI/store/StoreShared.h"
#include "engine/core/Log.h"
#include "engine/core/NotificationCenter.h"
#include "engine/ui/Button.h"
#include "engine/ui/Find.h"
#include "engine/ui/ScreenLoader.h"
#include "engine/ui/Text.h"

purchaseGoldkeyLayer* purchaseGoldkeyLayer::create() { return eng::create<purchaseGoldkeyLayer>(); }

bool purchaseGoldkeyLayer::init() {
    if (!eng::Layer::init()) return false;
    eng::Node* screen = eng::ui::ScreenLoader::createNode(kScreenFile);
    eng::Node* panel = screen ? screen->getChildByName("Panel_1") : nullptr;
    totalText = eng::ui::find<eng::ui::Text>(panel, "Text_HFJB");
    // The total is the one widget the dialog insists on; the check comes before addChild, so a
    // failed init attaches nothing.
    if (!totalText) {
        eng::log("%s: Panel_1 with Text_HFJB expected; no gold-key dialog", kScreenFile);
        return false;
    }
    addChild(screen);
    store::bindDialogButtons(panel, [this](eng::Ref* sender) { pgkLayerClickBack(sender); }, minusButton, plusButton);
    // Hidden although the quantity starts at 1, as the dialog has always shown.
    if (minusButton) minusButton->setVisible(false);
    quantityText = eng::ui::find<eng::ui::Text>(panel, "Text_SZY");
    updateText();
    store::listenForTouches(this, this);
    return true;
}

void purchaseGoldkeyLayer::updateText() {
    if (quantityText) quantityText->setString(numberText(quantity));
    // The cast comes before the multiplication, so a large quantity cannot overflow int; a
    // quantity of 3 gives 180.
    store::showTotal(totalText, static_cast<int64_t>(quantity) * kUnitPrice);
}

void purchaseGoldkeyLayer::pgkLayerClickBack(eng::Ref* sender) {
    auto* widget = dynamic_cast<eng::Node*>(sender);
    if (!widget) return;
    AudioManager::getInstance()->PlaySound(store::kClickSound, false);
    const std::string& name = widget->getName();
    if (name == "btn_FH") {
        removeFromParent(true);
    } else if (store::changeQuantity(name, quantity, minusButton)) {
        updateText();
    } else if (name == "btn_SX" && store::buyOnce(this, kItemId, quantity, kUnitPrice)) {
        updateText();
        eng::NotificationCenter::instance().post(Notify::updateKeyAndDiamond);
    }
}

bool purchaseGoldkeyLayer::onTouchBegan(eng::Touch*, eng::Event*) { return true; }

void purchaseGoldkeyLayer::onTouchMoved(eng::Touch*, eng::Event*) {}

void purchaseGoldkeyLayer::onTouchEnded(eng::Touch*, eng::Event*) {}
