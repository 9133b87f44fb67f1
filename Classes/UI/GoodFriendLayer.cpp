/*
 * Fills a friends table from the shared UserData list and swaps its surrounding widgets by mode.
 * Setup loads the screen, finds its widgets, subscribes to list updates, sorts the list and ends
 * in refreshDataUI, which applies the mode's look and then has updateFriendList rebuild the table.
 * The table calls back for cells, and each cell loads the row file of friendsMode, so a mode
 * change shows only after a refresh. Clicks from screen and row buttons meet in gflClickBack,
 * which tells them apart by widget name. Row numbers index the friend list and serve as widget
 * tags and as positions in selectedRows.
 */
#include "UI/GoodFriendLayer.h"

#include <algorithm>
#include <string>

#include "Data/NotificationNames.h"
#include "Data/UserData.h"
#include "UI/BattleShared.h"
#include "UI/InviteFriendLayer.h"
#include "UI/RewardShared.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Find.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScreenLoader.h"
#include "engine/ui/TableViewCell.h"
#include "engine/ui/Text.h"

namespace {

constexpr const char* kScreenFile = "HaoYou.csb";
constexpr const char* kEmptyFile = "HaoYou_M3.csb";
constexpr const char* kHeadPicture = "images/install/pic_touxiang01.png";
constexpr int kCrowns = 3;
constexpr float kTableMargin = 26;

// Names, buttons and ModeLook::items share one index k, so an entry added or moved here must
// change in all three, and kModes with them.
constexpr std::array<const char*, GoodFriendLayer::kModes> kPictureNames{
    "Image_FSYQ", "Image_HYXX", "Image_SCHY", "Image_QDSC", "Image_QXSC", "Image_YJZS", "Image_YJJS"};
constexpr std::array<const char*, GoodFriendLayer::kModes> kButtonNames{
    "btn_FSYQ", "btn_HYXX", "btn_SCHY", "btn_QDSC", "btn_QXSC", "btn_YJZS", "btn_YJJS"};

// Per mode 1-3: the tab pictures, the badge, and which items k show.
struct ModeLook {
    bool firstTab;
    bool secondTab;
    bool badge;
    std::array<bool, GoodFriendLayer::kModes> items;
};
// Indexed by friendsMode - 1. Mode 3 reads the last row, whose items 3 and 4 are true, so only
// Image_QDSC, Image_QXSC and their buttons stay visible.
constexpr ModeLook kModeLooks[] = {
    {true, false, true, {true, true, true, false, false, false, false}},
    {false, true, false, {false, false, false, false, false, true, true}},
    {true, true, false, {false, false, false, true, true, false, false}},
};

// Widget lookups may come back null when the screen lacks a name; such a widget is skipped so the
// rest of the look still applies.
void show(eng::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

}  // namespace

GoodFriendLayer* GoodFriendLayer::create() { return eng::create<GoodFriendLayer>(); }

eng::Scene* GoodFriendLayer::createScene() {
    eng::Scene* scene = eng::Scene::create();
    if (GoodFriendLayer* layer = create()) scene->addChild(layer);
    return scene;
}

// The notification centre was given this object's address in initCSB; without the removal a later
// updateFriendList notice would call into a destroyed layer.
GoodFriendLayer::~GoodFriendLayer() { eng::NotificationCenter::instance().removeAllObservers(this); }

bool GoodFriendLayer::init() {
    if (!eng::Layer::init()) return false;
    initCSB();
    return true;
}

// The empty name for an unknown mode is what createTableViewCell tests to build no row at all.
const char* GoodFriendLayer::rowFileOf(int mode) {
    switch (mode) {
        case 1: return "HaoYou_M1.csb";
        case 2: return "HaoYou_M.csb";
        case 3: return "HaoYou_M2.csb";
        default: return "";
    }
}

void GoodFriendLayer::initCSB() {
    friendsRoot = eng::ui::ScreenLoader::createNode(kScreenFile);
    if (friendsRoot) addChild(friendsRoot);
    emptyHint = eng::ui::ScreenLoader::createNode(kEmptyFile);
    if (emptyHint) {
        const eng::Size window = eng::Director::instance().getWinSize();
        // Placed relative to the window, not the panel: a 640 x 960 window puts the hint at (80,
        // 350). It stays hidden until updateFriendList finds the list empty.
        emptyHint->setPosition(window.width / 8, window.height / 3 + 30);
        emptyHint->setVisible(false);
        addChild(emptyHint);
    }
    friendsPanel = friendsRoot ? friendsRoot->getChildByName("Panel_1") : nullptr;
    if (!friendsPanel) eng::log("%s: no Panel_1; the friends are not shown", kScreenFile);
    // With no panel every lookup gives null, and the casts and checks below pass that on, so a
    // broken screen file leaves the layer empty instead of stopping init.
    const auto child = [this](const char* name) { return friendsPanel ? friendsPanel->getChildByName(name) : nullptr; };
    for (size_t k = 0; k < kModes; ++k) modePictures[k] = child(kPictureNames[k]);
    badgePicture = child("Image_YJ");
    badgeText = dynamic_cast<eng::ui::Text*>(child("Text_YJ"));
    if (badgeText) badgeText->setString(numberText(UserData::getInstance()->friendBadgeNum));

    for (size_t k = 0; k < kModes; ++k) modeButtons[k] = dynamic_cast<eng::ui::Button*>(child(kButtonNames[k]));
    // These three are not in modeButtons, so refreshDataUI does not hide them: they are wired
    // apart from the buttons that come and go with the mode.
    for (const char* name : {"btn_FH", "btn_QQ_0", "btn_QQ"}) {
        if (auto* button = dynamic_cast<eng::ui::Button*>(child(name))) {
            button->addClickEventListener([this](eng::Ref* sender) { gflClickBack(sender); });
        }
    }
    for (eng::ui::Button* button : modeButtons) {
        if (button) button->addClickEventListener([this](eng::Ref* sender) { gflClickBack(sender); });
    }
    firstTabPicture = child("Image_QQ0");
    secondTabPicture = child("Image_QQ0_0");
    spareTabPictures[0] = child("Image_QQT_0");
    spareTabPictures[1] = child("Image_QQT");

    eng::NotificationCenter::instance().addObserver(this, Notify::updateFriendList, &GoodFriendLayer::updateFriendList);
    std::vector<FriendValue>& friends = UserData::getInstance()->friendList;
    // Sorts the shared list itself, not a copy, so the order also changes for other users of
    // UserData. Ranks, crowns and row tags are taken from the position in this list.
    std::sort(friends.begin(), friends.end(), compareFriends);
    refreshDataUI();
}

void GoodFriendLayer::refreshDataUI() {
    // The range check guards the table lookup: friendsMode is a public field, and 0 or 4 would
    // index outside kModeLooks.
    if (friendsMode >= 1 && friendsMode <= 3) {
        const ModeLook& look = kModeLooks[friendsMode - 1];
        show(firstTabPicture, look.firstTab);
        show(secondTabPicture, look.secondTab);
        show(badgePicture, look.badge);
        for (size_t k = 0; k < kModes; ++k) {
            show(modePictures[k], look.items[k]);
            show(modeButtons[k], look.items[k]);
        }
    } else {
        eng::log("GoodFriendLayer: mode %d is not 1-3; the widgets are left as they are", friendsMode);
    }
    // Runs even for a mode outside 1-3. Building the table afresh is what makes the rows use the
    // row file of the new mode.
    updateFriendList(nullptr);
}

// Serves both as the notification handler and as the last step of refreshDataUI, which passes
// null; the argument is not used.
void GoodFriendLayer::updateFriendList(eng::Ref*) {
    friendTable = nullptr;
    const std::vector<FriendValue>& friends = UserData::getInstance()->friendList;
    if (friends.empty()) {
        show(emptyHint, true);
        return;
    }
    // The invite button, item 0, takes touches with 99 friends and stops taking them at 100.
    if (modeButtons[0]) modeButtons[0]->setTouchEnabled(static_cast<int>(friends.size()) < kFriendLimit);
    show(emptyHint, false);
    eng::Node* frame = friendsPanel ? friendsPanel->getChildByName("Image_PMBG") : nullptr;
    if (!frame) {
        eng::log("GoodFriendLayer: no Image_PMBG to size the table by; no table shown");
        return;
    }
    // The height follows the Image_PMBG frame: one 700 high gives a table of 674. The width is the
    // fixed row width.
    createTableView(kRowWidth, frame->getContentSize().height - kTableMargin);
    // friendTable already points at the new table, while the previous one still hangs under the
    // same tag. It is removed before the new one is added, so the tag lookup cannot pick the wrong
    // table.
    if (friendsPanel->getChildByTag(kTableTag)) friendsPanel->removeChildByTag(kTableTag, true);
    friendsPanel->addChild(friendTable, 1, kTableTag);
}

void GoodFriendLayer::createTableView(float width, float height) {
    // This layer is both data source and delegate: the table asks it for the cell count, the cell
    // size and the cells. The new table is not in the tree until updateFriendList adds it.
    friendTable = eng::TableView::create(this, eng::Size(width, height));
    friendTable->setDelegate(this);
    friendTable->setAnchorPoint(eng::Vec2(0, 0));
    friendTable->setPosition(kTableX, kTableY);
    addSwallowingListener(friendTable, [this](eng::Touch* touch, eng::Event* event) { return onTouchBegan(touch, event); },
                          [this](eng::Touch* touch, eng::Event* event) { onTouchEnded(touch, event); });
}

// Valid rows run from 0 to size - 1, so 5 friends allow 0-4. The result points into the shared
// vector: use it at once and do not keep it, since a change to the list can leave it dangling.
const FriendValue* GoodFriendLayer::friendAt(int row, const char* where) {
    const std::vector<FriendValue>& friends = UserData::getInstance()->friendList;
    if (row >= 0 && static_cast<size_t>(row) < friends.size()) return &friends[static_cast<size_t>(row)];
    eng::log("GoodFriendLayer::%s: row %d is not one of the %zu friends", where, row, friends.size());
    return nullptr;
}

eng::Size GoodFriendLayer::tableCellSizeForIndex(eng::TableView*, int) { return eng::Size(kRowWidth, kRowHeight); }

int GoodFriendLayer::numberOfCellsInTableView(eng::TableView*) {
    return static_cast<int>(UserData::getInstance()->friendList.size());
}

eng::TableViewCell* GoodFriendLayer::tableCellAtIndex(eng::TableView* table, int idx) {
    eng::TableViewCell* cell = table->dequeueCell();
    if (!cell) cell = eng::TableViewCell::create();
    // A dequeued cell still carries the row it showed before; without clearing, the new row would
    // be laid over the old one.
    cell->removeAllChildren(true);
    const FriendValue* shown = friendAt(idx, "tableCellAtIndex");
    // A row outside the list still gets a cell, just an empty one, so the table is handed a cell
    // either way.
    if (!shown) return cell;
    if (eng::Node* row = createTableViewCell(*shown, idx)) {
        row->setAnchorPoint(eng::Vec2(0, 0));
        row->setPosition(0, 0);
        cell->addChild(row);
    }
    return cell;
}

void GoodFriendLayer::tableCellTouched(eng::TableView*, eng::TableViewCell*) {}

eng::Node* GoodFriendLayer::createTableViewCell(const FriendValue&, int row) {
    // Read again from the list: the row number is what counts.
    const FriendValue* shown = friendAt(row, "createTableViewCell");
    const char* file = rowFileOf(friendsMode);
    // Null for a missing friend, for a mode without a row file, or when loading fails. Past the
    // check below, shown is therefore non-null and friendsMode is 1, 2 or 3. rowRoot holds just
    // the row built last.
    rowRoot = shown && *file ? eng::ui::ScreenLoader::createNode(file) : nullptr;
    if (!rowRoot) return nullptr;
    eng::Node* panel = rowRoot->getChildByName("Panel_1");
    if (!panel) {
        eng::log("%s: no Panel_1", file);
        return rowRoot;
    }
    if (friendsMode == 1) {
        setLabelText(panel, "Text_XXFS", numberText(shown->score));
    } else if (friendsMode == 2) {
        for (const char* name : {"btn_ZS", "btn_JS"}) {
            if (auto* button = eng::ui::find<eng::ui::Button>(panel, name)) {
                // The tag carries the row number to gflClickBack, where each row's buttons arrive
                // under the same names.
                button->setTag(row);
                button->addClickEventListener([this](eng::Ref* sender) { gflClickBack(sender); });
            }
        }
    } else if (auto* box = eng::ui::find<eng::ui::CheckBox>(panel, "CheckBox_1")) {
        box->setTag(row);
        box->addEventListener([this](eng::Ref* sender, eng::ui::CheckBox::EventType) { CheckBoxCallback(sender); });
        // Only ever grows, so ticks survive when rows are built again: with 5 flags and 8 friends
        // it becomes 8, the first 5 kept and the new 3 false. It also guarantees that
        // CheckBoxCallback finds a flag for this row.
        selectedRows.resize(std::max(selectedRows.size(), UserData::getInstance()->friendList.size()), false);
        // Restores the tick, because scrolling and refreshing create new check boxes that know
        // nothing of earlier choices.
        box->setSelected(isCheck(row));
    }
    if (auto* head = eng::ui::find<eng::ui::ImageView>(panel, "Image_TX")) head->loadTexture(kHeadPicture);
    setLabelText(panel, "Text_Name", shown->name);
    setLabelText(panel, "Text_GQ", numberText(shown->level));
    setLabelText(panel, "Text_PM", numberText(row + 1));
    auto* crown = eng::ui::find<eng::ui::ImageView>(panel, "Image_MCBG");
    // Rows 0-2 load crown pictures 1-3 and hide the rank number; row 3 hides the crown and shows
    // "4".
    if (row < kCrowns) {
        if (crown) crown->loadTexture("haoyou/icon_huangguan" + std::to_string(row + 1) + ".png");
        setShown(panel, "Text_PM", false);
    } else if (crown) {
        crown->setVisible(false);
    }
    return rowRoot;
}

bool GoodFriendLayer::isCheck(int row) const {
    if (!friendAt(row, "isCheck")) return false;
    // selectedRows is filled while mode 3 rows are built and may be shorter than the friend list;
    // a row beyond its end counts as not ticked.
    return row >= 0 && static_cast<size_t>(row) < selectedRows.size() && selectedRows[static_cast<size_t>(row)];
}

void GoodFriendLayer::CheckBoxCallback(eng::Ref* sender) {
    auto* box = dynamic_cast<eng::ui::CheckBox*>(sender);
    if (!box) return;
    const int row = box->getTag();
    if (row < 0 || static_cast<size_t>(row) >= selectedRows.size()) {
        eng::log("GoodFriendLayer: check box of row %d is not one of the rows; ignored", row);
        return;
    }
    eng::log("%s", box->isSelected() ? "已被选中" : "未被选中");
    // Stored by row number, which is what isCheck reads when the box is built again.
    selectedRows[static_cast<size_t>(row)] = box->isSelected();
}

void GoodFriendLayer::gflClickBack(eng::Ref* sender) {
    auto* widget = dynamic_cast<eng::Node*>(sender);
    if (!widget) return;
    const std::string& name = widget->getName();
    eng::log("%s", name.c_str());
    if (name == "btn_FSYQ") {
        addToRunningScene(InviteFriendLayer::create(), kInviteZ);
    } else if (name == "btn_HYXX") {
        // The mode stays as it is; the table is rebuilt from the current list.
        refreshDataUI();
    } else if (name == "btn_SCHY") {
        friendsMode = 3;
        refreshDataUI();
    } else if (name == "btn_QXSC" || name == "btn_QQ") {
        friendsMode = 1;
        refreshDataUI();
    } else if (name == "btn_QQ_0") {
        friendsMode = 2;
        refreshDataUI();
    } else if (name == "btn_ZS") {
        eng::log("btn_zs  %d ", widget->getTag());
    } else if (name == "btn_JS") {
        eng::log("btn_JS %d ", widget->getTag());
    } else if (name == "btn_FH") {
        // Removal can destroy this layer and the clicked button, and name refers into that button,
        // so nothing may use them afterwards.
        removeFromParent(true);
    }
    // "btn_QDSC", "btn_YJZS", "btn_YJJS": nothing.
}

void GoodFriendLayer::menuCallback(eng::Ref*) {}

// Answering false leaves the touch unclaimed, so the listener set up in createTableView gets no
// end event for it.
bool GoodFriendLayer::onTouchBegan(eng::Touch*, eng::Event*) { return false; }

void GoodFriendLayer::onTouchMoved(eng::Touch*, eng::Event*) {}

void GoodFriendLayer::onTouchEnded(eng::Touch*, eng::Event*) {}
