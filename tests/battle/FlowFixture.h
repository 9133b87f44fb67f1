#pragma once
// The battle flow screens on the battle fixture: the real result and defeat screens, the
// screens they open by name recorded as named nodes, and helpers to open the level-start
// popup, read the ranking rows a screen shows and read the saved state back.

#include <string>
#include <variant>
#include <vector>

#include "BattleFixture.h"
#include "Data/SQLManager.h"
#include "UI/BalanceLayer.h"
#include "UI/RankListPanel.h"
#include "UI/StartBattleLayer.h"
#include "UI/balanceFailureLayer.h"
#include "engine/io/HostBridge.h"
#include "engine/io/KeyValueStore.h"
#include "engine/ui/Find.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"

namespace battletest {

// What one ranking row shows.
struct ShownRow {
    std::string rank;  // "" when the crown shows instead
    std::string crown;  // "" when hidden
    std::string head;
    std::string name;
    std::string score;
    bool red = false;
};

class FlowFixture : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        ScreenFactory& screens = ScreenFactory::instance();
        screens.registerScreen("BalanceLayer", [](const ScreenArgs&) -> eng::Node* { return BalanceLayer::create(); });
        screens.registerScreen("balanceFailureLayer",
                               [](const ScreenArgs&) -> eng::Node* { return balanceFailureLayer::create(); });
        for (const char* name : {"purchasePowLayer", "StoreInterface", "levelConfigureLayer", "openChestLayer"}) {
            screens.registerScreen(name, [name](const ScreenArgs&) -> eng::Node* {
                eng::Node* screen = eng::Node::create();
                screen->setName(name);
                return screen;
            });
        }
        user()->uid = "123456789";
    }

    // The level-start popup for level n with these offers, opened as the map opens it, once
    // its panel has grown to full size.
    StartBattleLayer* openPopup(int n, std::vector<purchaseItem> offers = {}) {
        user()->setcurLevel(n);
        if (n >= 1 && static_cast<size_t>(n) <= user()->levelConItemList.size()) {
            user()->levelConItemList[static_cast<size_t>(n - 1)]->PurchaseTable = std::move(offers);
            LoadingSaveData::getInstance()->getBattleBeadItemJson(n);
        }
        StartBattleLayer* popup = StartBattleLayer::create(0);
        EXPECT_NE(popup, nullptr);
        scene()->addChild(popup, 5);
        step(12);
        return popup;
    }

    // The scene's node of that name, or null.
    eng::Node* named(const std::string& name) const { return scene()->findDescendant(name); }
    bool shown(const std::string& name) const {
        eng::Node* node = named(name);
        return node && node->isVisibleInTree();
    }

    // The rows of a ranking list, top down.
    static std::vector<ShownRow> rowsOf(const RankListPanel& panel) {
        std::vector<ShownRow> out;
        eng::ui::ListView* list = panel.list();
        if (!list) return out;
        for (eng::ui::Widget* item : list->getItems()) {
            eng::Node* row = item->getChildren().empty() ? nullptr : item->getChildren()[0];
            ShownRow shownRow;
            auto* rank = eng::ui::find<eng::ui::Text>(row, "Text_MC");
            auto* crown = eng::ui::find<eng::ui::ImageView>(row, "Image_MCBG");
            auto* name = eng::ui::find<eng::ui::Text>(row, "Text_Name");
            auto* score = eng::ui::find<eng::ui::Text>(row, "Text_DF");
            if (rank && rank->isVisible()) shownRow.rank = rank->getString();
            if (crown && crown->isVisible()) shownRow.crown = crown->getPicture();
            if (auto* head = eng::ui::find<eng::ui::ImageView>(row, "Image_TX")) shownRow.head = head->getPicture();
            if (name) shownRow.name = name->getString();
            if (score) shownRow.score = score->getString();
            shownRow.red = score && score->getColor() == eng::Color3B::red() && name->getColor() == eng::Color3B::red();
            out.push_back(shownRow);
        }
        return out;
    }

    // `count` rows of `level`'s ranking scored from `top` down by 10, uids "r1".."rN", rank
    // their place.
    static void holdRows(size_t count, int top = 1000, int level = 1) {
        user()->rankList.clear();
        user()->rankLevel = level;
        for (size_t i = 0; i < count; ++i) {
            auto row = std::make_unique<rankUnit>();
            row->rank = static_cast<int>(i) + 1;
            row->uid = "r" + std::to_string(i + 1);
            row->userName = "name" + std::to_string(i + 1);
            row->score = top - 10 * static_cast<int>(i);
            user()->rankList.push_back(std::move(row));
        }
    }

    // The arguments of the host calls of that method, in order.
    static std::vector<std::vector<std::string>> hostArgs(const std::string& method) {
        std::vector<std::vector<std::string>> out;
        for (const eng::HostCall& call : eng::HostBridge::instance().calls()) {
            if (call.methodName != method) continue;
            std::vector<std::string> args;
            for (const eng::HostArg& arg : call.args) {
                args.push_back(std::holds_alternative<std::string>(arg) ? std::get<std::string>(arg)
                                                                        : std::to_string(std::get<int>(arg)));
            }
            out.push_back(args);
        }
        return out;
    }

    // The process ends without flushing and starts again: the saved state is read back.
    static void restart() {
        eng::KeyValueStore::reset();
        SQLManager::getInstance()->closeDataBase();
        UserData::resetForTests();
        LoadingSaveData::getInstance()->loadSavedState();
    }
};

}  // namespace battletest
