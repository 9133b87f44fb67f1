#pragma once
// The result screen over a won battle. While it is built it records the level's progress
// (state, best stars and score, the next level opened, total stars), grants the silver
// keys of new stars, the first-clear stamina of levels 1-30 and the level's gold and
// diamonds (at every win), reports the cleared level and saves; then it shows the score,
// the stars one burst after another, the rewards, the hero cheering, falling confetti and,
// on the second page, the ranking with the new best score in it. Its buttons go back to
// the map and leave UserData::openLevelDialog for a replay or the next level.
//
// Without the level's progress record nothing is recorded (logged); the screen still
// shows. It takes every touch its widgets do not. Main thread only.

#include <string>

#include "Data/rankUnit.h"
#include "UI/RankListPanel.h"
#include "engine/core/Layer.h"

namespace eng {
class Event;
class Touch;
namespace ui {
class ListView;
class ScrollView;
}  // namespace ui
}  // namespace eng

class heroSprite;

class BalanceLayer : public eng::Layer {
public:
    static constexpr const char* kScreenFile = "KaiShi.csb";
    static constexpr const char* kResultFile = "JieSuan.csb";
    static constexpr const char* kRewardCellFile = "Tiaojian.csb";
    static constexpr const char* kSilverKey = "item_16";
    static constexpr int kFirstClearStamina = 5;
    static constexpr int kLastStaminaLevel = 30;
    static constexpr int kFigureTag = 1000;
    static constexpr int kConfettiFrames = 8;

    static BalanceLayer* create();
    bool init() override;

    void initCSB();
    void getJieSuan();
    void saveBalanceData();
    void createRewardUnit(eng::Node* row);
    void bLayerClickBack(eng::Ref* sender);
    void updateTime(float dt);
    void update(float dt) override;

    // ---- ranking page ----
    void getPaiHangBang();
    void updateRankList(eng::Ref* object);
    void updateRankListCell(int score);
    eng::ui::ListView* createListView(float width, float height);
    eng::Node* createTableViewCell(rankUnit* row);
    void updatePaiHangBang(int unused);
    void createTableView(float width, float height);

    const char* kindName() const override { return "BalanceLayer"; }

    // ---- state, read by tests ----
    heroSprite* heroFigure = nullptr;
    int levelNumber = 0;
    int battleScore = 0;
    int battleStars = 2;
    int frameCount = 0;
    bool firstClearBonus = false;
    RankListPanel ranking{RankListPanel::kResult};
    eng::Node* resultPanel = nullptr;
    eng::ui::ScrollView* pageScroll = nullptr;
    // A button has sent the player to the map.
    bool leaving = false;

protected:
    ~BalanceLayer() override;

private:
    eng::Node* innerPanel() const;
    void revealStars();
};
