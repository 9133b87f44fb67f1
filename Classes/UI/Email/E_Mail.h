#pragma once
// The mailbox: a scrolling list of the player's mails (title, text, first attachment) with
// three actions, each only a request: tapping a new mail takes its attachment, "btn_DQ"
// takes all, "btn_SC" clears the read ones. The server's reply rebuilds the list, grants
// the attachments and posts "CMD_ReadEmailInfomation", on which the mailbox redraws.
// Closing posts "DiamondAndGold". No sounds. Modal: it swallows every touch. Opened by the
// mail-list reply, whose next ones refill it while it shows. Main thread only.

#include "engine/core/Layer.h"
#include "engine/ui/TableView.h"
#include "engine/ui/TableViewDataSource.h"
#include "engine/ui/TableViewDelegate.h"

namespace eng {
class Event;
class Touch;
namespace ui {
class Text;
}  // namespace ui
}  // namespace eng

class E_Mail : public eng::Layer, public eng::TableViewDataSource, public eng::TableViewDelegate {
public:
    // Button tags under the panel.
    static constexpr int kFriendsTag = 0;
    static constexpr int kClearTag = 1;
    static constexpr int kTakeAllTag = 2;
    static constexpr int kEmptyLabelTag = 1000;
    static constexpr int kTipZ = 15;
    static constexpr float kRowWidth = 750;
    static constexpr float kRowHeight = 180;

    static E_Mail* create();
    bool init() override;

    void updateBtnState();
    void RefreshUI(eng::Ref* object);
    void menuCallback(eng::Ref* sender);
    void GoBackLayer(eng::Ref* sender);
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch* touch, eng::Event* event);

    eng::Size cellSizeForTable(eng::TableView* table) override;
    eng::TableViewCell* tableCellAtIndex(eng::TableView* table, int index) override;
    int numberOfCellsInTableView(eng::TableView* table) override;
    void tableCellTouched(eng::TableView* table, eng::TableViewCell* cell) override;

    const char* kindName() const override { return "E_Mail"; }

    eng::Node* rootNode = nullptr;
    eng::Node* rootPanel = nullptr;
    eng::TableView* tableView = nullptr;
    eng::Node* badgeImage = nullptr;
    eng::ui::Text* badgeText = nullptr;

protected:
    ~E_Mail() override;
};
