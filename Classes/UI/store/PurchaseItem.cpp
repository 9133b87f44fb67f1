/*
 * Builds the dialog from its screen file, then recomputes the total after a quantity change or a
 * purchase. The unit price has two sources: the opener's price once AddUITarget has set
 * callbackTarget, otherwise the table below. Creation already draws the table price, so an opener
 * that calls AddUITarget must call updateText afterwards. Clicks are told apart by the widget's
 * node name.
 */
#include "UI/store/PurchaseItem.h"

#include <cstdint>
#include <utility>

#include "Data/UserData.h"
#include "Data/NotificationNames.h"
#include "UI/BattleShared.h"
#include "UI/store/StoreShared.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Find.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScreenLoader.h"
#include "engine/ui/Text.h"

namespace {

// Diamonds a unit; items 11 to 15 have no price of their own.
int tablePrice(const std::string& itemId) {
    // An item missing here yields 0, which getPrice takes as "no price" and so leaves unitPrice
    // untouched.
    static const std::pair<const char*, int> kPrices[] = {
        {"item_1", 5},   {"item_2", 20},  {"item_3", 28},  {"item_4", 48},  {"item_5", 24},
        {"item_6", 44},  {"item_7", 80},  {"item_8", 24},  {"item_9", 24},  {"item_10", 24},
        {"item_16", 5},  {"item_17", 60}, {"item_18", 50},
    };
    for (const auto& [id, price] : kPrices) {
        if (itemId == id) return price;
    }
    return 0;
}

}  // namespace

PurchaseItem* PurchaseItem::create(const std::string& itemId) { return eng::create<PurchaseItem>(itemId); }

bool PurchaseItem::init(const std::string& id) {
    itemId = id;
    return init();
}

bool PurchaseItem::init() {
    if (!eng::Layer::init()) return false;
    initCsb();
    // initCsb looks up totalText last and returns early when the panel is missing, so a null
    // totalText stands for either failure.
    return totalText != nullptr;
}

void PurchaseItem::initCsb() {
    eng::Node* screen = eng::ui::ScreenLoader::createNode(kScreenFile);
    eng::Node* panel = screen ? screen->getChildByName("Panel_1") : nullptr;
    if (!panel) {
        eng::log("%s: no Panel_1; no purchase dialog for %s", kScreenFile, itemId.c_str());
        return;
    }
    addChild(screen);
    store::bindDialogButtons(panel, [this](eng::Ref* sender) { pgkLayerClickBack(sender); }, minusButton, plusButton);
    store::showPicture(eng::ui::find<eng::ui::ImageView>(panel, "Image_YCBG"), itemId + ".png", kScreenFile);
    quantityText = eng::ui::find<eng::ui::Text>(panel, "Text_SZY");
    if (quantityText) quantityText->setString("1");
    // For an item without a configuration row, name and description stay empty and blank the two
    // texts below.
    if (const ItemDetailConfigure* row = UserData::getInstance()->getItemDetailFromConfig(itemId)) {
        itemName = row->itemName;
        itemDesc = row->itemDesc;
    }
    if (auto* desc = eng::ui::find<eng::ui::Text>(panel, "Text_YYSL")) desc->setString(itemDesc);
    if (auto* title = eng::ui::find<eng::ui::Text>(panel, "Text_BT")) title->setString(itemName);
    totalText = eng::ui::find<eng::ui::Text>(panel, "Text_HFJB");
    if (!totalText) {
        eng::log("%s: no Text_HFJB; no purchase dialog for %s", kScreenFile, itemId.c_str());
        return;
    }
    updateText();

    store::listenForTouches(this, screen);
}

void PurchaseItem::getPrice() {
    if (const int price = tablePrice(itemId); price > 0) unitPrice = price;
}

void PurchaseItem::updateText() {
    if (callbackTarget) {
        unitPrice = givenPrice;
    } else {
        getPrice();
    }
    // Widened before multiplying, because the product can pass 32 bits: 100,000,000 units at 60
    // make 6,000,000,000.
    const int64_t total = static_cast<int64_t>(quantity) * unitPrice;
    if (quantityText) quantityText->setString(numberText(quantity));
    store::showTotal(totalText, total);
}

void PurchaseItem::pgkLayerClickBack(eng::Ref* sender) {
    auto* widget = dynamic_cast<eng::Node*>(sender);
    if (!widget) return;
    const std::string& name = widget->getName();
    if (name == "btn_FH") {
        eng::Scene* running = eng::Director::instance().getRunningScene();
        // The callback runs before the removal, while the dialog it receives is still in the
        // scene.
        if (callbackTarget && closeCallback && running && callbackTarget->getParent() == running) closeCallback(this);
        removeFromParent(true);
    } else if (store::changeQuantity(name, quantity, minusButton)) {
        updateText();
    } else if (name == "btn_SX" && store::buyOnce(this, itemId, quantity, unitPrice)) {
        // A purchase changes the diamonds, so the total is redrawn to bring its colour up to date.
        // The store's top bar listens for the second notification below.
        updateText();
        eng::NotificationCenter& centre = eng::NotificationCenter::instance();
        centre.post(Notify::PurchaseLove);
        centre.post(Notify::updateKeyAndDiamond);
    }
}

bool PurchaseItem::onTouchBegan(eng::Touch*, eng::Event*) { return true; }

void PurchaseItem::onTouchMoved(eng::Touch*, eng::Event*) {}

void PurchaseItem::onTouchEnded(eng::Touch*, eng::Event*) {}
