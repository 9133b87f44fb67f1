#pragma once
// The defeat screen over a lost battle: the level number, the hero, empty stars and, on
// the second page, every ranking row held (no row in red). Built, it asks the server for
// the level's ranking (the reply serves the next screen: this one keeps what it showed)
// and reports the loss with the unmet goals. Its one button, silent, goes back to the map
// and has the level-start popup reopen for the same level. Nothing is saved, charged or
// granted. It takes every touch its widgets do not. Main thread only.

#include <memory>
#include <vector>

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

class balanceFailureLayer : public eng::Layer {
public:
    static constexpr const char* kScreenFile = "KaiShi.csb";
    static constexpr const char* kResultFile = "JieSuan1.csb";

    static balanceFailureLayer* create();
    bool init() override;

    void initData();
    void initCsb();
    void getJieSuan();
    void bflClickBack(eng::Ref* sender);

    // ---- ranking page ----
    void getPaiHangBang();
    eng::ui::ListView* createListView(float width, float height);
    eng::Node* createTableViewCell(rankUnit* row);
    void updatePaiHangBang(int unused);
    void createTableView(float width, float height);

    const char* kindName() const override { return "balanceFailureLayer"; }

    // ---- state, read by tests ----
    std::vector<std::unique_ptr<rankUnit>> rankRows;
    RankListPanel ranking{RankListPanel::kDefeat};
    eng::Node* resultPanel = nullptr;
    eng::ui::ScrollView* pageScroll = nullptr;
    heroSprite* heroFigure = nullptr;
    bool leaving = false;
};
