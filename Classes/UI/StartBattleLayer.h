#pragma once
// The popup between the level map and a battle: level number, goals, up to three items
// bought with gold before the level, the hero that will fight (switched with the buttons
// beside it, a finger pointing at a newly unlocked hero), the recommended hero and, on a
// second page, the level's ranking. Opening it fixes the level in hand (initData).
//
// The gold of a bought item is taken at the tap as an unconfirmed charge: the screens show
// it spent, but no save stores it (UserData::takeUnconfirmedGold). Start confirms it,
// charges 5 stamina, saves and replaces the scene with the battle; back gives it back and
// closes with an animation, and so does the popup going any other way. Once start or back
// has begun, every button and item of the popup does nothing, so nothing is charged or
// refunded twice. It takes every touch its widgets do not: nothing beneath reacts. Main
// thread only.

#include <memory>
#include <string>
#include <vector>

#include "Data/ConditionItem.h"
#include "Data/rankUnit.h"
#include "UI/RankListPanel.h"
#include "engine/core/Layer.h"
#include "engine/core/Types.h"
#include "engine/ui/Widget.h"

namespace eng {
class SkeletonAnimation;
class Touch;
class Event;
namespace ui {
class ImageView;
class ListView;
class ScrollView;
}  // namespace ui
}  // namespace eng

class heroSprite;

class StartBattleLayer : public eng::Layer {
public:
    static constexpr const char* kScreenFile = "KaiShi.csb";
    static constexpr const char* kLevelPanelFile = "XuanGuan_M.csb";
    static constexpr const char* kTopBarFile = "XuanGuan_Up.csb";
    static constexpr const char* kGoalCellFile = "Tiaojian.csb";
    static constexpr const char* kItemCellFile = "DaoJu1.csb";
    static constexpr const char* kBoughtText = "已购买";
    static constexpr const char* kBoughtFont = "font/fzcy.ttf";
    static constexpr int kStaminaCost = 5;
    static constexpr int kPanelTag = 1000;
    static constexpr int kFigureTag = 1000;
    static constexpr int kItemTag = 1000;
    static constexpr int kBoughtLabelTag = 111;
    static constexpr int kGoldTab = 3;

    // The argument is not used.
    static StartBattleLayer* create(int unused);
    bool init() override;

    // Fixes the level in hand: a copy of level curLevel's configuration becomes
    // UserData::curLevelConfig, its moves go into the level's progress record, its goals
    // and offers start afresh. Without a configuration of that level there is no level in
    // hand (logged) and false is returned. Also called by the headless player.
    static bool initData();

    void initCsb();
    void getXuanGuanM();
    void achieveGoldsItem();
    void updateLabel();
    heroSprite* createHeroSprite();
    void SBLClickBack(eng::Ref* sender);
    void sblImageViewClickBack(eng::Ref* sender);
    void replaceScene();
    void updateItemListColor(eng::Ref* object);
    void listTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);

    // ---- ranking page ----
    void getPaiHangBang();
    void updateRankList(eng::Ref* object);
    eng::ui::ListView* createListView(float width, float height);
    eng::Node* createTableViewCell(rankUnit* row);
    void updatePaiHangBang(int unused);
    void createTableView(float width, float height);

    // ---- nothing calls these ----
    void getXuanGuanUp();
    void UpdateXuanGuanUP();
    void createGKLayer();
    void createChestLayer();

    const char* kindName() const override { return "StartBattleLayer"; }

    // ---- state, read by tests ----
    int levelNumber = 0;
    int spentGold = 0;
    std::vector<std::unique_ptr<rankUnit>> rankRows;
    std::vector<ConditionItem> goalList;
    RankListPanel ranking{RankListPanel::kLevelStart};
    eng::Node* levelPanel = nullptr;
    eng::Node* rankPage = nullptr;
    eng::Node* levelPage = nullptr;
    eng::ui::ScrollView* pageScroll = nullptr;
    eng::Vec2 scrollStart;
    heroSprite* heroFigure = nullptr;
    eng::SkeletonAnimation* fingerHint = nullptr;
    eng::Node* topBar = nullptr;
    // Back or start has begun: the popup takes no more taps.
    bool closing = false;

protected:
    ~StartBattleLayer() override;

private:
    eng::Node* innerPanel() const;
    void switchHero(int delta);
    void replaceFigure();
    void closePopup();
    void startBattle();
    void tapItem(size_t i);
};
