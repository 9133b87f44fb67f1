/*
 * Shows the shop's four tabs over the lists in UserData, which init sorts in place. currentTab
 * drives everything the table asks for: the list, the cell size, the row count and the row
 * builder, so it has to be set before the table reloads. Package, gold and diamond rows are bought
 * by their own button, which records a pending kind and index in UserData and then calls PayBack.
 * The item tab has no buy buttons: a touch first records its column, and the cell tap then
 * combines row and column to open a PurchaseItem dialog. Changes come back through two
 * notifications or the dialog's close callback.
 */
#include "UI/store/StoreInterface.h"

#include <algorithm>
#include <cstdio>

#include "Data/AudioManager.h"
#include "Data/CREATE_EFFECT_SPINE.h"
#include "Data/NotificationNames.h"
#include "Data/UserData.h"
#include "Network/ReplyReader.h"
#include "Network/ThirdSdkMgr.h"
#include "UI/BattleShared.h"
#include "UI/store/PurchaseItem.h"
#include "UI/store/StoreShared.h"
#include "engine/actions/Call.h"
#include "engine/actions/Delay.h"
#include "engine/actions/Sequence.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Scene.h"
#include "engine/input/Touch.h"
#include "engine/media/SkeletonAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Find.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScreenLoader.h"
#include "engine/ui/TableView.h"
#include "engine/ui/TableViewCell.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "engine/ui/Timeline.h"

namespace {

constexpr float kRefreshDelay = 1.5f;
constexpr float kDrawerRise = 50;
const eng::Size kTableSize(635, 760);
const eng::Vec2 kTablePosition(60, 285);
const eng::Vec2 kRowPosition(9, -10);
constexpr const char* kStaminaPopup = "purchasePowLayer";
// Buy-button tags: the tab's thousand plus the row.
constexpr int kTabTagBase[] = {0, 2000, 0, 3000, 4000};
// Indexed by tab number, like the tag bases above. Tab 2 is blank because its rows never go
// through bindBuyButton; they sell through the dialog.
constexpr const char* kTabKinds[] = {"", "package", "", "gold", "diamond"};
// These two arrays run in tab order but start at 0, so tab 3 is entry 2.
constexpr const char* kTabButtons[] = {"btn_LB", "btn_DJ", "btn_JB", "btn_ZS"};
constexpr const char* kTabHighlights[] = {"Image_LB", "Image_DJ", "Image_JB", "Image_ZS"};

// Any value of decimals other than 1 gives two places: a price of 6 reads "￥ 6.0" with 1 and "￥
// 6.00" with 2.
std::string yuan(float price, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, decimals == 1 ? "￥ %0.1f" : "￥ %0.2f", static_cast<double>(price));
    return text;
}

// Accepts a null panel and returns null for it, so the callers can chain lookups through a screen
// that failed to load and test only the final result.
template <class T>
T* under(eng::Node* panel, const std::string& name) {
    return panel ? eng::ui::find<T>(panel, name) : nullptr;
}

void setText(eng::Node* panel, const char* name, const std::string& value) {
    if (auto* text = under<eng::ui::Text>(panel, name)) text->setString(value);
}

void setCount(eng::Node* panel, const std::string& name, int value) {
    if (auto* count = under<eng::ui::TextBMFont>(panel, name)) count->setString(numberText(value));
}

void setShown(eng::Node* panel, const char* name, bool shown) {
    if (eng::Node* node = under<eng::Node>(panel, name)) node->setVisible(shown);
}

// The badge of a row: hidden for -1 and, logged, for a tag outside the table.
void showBadge(eng::Node* panel, const StoreValue& row) {
    auto* badge = under<eng::ui::ImageView>(panel, "Image_TJ");
    if (!badge) return;
    constexpr int kBadges = static_cast<int>(std::size(StoreInterface::itemContext));
    // The range check must come before the table is indexed, since the tag comes from the row's
    // data.
    if (row.tag >= 0 && row.tag < kBadges) {
        badge->loadTexture(StoreInterface::itemContext[row.tag]);
        badge->setVisible(true);
        return;
    }
    if (row.tag != -1) eng::log("store row %s: badge %d is not one of 0-2; none shown", row.goodsID.c_str(), row.tag);
    badge->setVisible(false);
}

// A row's node from its file, its "Panel_1" through `panel`; null (logged) when missing.
eng::Node* loadRow(const char* file, eng::Node*& panel) {
    // The caller needs both results: it fills the widgets of the panel, but positions and adds the
    // whole node.
    eng::Node* node = eng::ui::ScreenLoader::createNode(file);
    panel = node ? node->getChildByName("Panel_1") : nullptr;
    if (!panel) {
        eng::log("%s: no Panel_1; row not shown", file);
        return nullptr;
    }
    return node;
}

}  // namespace

// Orders by number and not by text: 9 comes before 10, while as text "10" would come first.
bool compareStoreValueById(const StoreValue& a, const StoreValue& b) { return atoiText(a.goodsID) < atoiText(b.goodsID); }

std::vector<StoreValue> sortShopByID(const std::vector<StoreValue>& rows) {
    std::vector<StoreValue> sorted = rows;
    // Rows may share an id; the stable sort keeps such rows in their existing order, so sorting
    // again on the next opening does not swap them.
    std::stable_sort(sorted.begin(), sorted.end(), compareStoreValueById);
    return sorted;
}

StoreInterface* StoreInterface::create() { return eng::create<StoreInterface>(); }

// Undoes the two addObserver calls of init, so that a later post cannot reach a destroyed store.
StoreInterface::~StoreInterface() { eng::NotificationCenter::instance().removeAllObservers(this); }

// The pointer leads to the live list in UserData, not to a copy: init sorts through it. Null marks
// a number outside 1 to 4, and callers use that as their validity test.
std::vector<StoreValue>* StoreInterface::listOfTab(int tab) {
    UserData* user = UserData::getInstance();
    switch (tab) {
        case 1: return &user->packageShopList;
        case 2: return &user->propShopList;
        case 3: return &user->goldShopList;
        case 4: return &user->diamondShopList;
        default: return nullptr;
    }
}

// The bounds are inclusive and the gaps between columns belong to none: 260 gives column 0, 275
// gives -1 and 290 gives column 1. tableCellTouched ignores a -1.
int StoreInterface::columnAt(float x) {
    if (x >= 100 && x <= 260) return 0;
    if (x >= 290 && x <= 450) return 1;
    if (x >= 490 && x <= 660) return 2;
    return -1;
}

bool StoreInterface::init() {
    if (!eng::Layer::init()) return false;
    UserData* user = UserData::getInstance();
    // buyPressed refuses every press while a kind is pending, so one left over from earlier would
    // block all buying in this store.
    user->pendingShopKind.clear();
    user->pendingShopIndex = 0;
    for (int tab = 1; tab <= 4; ++tab) {
        std::vector<StoreValue>& rows = *listOfTab(tab);
        // Row numbers and pendingShopIndex count positions in this sorted list, so the sort has to
        // precede the building of any row.
        rows = sortShopByID(rows);
    }
    currentTab = user->storeTab;
    // The starting tab comes from outside, and the code below uses currentTab - 1 as an array
    // index, so it is forced into range here.
    if (!listOfTab(currentTab)) {
        eng::log("store: tab %d is not one of 1-4; the packages show", currentTab);
        currentTab = 1;
    }

    eng::Node* background = eng::ui::ScreenLoader::createNode(kBackgroundFile);
    if (background) addChild(background);
    // A missing background leaves this null; the tabs, bars and effects are then skipped one by
    // one, while the table is still created.
    backgroundPanel = background ? background->getChildByName("Panel_1") : nullptr;
    if (!backgroundPanel) eng::log("%s: no Panel_1; the store has no tabs or bars", kBackgroundFile);
    for (int k = 0; k < 4; ++k) {
        if (auto* button = under<eng::ui::Button>(backgroundPanel, kTabButtons[k])) {
            // The tag is the 0-based tab index that menuCallback hands on to GoToOneTable.
            button->setTag(k);
            button->setPressedActionEnabled(true);
            button->addClickEventListener([this](eng::Ref* sender) { menuCallback(sender); });
        }
        tabHighlights[k] = under<eng::ui::ImageView>(backgroundPanel, kTabHighlights[k]);
        if (tabHighlights[k]) tabHighlights[k]->setVisible(k == currentTab - 1);
    }
    buildTopBar(background);

    if (eng::Node* holder = under<eng::Node>(background, "Store_Down")) {
        if (eng::Node* bottom = eng::ui::ScreenLoader::createNode(kBottomBarFile)) {
            holder->addChild(bottom);
            bottomPanel = bottom->getChildByName("Panel_1");
        }
    }
    if (auto* back = under<eng::ui::Button>(bottomPanel, "btn_FH")) {
        back->setPressedActionEnabled(false);
        back->addClickEventListener([this](eng::Ref* sender) { GoBackLayer(sender); });
    }

    if (backgroundPanel) {
        const eng::Size window = eng::Director::instance().getVisibleSize();
        lampEffect = CREATE_EFFECT_SPINE("shangchengdeng_add", backgroundPanel, true, eng::Vec2(0.5f, 0.5f));
        if (lampEffect) {
            lampEffect->setAnimation(0, "animation", true);
            // Placed from the window's centre and top edge: a window of 720 by 1280 puts the lamp
            // at (355, 1145).
            lampEffect->setPosition(window.width / 2 - 5, window.height - 135);
        }
        drawerEffect = CREATE_EFFECT_SPINE("chouti_add", backgroundPanel, true, eng::Vec2(0.5f, 0.5f));
        if (drawerEffect) {
            drawerEffect->setAnimation(0, "animation", true);
            drawerEffect->setLocalZOrder(10);
            // Needs tabHighlights, filled in the loop above, because the drawer takes its position
            // from the highlight of the current tab.
            moveDrawerTo(currentTab - 1);
        }
    }
    // Follows buildTopBar because it ends in InitDataUI, which also writes the stamina, gold and
    // diamond texts found there.
    SettableData(kTableSize, kTablePosition);

    eng::NotificationCenter& centre = eng::NotificationCenter::instance();
    // The first notification rewrites only the top bar's numbers; the second reloads the table as
    // well, after a delay.
    centre.addObserver(this, Notify::updateKeyAndDiamond, &StoreInterface::updateDimand);
    centre.addObserver(this, Notify::updateDateUI, &StoreInterface::updateDataUI);
    store::listenForTouches(this, this);
    return true;
}

void StoreInterface::buildTopBar(eng::Node* background) {
    eng::Node* holder = under<eng::Node>(background, "Store_Up");
    eng::Node* topBar = holder ? eng::ui::ScreenLoader::createNode(kTopBarFile) : nullptr;
    if (!topBar) {
        eng::log("store: no top bar (%s under Store_Up)", kTopBarFile);
        return;
    }
    holder->addChild(topBar);
    topBarTimeline = eng::ui::ScreenLoader::createTimeline(kTopBarFile);
    if (topBarTimeline) {
        topBar->runAction(topBarTimeline);
        topBarTimeline->gotoFrameAndPlay(0, true);
        // It plays only while the stamina is full.
        UserData* user = UserData::getInstance();
        // The pause follows gotoFrameAndPlay, which would otherwise start it again. With 4 of 5
        // stamina the animation is paused, with 5 of 5 it runs.
        if (user->getLoveNum() < user->getmaxLoveNum()) topBarTimeline->pause();
    }
    eng::Node* panel = topBar->getChildByName("Panel_1");
    staminaText = under<eng::ui::Text>(panel, "Text_1");
    goldText = under<eng::ui::TextBMFont>(panel, "fnt_JB");
    diamondText = under<eng::ui::TextBMFont>(panel, "fnt_ZS");
    const char* buttons[] = {"btn_TL", "btn_JB", "btn_ZS"};
    for (int k = 0; k < 3; ++k) {
        if (auto* button = under<eng::ui::Button>(panel, buttons[k])) {
            // menuCallbackUp switches on this tag: 0 opens the stamina popup, 1 goes to the gold
            // tab and 2 to the diamond tab.
            button->setTag(k);
            button->setPressedActionEnabled(false);
            button->addClickEventListener([this](eng::Ref* sender) { menuCallbackUp(sender); });
        }
    }
    struct Glow {
        const char* name;
        const char* place;
        float scale;
    };
    for (const Glow& glow : {Glow{"zuanshichangtai", "Image_ZS", 1.0f}, Glow{"jinbichangtai", "Image_JB", 1.2f}}) {
        eng::SkeletonAnimation* effect = CREATE_EFFECT_SPINE(glow.name, panel, false, eng::Vec2(0.5f, 0.5f));
        if (!effect) continue;
        effect->setAnimation(0, "animation", true);
        // Without the picture to sit on, the effect keeps the position it was created with.
        if (eng::Node* place = under<eng::Node>(panel, glow.place)) effect->setPosition(place->getPosition());
        if (glow.scale != 1.0f) effect->setScale(glow.scale);
    }
}

void StoreInterface::showTopBarTexts() {
    UserData* user = UserData::getInstance();
    // Each text is tested on its own, since a top bar that failed to load, or lacks one of them,
    // leaves that pointer null. The values are read afresh on every call.
    if (staminaText) staminaText->setString(fillNumbers("%d/%d", {user->getLoveNum(), user->getmaxLoveNum()}));
    if (goldText) goldText->setString(numberText(user->getGoldNum()));
    if (diamondText) diamondText->setString(numberText(user->getDiamondNum()));
}

// ---- touches and the table ----

bool StoreInterface::onTouchBegan(eng::Touch* touch, eng::Event*) {
    // Remembered for tableCellTouched, which is given only the cell, although a cell of the item
    // tab can hold several items side by side.
    selectedColumn = columnAt(touch->getLocation().x);
    return true;
}

void StoreInterface::onTouchEnded(eng::Touch*, eng::Event*) {}

eng::Size StoreInterface::cellSizeForTable(eng::TableView*) {
    // The sizes follow the row files of each tab; tabs 3 and 4 share one row layout and so one
    // size.
    switch (currentTab) {
        case 1: return {625, 190};
        case 2: return {635, 255};
        case 3:
        case 4: return {610, 140};
        default: return {};
    }
}

int StoreInterface::numberOfCellsInTableView(eng::TableView*) {
    const std::vector<StoreValue>* rows = listOfTab(currentTab);
    if (!rows) return 0;
    const int n = static_cast<int>(rows->size());
    // Rounds up so that a partly filled last row gets a cell: if kItemsPerRow is 3, 7 items make
    // (7 + 2) / 3 = 3 rows, and 6 items make 2.
    return currentTab == 2 ? (n + kItemsPerRow - 1) / kItemsPerRow : n;
}

eng::TableViewCell* StoreInterface::tableCellAtIndex(eng::TableView* table, int idx) {
    eng::TableViewCell* cell = table->dequeueCell();
    if (cell) {
        // A recycled cell still carries the row it showed before; without this the new row would
        // be drawn over the old one.
        cell->removeAllChildren();
    } else {
        cell = eng::TableViewCell::create();
    }
    const std::vector<StoreValue>* rows = listOfTab(currentTab);
    if (!rows) {
        eng::log("tableCellAtIndex: tab %d is not one of 1-4", currentTab);
        return cell;
    }
    // Position of the row's first entry in the list: on the item tab each cell covers kItemsPerRow
    // entries, elsewhere one.
    const size_t first = currentTab == 2 ? static_cast<size_t>(idx) * kItemsPerRow : static_cast<size_t>(idx);
    // Checked before indexing; the cell is returned empty, so the table still gets a valid cell
    // when the list has become shorter than it expects.
    if (idx < 0 || first >= rows->size()) {
        eng::log("tableCellAtIndex: row %d is past the %zu rows of tab %d", idx, rows->size(), currentTab);
        return cell;
    }
    switch (currentTab) {
        case 1: buildPackageRow(cell, (*rows)[first], idx); break;
        case 2: buildItemRow(cell, idx); break;
        // Only tabs 3 and 4 can get here, as an invalid tab has no list and has already returned.
        default: buildCurrencyRow(cell, (*rows)[first], idx); break;
    }
    return cell;
}

void StoreInterface::buildPackageRow(eng::Node* cell, const StoreValue& row, int idx) {
    eng::Node* panel = nullptr;
    eng::Node* node = loadRow(kPackageRowFile, panel);
    if (!node) return;
    showBadge(panel, row);
    store::showPicture(under<eng::ui::ImageView>(panel, "Image_BG"), row.icon, kPackageRowFile);
    if (row.dict.size() < kPackageContents) {
        eng::log("tableCellAtIndex: package %s holds %zu of its %d contents; the rest are hidden", row.goodsID.c_str(),
                 row.dict.size(), kPackageContents);
    }
    const char* counts[] = {"fnt_SL", "fnt_SL_0", "fnt_SL_1"};
    for (size_t k = 0; k < kPackageContents; ++k) {
        const std::string picture = "Image_DJ" + std::to_string(k);
        // The row file has a fixed number of content places, so the unused ones are hidden,
        // picture and count together. Contents beyond kPackageContents are not shown.
        if (k >= row.dict.size()) {
            setShown(panel, picture.c_str(), false);
            setShown(panel, counts[k], false);
            continue;
        }
        const ItemDetail& content = row.dict[k];
        // An item without a configuration row keeps the picture of the row file, but its count is
        // still written.
        if (const ItemDetailConfigure* item = UserData::getInstance()->getItemDetailFromConfig(content.itemId)) {
            store::showPicture(under<eng::ui::ImageView>(panel, picture), item->itemPic, kPackageRowFile);
        }
        setCount(panel, counts[k], content.m_Num);
    }
    bindBuyButton(panel, 1, idx, row.goodsID);
    setText(panel, "Text_LBMZ", row.name);
    setText(panel, "Text_LBWZ", row.desc);
    setText(panel, "Text_YJ", numberText(row.origin_cost));
    setShown(panel, "Text_YJ", row.origin_cost >= 1);
    setShown(panel, "Image_HX", row.origin_cost >= 1);
    setText(panel, "Text_Q", yuan(row.cost_CNY, 2));
    // Marks packages with a purchase limit; buyPressed enforces it, and a limit of 0 means none.
    setShown(panel, "Image_XG", row.forever_linit_cnt > 0);
    node->setPosition(kRowPosition);
    cell->addChild(node);
}

void StoreInterface::buildItemRow(eng::Node* cell, int idx) {
    const std::vector<StoreValue>& items = UserData::getInstance()->propShopList;
    const size_t n = items.size();
    const size_t fullRows = n / kItemsPerRow;
    const size_t first = static_cast<size_t>(idx) * kItemsPerRow;
    // True while the row is completely filled. With 3 items a row and 7 items there are 2 full
    // rows, so row 2 starts at entry 6 and must end at 7, not 9.
    const bool full = static_cast<size_t>(idx) + 1 <= fullRows;
    const size_t end = full ? first + kItemsPerRow : n;
    for (size_t i = first; i < end; ++i) {
        const StoreValue& item = items[i];
        eng::Node* panel = nullptr;
        eng::Node* node = loadRow(kItemFile, panel);
        // The same file serves every item, so a failed load ends the row; items already added
        // stay.
        if (!node) return;
        const ItemDetail* content = item.dict.empty() ? nullptr : &item.dict.front();
        if (!content) eng::log("tableCellAtIndex: item row %s has no contents", item.goodsID.c_str());
        // Stays null when the contents are empty or the item is not configured; the name is then
        // blanked so that the file's placeholder text does not show.
        const ItemDetailConfigure* row =
            content ? UserData::getInstance()->getItemDetailFromConfig(content->itemId) : nullptr;
        if (row) store::showPicture(under<eng::ui::ImageView>(panel, "Image_DJ"), content->itemId + ".png", kItemFile);
        setText(panel, "Text_MC", row ? row->itemName : std::string());
        auto* coin = under<eng::ui::ImageView>(panel, "Image_JB");
        // A price in yuan takes precedence over one in diamonds, and the coin picture is switched
        // to match the price shown.
        if (item.cost_CNY > 0) {
            setText(panel, "Text_HFJB", yuan(item.cost_CNY, full ? 1 : 2));
            if (coin) coin->loadTexture("tips_goumaiqian.png");
        } else {
            setText(panel, "Text_HFJB", numberText(item.cost_diamond));
            if (coin) coin->loadTexture("icon_zuanshi.png");
        }
        if (content) setCount(panel, "fnt_DJ", content->m_Num);
        store::showPicture(under<eng::ui::ImageView>(panel, "Image_DJBG0"), item.icon, kItemFile);
        showBadge(panel, item);
        // Items stand 200 apart, at x 9, 209, 409 and so on. columnAt has fixed touch ranges for
        // these columns, so a change of spacing must be made in both places.
        node->setPosition(200.0f * static_cast<float>(i - first) + 9, -20);
        cell->addChild(node);
    }
}

void StoreInterface::buildCurrencyRow(eng::Node* cell, const StoreValue& row, int idx) {
    // One builder serves both currencies: currentTab picks the row file, the icon and, through
    // bindBuyButton, the kind that is bought.
    const bool gold = currentTab == 3;
    const char* file = gold ? kGoldRowFile : kDiamondRowFile;
    eng::Node* panel = nullptr;
    eng::Node* node = loadRow(file, panel);
    if (!node) return;
    if (auto* icon = under<eng::ui::ImageView>(panel, "Image_JB")) {
        icon->loadTexture(gold ? "icon_jinbi1.png" : "icon_zuanshi1.png");
    }
    showBadge(panel, row);
    bindBuyButton(panel, currentTab, idx, row.goodsID);
    if (row.dict.empty()) {
        eng::log("tableCellAtIndex: %s row %s has no contents", gold ? "gold" : "diamond", row.goodsID.c_str());
        setShown(panel, "fnt_SL", false);
    } else {
        setCount(panel, "fnt_SL", row.dict.front().m_Num);
    }
    // Looked up on the node itself, because this text is a direct child of the row's root and not
    // part of Panel_1.
    if (auto* price = dynamic_cast<eng::ui::Text*>(node->getChildByName("Text_1"))) price->setString(yuan(row.cost_CNY, 2));
    node->setPosition(kRowPosition);
    cell->addChild(node);
}

void StoreInterface::bindBuyButton(eng::Node* panel, int tab, int idx, const std::string& goodsId) {
    auto* button = under<eng::ui::Button>(panel, "btn_NN");
    if (!button) return;
    // Row 2 of the gold tab gets 3000 + 2 = 3002. The press itself does not read the tag: it uses
    // the values captured below.
    button->setTag(kTabTagBase[tab] + idx);
    // The id is captured by value along with the index, so that buyPressed can find the row again
    // even if the list has changed since the row was built.
    button->addClickEventListener([this, tab, idx, goodsId](eng::Ref*) { buyPressed(tab, idx, goodsId); });
}

void StoreInterface::buyPressed(int tab, int idx, const std::string& goodsId) {
    UserData* user = UserData::getInstance();
    // One purchase at a time: presses are dropped until the pending kind has been cleared.
    if (!user->pendingShopKind.empty()) return;
    // The dereference relies on the tab being 1, 3 or 4, the values bindBuyButton is called with.
    const std::vector<StoreValue>& rows = *listOfTab(tab);
    // Ids need not be unique: the row pressed wins while it still stands where it was built.
    const bool inPlace = idx >= 0 && static_cast<size_t>(idx) < rows.size() && rows[static_cast<size_t>(idx)].goodsID == goodsId;
    // Otherwise the first row with the same id is taken. If "7" was built as row 2 and an earlier
    // row has gone, the search finds it at 1, and that becomes the pending index.
    const auto row = inPlace ? rows.begin() + idx : std::find_if(rows.begin(), rows.end(), [&](const StoreValue& r) {
        return r.goodsID == goodsId;
    });
    if (row == rows.end()) {
        eng::log("store: row %s of tab %d is no longer sold; press ignored", goodsId.c_str(), tab);
        return;
    }
    // With a limit of 1 and one purchase made, the press ends here without a sound. Limits below 1
    // skip the test.
    if (tab == 1 && row->forever_linit_cnt >= 1 && row->purchase_num >= row->forever_linit_cnt) return;
    AudioManager::getInstance()->PlaySound(store::kClickSound, false);
    // Kind and index are set before PayBack, which is passed only a result and not the row being
    // bought. The index is taken from the row just found, not from the one the button was built
    // with.
    user->pendingShopKind = kTabKinds[tab];
    user->pendingShopIndex = static_cast<int>(row - rows.begin());
    // No payment is taken here: the host would confirm it; the grant lands once.
    ThirdSdkMgr::getInstance()->PayBack("success");
}

void StoreInterface::tableCellTouched(eng::TableView*, eng::TableViewCell* cell) {
    // dialogOpen prevents a second dialog over the first, and a negative column means that the
    // touch fell between two items.
    if (dialogOpen || currentTab != 2 || selectedColumn < 0 || !cell) return;
    const std::vector<StoreValue>& items = UserData::getInstance()->propShopList;
    // With 3 items a row, cell 2 and column 1 give entry 2 * 3 + 1 = 7.
    const size_t index = static_cast<size_t>(cell->getIdx()) * kItemsPerRow + static_cast<size_t>(selectedColumn);
    // The last row may be short: with 7 items, a tap on its empty second place gives entry 7,
    // which does not exist.
    if (cell->getIdx() < 0 || index >= items.size()) {
        eng::log("tableCellTouched: no item at place %zu of %zu", index, items.size());
        return;
    }
    AudioManager::getInstance()->PlaySound(store::kClickSound, false);
    const StoreValue& item = items[index];
    // The dialog sells for diamonds only, so a row without a diamond price opens nothing.
    if (item.cost_diamond <= 0) return;
    if (item.dict.empty()) {
        eng::log("tableCellTouched: item row %s has no contents; nothing to sell", item.goodsID.c_str());
        return;
    }
    if (!UserData::isInventoryItem(item.dict.front().itemId)) {
        eng::log("store: \"%s\" is not sold (not an inventory item); row %s opens nothing",
                 item.dict.front().itemId.c_str(), item.goodsID.c_str());
        return;
    }
    PurchaseItem* dialog = PurchaseItem::create(item.dict.front().itemId);
    if (!dialog) return;
    dialog->AddUITarget(item.cost_diamond, this, &StoreInterface::UicallBack);
    // The dialog was drawn with its own table price when created; this redraws the total with the
    // row's price set just above.
    dialog->updateText();
    // The flag is set only once the dialog is on the scene. Setting it earlier would block further
    // taps after a failure, because no close callback would ever reset it.
    if (!addToRunningScene(dialog, store::zAbove(this, kItemDialogZ))) return;
    itemDialog = dialog;
    dialogOpen = true;
}

// ---- refreshes and buttons ----

void StoreInterface::UicallBack(eng::Ref*) {
    // Called by the dialog just before it removes itself. Clearing the flag lets items be tapped
    // again, and the pointer is dropped before the dialog goes.
    dialogOpen = false;
    itemDialog = nullptr;
    InitDataUI(nullptr);
}

void StoreInterface::InitDataUI(eng::Ref*) {
    showTopBarTexts();
    if (tableView) tableView->reloadData();
}

// Leaves the table alone, so a purchase in the open dialog updates the numbers without rebuilding
// rows.
void StoreInterface::updateDimand(eng::Ref*) { showTopBarTexts(); }

void StoreInterface::updateDataUI(eng::Ref*) {
    // refreshStoreAfterPurchase: an action of the store, so it dies with it.
    runAction(eng::Sequence::create({eng::Delay::create(kRefreshDelay), eng::Call::create([this] { InitDataUI(nullptr); })}));
}

void StoreInterface::menuCallback(eng::Ref* sender) {
    auto* button = dynamic_cast<eng::Node*>(sender);
    if (!button) return;
    AudioManager::getInstance()->PlaySound(store::kClickSound, false);
    GoToOneTable(button->getTag());
}

void StoreInterface::menuCallbackUp(eng::Ref* sender) {
    auto* button = dynamic_cast<eng::Node*>(sender);
    if (!button) return;
    AudioManager::getInstance()->PlaySound(store::kClickSound, false);
    switch (button->getTag()) {
        case 0: {
            eng::Scene* running = eng::Director::instance().getRunningScene();
            // The popup is a child of the scene, not of the store, so its tag on the scene shows
            // whether one is already open. The tag set below is what makes this test work.
            if (!running || running->getChildByTag(store::kStaminaPopupTag)) return;
            if (eng::Node* popup = openOnRunningScene(kStaminaPopup, store::zAbove(this, 1))) {
                popup->setTag(store::kStaminaPopupTag);
            }
            break;
        }
        // The arguments are 0-based indexes: 2 selects tab 3, gold, and 3 selects tab 4, diamonds.
        case 1: GoToOneTable(2); break;
        case 2: GoToOneTable(3); break;
        default: break;
    }
}

void StoreInterface::GoToOneTable(int index) {
    // Rejected before anything changes, since the index is used on tabHighlights and would also
    // make currentTab invalid.
    if (index < 0 || index > 3) {
        eng::log("store: no tab %d", index + 1);
        return;
    }
    // Must precede SettableData, whose reload asks for the row count and cell size of currentTab.
    currentTab = index + 1;
    SettableData(kTableSize, kTablePosition);
    moveDrawerTo(index);
    for (int k = 0; k < 4; ++k) {
        if (tabHighlights[k]) tabHighlights[k]->setVisible(k == index);
    }
}

void StoreInterface::moveDrawerTo(int index) {
    // Either the effect or the highlight may have failed to load; the drawer then stays where it
    // is.
    if (!drawerEffect || !tabHighlights[index]) return;
    const eng::Vec2 at = tabHighlights[index]->getPosition();
    drawerEffect->setPosition(at.x, at.y + kDrawerRise);
}

void StoreInterface::SettableData(const eng::Size& size, const eng::Vec2& position) {
    // Every tab change replaces the table, so no cell built for one tab's row file is reused for
    // another's.
    if (tableView) tableView->removeFromParent(true);
    tableView = eng::TableView::create(this, size);
    tableView->setDelegate(this);
    tableView->setAnchorPoint(eng::Vec2(0, 0));
    tableView->setPosition(position);
    addChild(tableView, 1);
    // The reload comes last, when the data source, delegate and position of the new table are in
    // place.
    InitDataUI(nullptr);
}

// A PurchaseItem that is still open keeps the store object alive through callbackTarget, but finds
// it no longer on the running scene and so skips the close callback.
void StoreInterface::GoBackLayer(eng::Ref*) { removeFromParent(true); }
