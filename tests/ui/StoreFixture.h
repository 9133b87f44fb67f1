#pragma once
// The store's screens on a battle fixture: the demo configuration installed through the
// login parser, the game's own store screens, and recording makers for the screens of
// other parts (the stamina popup, the result and defeat screens, the pause panel).
// TearDown fails on any missing asset.

#include <string>
#include <vector>

#include "Data/TipsLayer.h"
#include "UI/store/StoreInterface.h"
#include "battle/BattleFixture.h"
#include "engine/input/EventDispatcher.h"
#include "engine/ui/Button.h"
#include "engine/ui/Find.h"
#include "engine/ui/TableView.h"
#include "engine/ui/TableViewCell.h"

namespace storetest {

inline const std::vector<std::string> kOtherScreens = {"purchasePowLayer", "balanceFailureLayer", "BalanceLayer",
                                                       "SettingNode"};

class StoreFixture : public battletest::BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        // The fixture above records the store's own screens; the real ones are wanted here.
        registerGameScreens();
        for (const std::string& name : kOtherScreens) {
            ScreenFactory::instance().registerScreen(name, [name](const ScreenArgs&) -> eng::Node* {
                eng::Node* screen = eng::Node::create();
                screen->setName(name);
                return screen;
            });
        }
    }

    // A store on the running scene as the menu opens it: tab `tab`, z 5, tag 1002.
    StoreInterface* openStore(int tab, int z = 5) {
        user()->storeTab = tab;
        StoreInterface* store = StoreInterface::create();
        EXPECT_NE(store, nullptr);
        if (store) scene()->addChild(store, z, 1002);
        step();
        return store;
    }

    // The screens of other parts on the running scene, by z-order.
    std::vector<battletest::Opened> others() const {
        std::vector<battletest::Opened> out;
        for (eng::Node* child : scene()->getChildren()) {
            for (const std::string& name : kOtherScreens) {
                if (child->getName() == name) out.push_back({name, child->getLocalZOrder()});
            }
        }
        return out;
    }

    template <class T>
    T* top() const {
        std::vector<T*> all = onScene<T>();
        return all.empty() ? nullptr : all.back();
    }

    // The message numbers showing, in order; they are closed, as the player would.
    std::vector<int> takeTips() {
        std::vector<int> shown;
        for (TipsLayer* tip : onScene<TipsLayer>()) {
            shown.push_back(tip->messageIndex);
            tip->removeFromParent();
        }
        return shown;
    }

    // The buy button of the row shown at `idx` of the store's table.
    static eng::ui::Button* buyButton(StoreInterface* store, int idx) {
        eng::TableViewCell* cell = store->tableView ? store->tableView->cellAtIndex(idx) : nullptr;
        return cell ? eng::ui::find<eng::ui::Button>(cell, "btn_NN") : nullptr;
    }

    template <class T>
    static T* inCell(StoreInterface* store, int idx, const std::string& name, int nth = 0) {
        eng::TableViewCell* cell = store->tableView ? store->tableView->cellAtIndex(idx) : nullptr;
        if (!cell) return nullptr;
        for (eng::Node* item : cell->getChildren()) {
            if (nth-- == 0) return eng::ui::find<T>(item, name);
        }
        return nullptr;
    }
};

}  // namespace storetest
