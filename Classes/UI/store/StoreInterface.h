#pragma once
// The store: four tabs (1 packages, 2 items, 3 gold, 4 diamonds) listing UserData's shop
// lists in one table view, the main menu's top bar and a back button. An item row priced in
// diamonds opens PurchaseItem with the row's price; the buy buttons of the other tabs
// record the row and have the purchase granted (ThirdSdkMgr::PayBack, which takes no
// payment). It fetches nothing: the lists arrive with the login reply.
//
// Shop rows are server data: every index is checked, a missing piece is hidden and logged.
// A buy button knows its row by id, so a press after a granted package dropped a row (and
// before the delayed rebuild) still buys the row it shows, or nothing.
// Main thread only.

#include <string>
#include <vector>

#include "Data/StoreValue.h"
#include "engine/core/Layer.h"
#include "engine/core/Types.h"
#include "engine/ui/TableViewDataSource.h"
#include "engine/ui/TableViewDelegate.h"

namespace eng {
class Event;
class SkeletonAnimation;
class TableView;
class TableViewCell;
class Touch;
namespace ui {
class ImageView;
class Text;
class TextBMFont;
class Timeline;
}  // namespace ui
}  // namespace eng

class PurchaseItem;

// Strict "less than" on the ids' integer values (a non-numeric id counts as 0).
bool compareStoreValueById(const StoreValue& a, const StoreValue& b);
// A copy sorted by id; rows of equal ids keep their order, so sorting again moves nothing.
std::vector<StoreValue> sortShopByID(const std::vector<StoreValue>& rows);

class StoreInterface : public eng::Layer, public eng::TableViewDataSource, public eng::TableViewDelegate {
public:
    static constexpr const char* kBackgroundFile = "Store_bg.csb";
    static constexpr const char* kTopBarFile = "ZhuJieMian_UP.csb";
    static constexpr const char* kBottomBarFile = "Store_Down.csb";
    static constexpr const char* kPackageRowFile = "Store_LB.csb";
    static constexpr const char* kItemFile = "Store_DJ.csb";
    static constexpr const char* kGoldRowFile = "Store_JB.csb";
    static constexpr const char* kDiamondRowFile = "Store_ZS.csb";
    static constexpr int kPackageContents = 3;
    static constexpr int kItemsPerRow = 3;
    static constexpr int kItemDialogZ = 20;

    // The badge pictures by StoreValue::tag.
    static constexpr const char* itemContext[] = {"pic_hengfutuijian.png", "pic_hengfurenqi.png",
                                                  "pic_hengfuxinpin.png"};

    static StoreInterface* create();
    bool init() override;

    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch* touch, eng::Event* event);
    eng::Size cellSizeForTable(eng::TableView* table) override;
    eng::TableViewCell* tableCellAtIndex(eng::TableView* table, int idx) override;
    int numberOfCellsInTableView(eng::TableView* table) override;
    void tableCellTouched(eng::TableView* table, eng::TableViewCell* cell) override;

    void UicallBack(eng::Ref* sender);
    void InitDataUI(eng::Ref* sender);
    void updateDimand(eng::Ref* sender);
    void updateDataUI(eng::Ref* sender);
    void menuCallback(eng::Ref* sender);
    void menuCallbackUp(eng::Ref* sender);
    void GoToOneTable(int index);
    void SettableData(const eng::Size& size, const eng::Vec2& position);
    void GoBackLayer(eng::Ref* sender);

    // The column (0-2) of an x coordinate, -1 between and beyond the bands.
    static int columnAt(float x);
    // The list a tab shows (1-4); null for another tab.
    static std::vector<StoreValue>* listOfTab(int tab);

    const char* kindName() const override { return "StoreInterface"; }

    int selectedColumn = -1;
    bool dialogOpen = false;
    eng::ui::Text* staminaText = nullptr;
    eng::ui::TextBMFont* goldText = nullptr;
    eng::ui::TextBMFont* diamondText = nullptr;
    eng::Node* bottomPanel = nullptr;
    eng::ui::ImageView* tabHighlights[4] = {};
    PurchaseItem* itemDialog = nullptr;
    eng::ui::Timeline* topBarTimeline = nullptr;
    eng::Node* backgroundPanel = nullptr;
    int currentTab = 1;
    eng::TableView* tableView = nullptr;
    eng::SkeletonAnimation* lampEffect = nullptr;
    eng::SkeletonAnimation* drawerEffect = nullptr;

protected:
    ~StoreInterface() override;

private:
    void buildTopBar(eng::Node* background);
    void showTopBarTexts();
    void buildPackageRow(eng::Node* cell, const StoreValue& row, int idx);
    void buildItemRow(eng::Node* cell, int idx);
    void buildCurrencyRow(eng::Node* cell, const StoreValue& row, int idx);
    // A buy button of tab 1, 3 or 4, for the row built at `idx` with that id.
    void bindBuyButton(eng::Node* panel, int tab, int idx, const std::string& goodsId);
    // The row the button was built for: the one at `idx` while it still carries `goodsId`,
    // else (the list was rebuilt since) the first row of that id.
    void buyPressed(int tab, int idx, const std::string& goodsId);
    void moveDrawerTo(int index);
};
