/*
 * Carries a dialog from its quantity buttons to a finished diamond purchase. bindDialogButtons
 * sends every click to one callback, changeQuantity and showTotal turn those clicks into a count
 * and a coloured total, and buyOnce guards buyWithDiamonds, which checks everything before it
 * changes the purse or the inventory. When the diamonds fall short, control passes to
 * openDiamondStoreAbove instead. The functions keep no state of their own: the count belongs to
 * the dialog, the balance to UserData, and the pause after a purchase to the dialog's scheduler.
 */
#include "UI/store/StoreShared.h"

#include <climits>
#include <cstdint>

#include "Data/LoadingSaveData.h"
#include "Data/SaveGroup.h"
#include "Data/TipsLayer.h"
#include "Data/UserData.h"
#include "Network/ThirdSdkMgr.h"
#include "UI/BattleShared.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/io/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/Find.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

namespace store {
namespace {
constexpr const char* kBuyPauseKey = "buyPause";
}  // namespace

// With least 22, an opener at 15 gives 22 and one at 30 gives 31; a null opener gives least
// itself.
int zAbove(const eng::Node* opener, int least) {
    const int above = opener ? opener->getLocalZOrder() + 1 : least;
    return above > least ? above : least;
}

eng::Node* openDiamondStoreAbove(const eng::Node* dialog) {
    // Set before anything can fail, so the tab stays chosen even when null is returned.
    UserData::getInstance()->storeTab = kDiamondTab;
    eng::Scene* running = eng::Director::instance().getRunningScene();
    if (!running) {
        eng::log("no running scene for the diamond store");
        return nullptr;
    }
    // The tag set below is how the next call finds this store; removing the old one first keeps
    // two from stacking up.
    if (eng::Node* old = running->getChildByTag(kStoreTag)) old->removeFromParent(true);
    eng::Node* opened = openOnRunningScene(RequestData::kStoreScreen, zAbove(dialog, kShortStoreZ));
    if (opened) opened->setTag(kStoreTag);
    return opened;
}

BuyResult buyWithDiamonds(const std::string& itemId, int quantity, int unitPrice, const eng::Node* dialog) {
    if (unitPrice <= 0) {
        eng::log("%s has no diamond price (%d): not sold", itemId.c_str(), unitPrice);
        return BuyResult::Refused;
    }
    // Never a charge for goods the inventory cannot hold.
    if (!UserData::isInventoryItem(itemId)) {
        eng::log("\"%s\" is not sold: not an inventory item", itemId.c_str());
        return BuyResult::Refused;
    }
    UserData* user = UserData::getInstance();
    // The count is held at INT_MAX: units past it would be charged and thrown away.
    const ItemDetail* held = user->getItemDetailByName(itemId);
    const int heldCount = held ? held->m_Num : 0;
    // Added in 64 bits because an int sum would overflow: 2147483640 held plus 10 is 2147483650,
    // above INT_MAX, and is refused.
    if (int64_t{heldCount} + quantity > INT_MAX) {
        eng::log("%s: %d held, %d more would not fit; not sold", itemId.c_str(), heldCount, quantity);
        return BuyResult::Refused;
    }
    // Widened before multiplying: 50000000 units at 60 make 3000000000, more than an int holds.
    const int64_t total = static_cast<int64_t>(quantity) * unitPrice;
    if (user->getDiamondNum() < total) {
        openDiamondStoreAbove(dialog);
        return BuyResult::Short;
    }
    // A quantity of 0, which changeQuantity allows, totals 0 and can still end as Bought, only
    // without the tip.
    if (quantity > 0) {
        // Above the dialog, or the player would see no confirmation and tap buy again.
        TipsLayer::showAbove(dialog, TipsLayer::PurchaseDone, kTipZ);
    }
    {
        // The goods and the purse land together: a stop never charges for nothing.
        SaveGroup group;
        // The total is at most the diamonds held, so it fits an int.
        user->reduceDiamondNum(static_cast<int>(total));
        user->updateItemDetailList(itemId, quantity, true);
        LoadingSaveData::getInstance()->saveCommonInfo();
    }
    ThirdSdkMgr::getInstance()->PurchaseItemState(itemId, numberText(quantity));
    return BuyResult::Bought;
}

bool buyOnce(eng::Node* dialog, const std::string& itemId, int quantity, int unitPrice) {
    // The pending timer is itself the flag, kept per dialog. Only a completed purchase starts it,
    // so a short or refused press can be repeated at once.
    if (dialog->isScheduled(kBuyPauseKey)) return false;
    if (buyWithDiamonds(itemId, quantity, unitPrice, dialog) != BuyResult::Bought) return false;
    dialog->scheduleOnce([](float) {}, kBuyPause, kBuyPauseKey);
    return true;
}

void bindDialogButtons(eng::Node* panel, const std::function<void(eng::Ref*)>& onClick, eng::ui::Button*& minus,
                       eng::ui::Button*& plus) {
    minus = eng::ui::find<eng::ui::Button>(panel, "btn_XZ0");
    plus = eng::ui::find<eng::ui::Button>(panel, "btn_XZ1");
    for (const char* name : {"btn_XZ0", "btn_XZ1", "btn_FH", "btn_SX"}) {
        if (auto* button = eng::ui::find<eng::ui::Button>(panel, name)) button->addClickEventListener(onClick);
    }
}

bool changeQuantity(const std::string& button, int& quantity, eng::ui::Button* minus) {
    if (button == "btn_XZ0") {
        // From 1 a press gives 0 and hides the button. The result is true even at a bound, since
        // it tells whose button it was, not whether the count moved.
        if (quantity > 0) --quantity;
        if (quantity == 0 && minus) minus->setVisible(false);
        return true;
    }
    if (button == "btn_XZ1") {
        if (quantity < INT_MAX) ++quantity;
        if (minus) minus->setVisible(true);
        return true;
    }
    return false;
}

void showTotal(eng::ui::Text* text, int64_t total) {
    if (!text) return;
    text->setString(numberText(total));
    // The same strict comparison as in buyWithDiamonds: a total of 60 with 60 diamonds held is
    // payable and not red.
    const bool short_ = UserData::getInstance()->getDiamondNum() < total;
    text->setTextColor(short_ ? eng::Color4B{255, 0, 0, 255} : eng::Color4B{248, 236, 193, 255});
}

bool showPicture(eng::ui::ImageView* image, const std::string& picture, const char* where) {
    if (!image) return false;
    if (picture.empty() || !eng::FileUtils::isSafeName(picture)) {
        eng::log("%s: picture \"%s\" not shown; the screen's own stays", where, picture.c_str());
        return false;
    }
    image->loadTexture(picture);
    return true;
}

}  // namespace store
