#pragma once
// The friends screen: the friends in a scrolling table ranked by score (crowns on the first
// three), in one of three modes chosen by its tabs and buttons: 1 the list, 2 a second tab
// whose rows carry two buttons, 3 a selection with a check box per row. Selections live as
// long as the screen. Its invite button opens the invitation popup while there are fewer
// than 100 friends. It claims no touch, sends nothing and saves nothing.
//
// Opened by the friends-list reply, which nothing sends. Main thread only.

#include <array>
#include <vector>

#include "Data/FriendValue.h"
#include "engine/core/Layer.h"
#include "engine/ui/TableView.h"
#include "engine/ui/TableViewDataSource.h"
#include "engine/ui/TableViewDelegate.h"

namespace eng {
class Event;
class Scene;
class Touch;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace eng

class GoodFriendLayer : public eng::Layer, public eng::TableViewDataSource, public eng::TableViewDelegate {
public:
    static constexpr int kModes = 7;
    static constexpr int kTableTag = 1000;
    static constexpr int kInviteZ = 1;
    static constexpr int kFriendLimit = 100;
    static constexpr float kRowWidth = 570;
    static constexpr float kRowHeight = 118;
    static constexpr float kTableX = 85;
    static constexpr float kTableY = 380;

    static GoodFriendLayer* create();
    static eng::Scene* createScene();
    bool init() override;
    void initCSB();

    void refreshDataUI();
    void updateFriendList(eng::Ref* object);
    void createTableView(float width, float height);
    eng::Node* createTableViewCell(const FriendValue& shown, int row);
    bool isCheck(int row) const;
    void CheckBoxCallback(eng::Ref* box);
    void gflClickBack(eng::Ref* sender);
    void menuCallback(eng::Ref* sender);

    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchMoved(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch* touch, eng::Event* event);

    void tableCellTouched(eng::TableView* table, eng::TableViewCell* cell) override;
    eng::Size tableCellSizeForIndex(eng::TableView* table, int idx) override;
    int numberOfCellsInTableView(eng::TableView* table) override;
    eng::TableViewCell* tableCellAtIndex(eng::TableView* table, int idx) override;

    // The row file of a mode ("" for none).
    static const char* rowFileOf(int mode);

    const char* kindName() const override { return "GoodFriendLayer"; }

    int friendsMode = 1;
    eng::Node* friendsRoot = nullptr;
    eng::Node* friendsPanel = nullptr;
    eng::Node* emptyHint = nullptr;
    eng::TableView* friendTable = nullptr;
    eng::Node* rowRoot = nullptr;
    std::array<eng::Node*, kModes> modePictures{};
    std::array<eng::ui::Button*, kModes> modeButtons{};
    eng::Node* badgePicture = nullptr;
    eng::ui::Text* badgeText = nullptr;
    eng::Node* firstTabPicture = nullptr;
    eng::Node* secondTabPicture = nullptr;
    eng::Node* spareTabPictures[2] = {};
    std::vector<bool> selectedRows;

protected:
    ~GoodFriendLayer() override;

private:
    // The friend at `row`, or null (logged) for a row the list does not hold.
    static const FriendValue* friendAt(int row, const char* where);
};
