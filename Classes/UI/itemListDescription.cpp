/*
 * Fills a popup with one row for each purchase offer of the current level and a closing note. init
 * takes the offers before it calls initPopup, and AddItemList builds the rows from them; with no
 * current level the list is empty.
 */
#include "UI/itemListDescription.h"

#include "Data/UserData.h"
#include "engine/ui/Find.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScreenLoader.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

itemListDescription* itemListDescription::create() { return eng::create<itemListDescription>(); }

bool itemListDescription::init() {
    if (const levelConfigureItemPtr& level = UserData::getInstance()->curLevelConfig) {
        levelOffers = level->PurchaseTable;
    }
    return initPopup(1000);
}

eng::Node* itemListDescription::addRow(float y, int tag) {
    eng::Node* row = eng::ui::ScreenLoader::createNode(kRowFile);
    if (!row) return nullptr;
    row->setAnchorPoint(eng::Vec2(0, 0));
    row->setPosition(333, y);
    scrollView->addChild(row, 10, tag);
    // Null means either that the row file failed to load or that the row has no Panel_1; callers
    // skip the row's contents in both cases.
    return row->getChildByName("Panel_1");
}

void itemListDescription::AddItemList() {
    const int offers = static_cast<int>(levelOffers.size());
    for (int i = offers - 1; i >= 0; --i) {
        // Rows are stacked upward from the footer at y 90: with three offers, index 2 lands at
        // 365, index 1 at 640 and index 0 at 915.
        eng::Node* panel = addRow(275.0f * static_cast<float>(offers - i) + 90, i);
        if (!panel) continue;
        const std::string& id = levelOffers[static_cast<size_t>(i)].purchase;
        if (eng::Node* note = panel->findDescendant("Text_NR1")) note->setVisible(false);
        if (auto* picture = eng::ui::find<eng::ui::ImageView>(panel, "Image_DJ")) picture->loadTexture(id + ".png");
        lookUpItem(id);
        if (auto* name = eng::ui::find<eng::ui::Text>(panel, "Text_MC")) name->setString(shownItemName);
        if (auto* desc = eng::ui::find<eng::ui::Text>(panel, "Text_NR")) desc->setString(shownItemDesc);
    }
    // The footer reuses the item row's file with the visibility reversed: the note shows and the
    // item parts hide.
    if (eng::Node* footer = addRow(90, eng::kInvalidTag)) {
        if (eng::Node* note = footer->findDescendant("Text_NR1")) note->setVisible(true);
        for (const char* name : {"Image_BG", "Image_DJ", "Image_XXT", "Text_MC", "Text_NR"}) {
            if (eng::Node* node = footer->findDescendant(name)) node->setVisible(false);
        }
    }
}
