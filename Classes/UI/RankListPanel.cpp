/*
 * Turns the ranking rows held by UserData into a scrolling list under a loaded panel, with Rules
 * deciding the row limit, rank rewriting, name fallback and tint. load() has to come first, as the
 * other steps look up "Panel_1" in its panel; buildList() then makes the list and rebuild()
 * replaces it. A table view form shares createRow() with the list and asks this object for its
 * cells. List, table and background are plain pointers into node trees, so they are cleared
 * whenever their nodes are about to be replaced.
 */
#include "UI/RankListPanel.h"

#include <algorithm>
#include <cmath>

#include "Data/UserData.h"
#include "UI/BattleShared.h"
#include "UI/ModalTouch.h"
#include "UI/PopHeadNode.h"
#include "engine/core/Log.h"
#include "engine/input/Touch.h"
#include "engine/media/Pictures.h"
#include "engine/ui/Find.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ScreenLoader.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TableView.h"
#include "engine/ui/TableViewCell.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace {

constexpr float kRowWidth = 575;
constexpr float kRowHeight = 76;
const eng::Vec2 kListPosition(55, 80);
// A table drag of this much or less is a tap.
constexpr float kDragThreshold = 0.7f;

std::string numbered(const char* pattern, int n) { return fillNumbers(pattern, {n}); }

}  // namespace

eng::Node* RankListPanel::load() {
    rankPanel = eng::ui::ScreenLoader::createNode(kPanelFile);
    // These pointed into the former panel, which the assignment above may have released.
    rankTable = nullptr;
    rankListView = nullptr;
    rankBackground = nullptr;
    if (!rankPanel) return nullptr;
    eng::Node* inner = innerPanel();
    if (!inner) {
        eng::log("%s: no Panel_1", kPanelFile);
        // A panel without "Panel_1" is still returned; buildList() and rebuild() then do nothing.
        return rankPanel.get();
    }
    rankBackground = eng::ui::find<eng::ui::ImageView>(inner, "Image_PMBG");
    return rankPanel.get();
}

eng::Node* RankListPanel::innerPanel() const { return rankPanel ? rankPanel->getChildByName("Panel_1") : nullptr; }

// A background 500 high gives a list of 480. Without a background the result is -20, which
// createListView() raises to 0.
float RankListPanel::listHeight() const {
    return (rankBackground ? rankBackground->getContentSize().height : 0) - 20;
}

// With a limit of 20, 35 held rows show 20 and 12 show 12; a limit of 0 shows them all.
size_t RankListPanel::shownRows() const {
    const size_t held = UserData::getInstance()->rankList.size();
    return rules_.rowLimit > 0 ? std::min(held, rules_.rowLimit) : held;
}

void RankListPanel::buildList(int z) {
    eng::Node* inner = innerPanel();
    if (!inner) return;
    // Built before the old list is removed: createListView() empties the old one through
    // rankListView, which could be left dangling if the removal came first.
    eng::ui::ListView* list = createListView(kListWidth, listHeight());
    if (inner->getChildByTag(kListTag)) inner->removeChildByTag(kListTag, true);
    inner->addChild(list, z, kListTag);
}

void RankListPanel::rebuild() {
    eng::Node* inner = innerPanel();
    if (!inner) return;
    rankTable = nullptr;
    // Cleared so that createListView() doesn't empty the old list; buildList() finds it by its tag
    // and removes it whole.
    rankListView = nullptr;
    rankBackground = eng::ui::find<eng::ui::ImageView>(inner, "Image_PMBG");
    buildList(rules_.rebuiltZ);
}

// Returns the new list without a parent; the caller has to add it to a node.
eng::ui::ListView* RankListPanel::createListView(float width, float height) {
    if (rankListView) rankListView->removeAllItems();
    rankListView = eng::ui::ListView::create();
    rankListView->setContentSize({width, std::max(height, 0.0f)});
    rankListView->setDirection(eng::ui::ScrollView::Direction::Vertical);
    rankListView->setTouchEnabled(true);
    rankListView->setBounceEnabled(true);
    rankListView->setPosition(kListPosition);
    UserData* user = UserData::getInstance();
    const size_t n = shownRows();
    for (size_t i = 0; i < n; ++i) {
        rankUnit& row = *user->rankList[i];
        // Writes into UserData's own row, not a copy, so the new rank is also what later readers
        // of rankList see.
        if (rules_.rewriteRanks) row.rank = static_cast<int>(i) + 1;
        eng::Node* node = createRow(row);
        // A row that can't be loaded takes no space, but the ranks still follow the index: if the
        // third fails, the list reads 1, 2, 4.
        if (!node) continue;
        node->setAnchorPoint({0, 0});
        node->setPosition({12, -1});
        // The wrapper gives each item the same 575 x 76 size, whatever the size of the loaded row
        // node.
        eng::ui::Layout* item = eng::ui::Layout::create();
        item->setContentSize({kRowWidth, kRowHeight});
        item->addChild(node);
        rankListView->pushBackCustomItem(item);
    }
    rankListView->setGravity(eng::ui::ListView::Gravity::CenterVertical);
    rankListView->setItemsMargin(5);
    return rankListView;
}

// Fills whichever widgets the row file has and skips those it lacks, so a changed file costs a
// detail rather than the row.
eng::Node* RankListPanel::createRow(const rankUnit& row, const char* crownPicture) const {
    eng::Node* root = eng::ui::ScreenLoader::createNode(kRowFile);
    if (!root) return nullptr;
    eng::Node* inner = root->getChildByName("Panel_1");
    if (!inner) {
        eng::log("%s: no Panel_1", kRowFile);
        return root;
    }
    auto* rank = eng::ui::find<eng::ui::Text>(inner, "Text_MC");
    if (rank) rank->setString(numberText(row.rank));
    auto* crown = eng::ui::find<eng::ui::ImageView>(inner, "Image_MCBG");
    // Rank 2 shows crown picture 2 in place of its number. Without a crown widget the number
    // stays, and for other ranks both widgets keep the visibility set in the row file.
    if (row.rank >= 1 && row.rank <= 3 && crown) {
        crown->loadTexture(numbered(crownPicture, row.rank));
        crown->setVisible(true);
        if (rank) rank->setVisible(false);
    }
    if (auto* head = eng::ui::find<eng::ui::ImageView>(inner, "Image_TX")) {
        // The index is the server's: checked before it is numbered from 1.
        const bool known = row.headIndex >= 0 && row.headIndex < PopHeadNode::kHeads;
        // Index 0 gives "images/install/pic_touxiang01.png"; -1 or 3 is out of range and gives no
        // name to look up.
        const std::string picture = known ? numbered(kHeadPicture, row.headIndex + 1) : std::string();
        if (known && eng::Pictures::instance().exists(picture)) {
            head->loadTexture(picture);
        } else {
            eng::log("ranking: no head picture %d for %s; the row keeps its own", row.headIndex, row.uid.c_str());
        }
    }
    auto* name = eng::ui::find<eng::ui::Text>(inner, "Text_Name");
    if (name) name->setString(rules_.uidForEmptyName && row.userName.empty() ? row.uid : row.userName);
    auto* score = eng::ui::find<eng::ui::Text>(inner, "Text_DF");
    if (score) score->setString(numberText(row.score));
    if (rules_.ownRowRed && row.uid == UserData::getInstance()->uid) {
        if (score) score->setColor(eng::Color3B::red());
        if (name) name->setColor(eng::Color3B::red());
    }
    return root;
}

// `testedRows` is only compared with 0. The background is looked up again even then, so
// listHeight() uses the current one.
void RankListPanel::refresh(size_t testedRows) {
    if (eng::Node* inner = innerPanel()) rankBackground = eng::ui::find<eng::ui::ImageView>(inner, "Image_PMBG");
    if (testedRows == 0) return;
    if (rankTable) rankTable->reloadData();
    if (rankListView) rankListView->refreshView();
}

// The table calls back into this panel for its cells, so the panel has to outlive it. The caller
// adds the table to a node.
eng::TableView* RankListPanel::createTableView(float width, float height) {
    rankTable = eng::TableView::create(this, {width, height});
    rankTable->setDelegate(this);
    rankTable->setAnchorPoint({0, 0});
    rankTable->setPosition(kListPosition);
    return rankTable;
}

void RankListPanel::listenForTableDrag(eng::ui::ScrollView* pages) {
    if (!rankTable) return;
    // The listener goes with the table, which goes with the screen that holds this panel.
    addModalTouchListener(
        rankTable, [this, pages](eng::Touch* touch, eng::Event*) { return beginTableDrag(touch, pages); },
        [this, pages](eng::Touch* touch, eng::Event*) { endTableDrag(touch, pages); });
}

bool RankListPanel::beginTableDrag(const eng::Touch* touch, eng::ui::ScrollView* pages) const {
    // A touch turned down here isn't claimed, so endTableDrag() doesn't follow and the pages stay
    // as they were.
    if (!rankTable || !touch || !eng::ui::worldBoundingBox(rankTable).containsPoint(touch->getLocation())) return false;
    if (pages) pages->setTouchEnabled(false);
    return true;
}

void RankListPanel::endTableDrag(const eng::Touch* touch, eng::ui::ScrollView* pages) const {
    if (rankTable && touch) {
        // From the start of the touch to its end: 300 to 340 moves an offset of -100 to -60.
        const float moved = touch->getLocation().y - touch->getStartLocation().y;
        const eng::Vec2 offset = rankTable->getContentOffset();
        if (std::abs(moved) > kDragThreshold && offset.y <= 0) rankTable->setContentOffset(offset + eng::Vec2(0, moved));
    }
    // Outside the check above, so the pages locked at the start are unlocked even if the table has
    // gone meanwhile.
    if (pages) pages->setTouchEnabled(true);
}

// Measures a freshly loaded row on each call. The 5 added is the gap between rows, as in the list
// form; the fallback is 575 x 81.
eng::Size RankListPanel::cellSizeForTable(eng::TableView*) {
    eng::Node* root = eng::ui::ScreenLoader::createNode(kRowFile);
    eng::Node* inner = root ? root->getChildByName("Panel_1") : nullptr;
    const eng::Size size = inner ? inner->getContentSize() : eng::Size(kRowWidth, kRowHeight);
    return {size.width, size.height + 5};
}

eng::TableViewCell* RankListPanel::tableCellAtIndex(eng::TableView* table, int idx) {
    eng::TableViewCell* cell = table->dequeueCell();
    if (!cell) cell = eng::TableViewCell::create();
    // A reused cell still holds the row it showed before, which would otherwise remain under the
    // new one.
    cell->removeAllChildren(true);
    const auto& rows = UserData::getInstance()->rankList;
    // An index past the rows held, as after a shorter reply, gives an empty cell.
    if (idx >= 0 && static_cast<size_t>(idx) < rows.size()) {
        if (eng::Node* row = createRow(*rows[static_cast<size_t>(idx)], rules_.tableCrownPicture)) cell->addChild(row);
    }
    return cell;
}

int RankListPanel::numberOfCellsInTableView(eng::TableView*) { return static_cast<int>(shownRows()); }

void RankListPanel::tableCellTouched(eng::TableView*, eng::TableViewCell*) {}

// Expects `rows` sorted from the highest score down. Into 90, 70, 50 a new 70 goes ahead of the
// old 70, and a 40 goes last.
void RankListPanel::insertScore(std::vector<std::unique_ptr<rankUnit>>& rows, const std::string& uid, int score) {
    if (rows.empty()) return;
    auto fresh = std::make_unique<rankUnit>();
    fresh->score = score;
    fresh->uid = uid;
    // Removed before the place is searched for, so the player appears once and the iterator found
    // below stays valid for the insert.
    std::erase_if(rows, [&uid](const std::unique_ptr<rankUnit>& row) { return row->uid == uid; });
    auto at = std::find_if(rows.begin(), rows.end(),
                           [score](const std::unique_ptr<rankUnit>& row) { return row->score <= score; });
    rows.insert(at, std::move(fresh));
}
