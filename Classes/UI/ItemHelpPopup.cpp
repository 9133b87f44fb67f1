/*
 * Builds the frame of an item help popup and leaves its rows to the derived class. The derived
 * init calls initPopup, which makes the scroll view and then calls AddItemList, where rows can be
 * added and their texts fetched through lookUpItem.
 */
#include "UI/ItemHelpPopup.h"

#include "Data/AudioManager.h"
#include "Data/UserData.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Find.h"
#include "engine/ui/ScreenLoader.h"
#include "engine/ui/ScrollView.h"

bool ItemHelpPopup::initPopup(float innerHeight) {
    if (!eng::Layer::init()) return false;
    eng::Node* screen = eng::ui::ScreenLoader::createNode(kScreenFile);
    eng::Node* panel = screen ? screen->getChildByName("Panel_1") : nullptr;
    auto* close = eng::ui::find<eng::ui::Button>(panel, "btn_SX");
    eng::Node* background = panel ? panel->findDescendant("Image_BG1") : nullptr;
    // Checked before anything is added, so on failure the layer has no half-built screen and the
    // caller gets false.
    if (!close || !background) {
        eng::log("%s: Panel_1 with btn_SX and Image_BG1 expected; no item help", kScreenFile);
        return false;
    }
    addChild(screen);
    close->addClickEventListener([this](eng::Ref* sender) { ildlClcikBack(sender); });

    scrollView = eng::ui::ScrollView::create();
    scrollView->setDirection(eng::ui::ScrollView::Direction::Vertical);
    scrollView->setContentSize(eng::Size(900, 1000));
    scrollView->setInnerContainerSize(eng::Size(900, innerHeight));
    scrollView->setTouchEnabled(true);
    scrollView->setPosition(0, 20);
    background->addChild(scrollView, 10);
    // Must come after scrollView is created and placed, since the derived class puts its rows
    // there.
    AddItemList();
    return true;
}

void ItemHelpPopup::lookUpItem(const std::string& itemId) {
    if (const ItemDetailConfigure* row = UserData::getInstance()->getItemDetailFromConfig(itemId)) {
        shownItemName = row->itemName;
        shownItemDesc = row->itemDesc;
        return;
    }
    eng::log("item help: \"%s\" is not in the item catalogue", itemId.c_str());
    // Cleared so that an unknown item does not show the texts of the item looked up before it.
    shownItemName.clear();
    shownItemDesc.clear();
}

void ItemHelpPopup::ildlClcikBack(eng::Ref* sender) {
    AudioManager::getInstance()->PlaySound("Button01.MP3", false);
    auto* widget = dynamic_cast<eng::Node*>(sender);
    // Last step on purpose: removal can destroy the popup.
    if (widget && widget->getName() == "btn_SX") removeFromParent(true);
}
