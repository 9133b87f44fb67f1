#pragma once
// The level ranking shown on the second page of the level-start popup, the result screen
// and the defeat screen: the rows of UserData::rankList as a vertical list, each with its
// rank or a crown, a head picture, a name and a score. The three screens differ only in
// the few rules of Rules; each screen owns one panel and keeps its own operation names,
// which call these.
//
// The rows stay UserData's: the panel holds row pointers only while it builds the list,
// so a reply that replaces the rows between two builds is safe. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "Data/rankUnit.h"
#include "engine/core/Ref.h"
#include "engine/ui/TableViewDataSource.h"
#include "engine/ui/TableViewDelegate.h"

namespace eng {
class Node;
class TableView;
class Touch;
namespace ui {
class ImageView;
class ListView;
class ScrollView;
}  // namespace ui
}  // namespace eng

class RankListPanel : public eng::TableViewDataSource, public eng::TableViewDelegate {
public:
    struct Rules {
        // Rows shown at most; 0 for all of them.
        size_t rowLimit = 0;
        // z-order of a list rebuilt after the first one.
        int rebuiltZ = 1;
        // Each shown row's rank is first set to its place.
        bool rewriteRanks = false;
        // A row without name shows its uid.
        bool uidForEmptyName = false;
        // The player's own row is tinted red.
        bool ownRowRed = true;
        // The crowns of the table form's rows.
        const char* tableCrownPicture = "icon_huangguan%d.png";
    };
    static constexpr const char* kCrownPicture = "icon_huangguan%d.png";
    static constexpr const char* kFriendsCrownPicture = "haoyou/icon_huangguan%d.png";
    static constexpr Rules kLevelStart{20, 1, false, false, true, kCrownPicture};
    static constexpr Rules kResult{20, 10, true, true, true, kCrownPicture};
    static constexpr Rules kDefeat{0, 1, false, false, false, kFriendsCrownPicture};

    static constexpr const char* kPanelFile = "PaiHangBang.csb";
    static constexpr const char* kRowFile = "PaiHangBang_M.csb";
    static constexpr const char* kHeadPicture = "images/install/pic_touxiang0%d.png";
    static constexpr int kListTag = 1000;
    static constexpr float kListWidth = 600;

    explicit RankListPanel(Rules rules) : rules_(rules) {}

    // Loads the panel file; null (logged) when it cannot be loaded. The list is not built.
    eng::Node* load();
    // Builds a list from the rows held and puts it under "Panel_1" at `z`, tag 1000, in
    // place of the one there.
    void buildList(int z);
    // Builds a new list at the rules' z-order; the old one is dropped, not emptied.
    void rebuild();
    // A new list view of the rows held, at most the rules' limit.
    eng::ui::ListView* createListView(float width, float height);
    // One row node, or null (logged) when the row file cannot be loaded.
    eng::Node* createRow(const rankUnit& row, const char* crownPicture = kCrownPicture) const;
    // Lays the existing list out again when `testedRows` is not empty.
    void refresh(size_t testedRows);

    // The table-view form of the list, which no screen shows: a table of the rows held at
    // (55, 80), this panel its data source and delegate.
    eng::TableView* createTableView(float width, float height);
    // The table form's drag for a screen whose page scroller is `pages` (see below), heard
    // by a swallowing listener on the table: in front of the screen, whose own listener
    // takes every touch that reaches it.
    void listenForTableDrag(eng::ui::ScrollView* pages);
    // A touch that begins inside the table locks the pages and is claimed; at its end a
    // vertical move of more than 0.7 moves the table's content by as much while the
    // content offset is at or below 0, and the pages are unlocked.
    bool beginTableDrag(const eng::Touch* touch, eng::ui::ScrollView* pages) const;
    void endTableDrag(const eng::Touch* touch, eng::ui::ScrollView* pages) const;

    // The player's new score into `rows`: the player's earlier rows go, and the new one goes
    // above the first row scored at most as much. Nothing for an empty list.
    static void insertScore(std::vector<std::unique_ptr<rankUnit>>& rows, const std::string& uid, int score);

    eng::Node* panel() const { return rankPanel.get(); }
    eng::ui::ListView* list() const { return rankListView; }

    // ---- table view ----
    eng::Size cellSizeForTable(eng::TableView* table) override;
    eng::TableViewCell* tableCellAtIndex(eng::TableView* table, int idx) override;
    int numberOfCellsInTableView(eng::TableView* table) override;
    void tableCellTouched(eng::TableView* table, eng::TableViewCell* cell) override;

    // Kept: a screen may add the panel to its page some frames after building it.
    eng::RefPtr<eng::Node> rankPanel;
    eng::ui::ImageView* rankBackground = nullptr;
    eng::ui::ListView* rankListView = nullptr;
    eng::TableView* rankTable = nullptr;

private:
    eng::Node* innerPanel() const;
    size_t shownRows() const;
    float listHeight() const;

    Rules rules_;
};
