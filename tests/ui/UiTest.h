#pragma once
// Shared set-up of the menu tests: the network fixture (game search paths, persistence
// hooks, test salt) with stand-ins for the screens other parts of the game build, a level
// progress maker and helpers to reach the menu's widgets.

#include <string>
#include <vector>

#include "Data/checkpointState.h"
#include "UI/ScreenFactory.h"
#include "UI/mainMenuLayer.h"
#include "engine/core/Layer.h"
#include "engine/ui/Find.h"
#include "support/NetworkTest.h"

namespace uitest {

// The screens the menu opens by name; each stand-in is an empty layer of that name.
inline const std::vector<std::string> kOtherScreens{
    "leadingCharacterLayer", "SettingMainNode", "backpackLayer", "limitedPackage",
    "purchasePowLayer",      "StartBattleLayer", "RoleTalkLayer",   "StoreInterface",
};

class UiTest : public nettest::NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        // Every request is answered in process with an empty success, and recorded.
        answerInProcess([this](const eng::HttpRequest& request) {
            requestsSeen.add(request);
            return eng::InProcessTransport::Reply{200, R"({"error_code":0,"data":{}})", ""};
        });
        for (const std::string& name : kOtherScreens) registerStandIn(name);
    }

    // The screen of this name is an empty layer of that name, recorded in `made`.
    void registerStandIn(const std::string& name) {
        ScreenFactory::instance().registerScreen(name, [this, name](const ScreenArgs&) -> eng::Node* {
            made.push_back(name);
            eng::Layer* layer = eng::Layer::create();
            layer->setName(name);
            return layer;
        });
    }

    // Records of levels 1.. with these states (stars 0, story not shown).
    static void setLevels(const std::vector<int>& states) {
        auto& records = user()->cpStateList;
        records.clear();
        for (size_t i = 0; i < states.size(); ++i) {
            checkpointState record;
            record.level = static_cast<int>(i) + 1;
            record.state = states[i];
            record.isfirst = true;
            records.push_back(record);
        }
    }
    // n records, every level cleared but those listed open (2); stories shown.
    static void setLevelsOpenAt(size_t n, const std::vector<int>& openLevels) {
        std::vector<int> states(n, 3);
        for (int level : openLevels) states[static_cast<size_t>(level - 1)] = 2;
        for (size_t i = 0; i < n; ++i) {
            bool afterOpen = false;
            for (int level : openLevels) afterOpen = afterOpen || static_cast<int>(i) + 1 > level;
            if (afterOpen && states[i] != 2) states[i] = 1;
        }
        setLevels(states);
    }

    // A menu on the test scene, built through its last build frame.
    mainMenuLayer* buildMenu() {
        menu = mainMenuLayer::create();
        scene()->addChild(menu);
        step(mainMenuLayer::kLastBuildFrame);
        return menu;
    }

    template <class T = eng::Node>
    T* widget(const std::string& name) const {
        return eng::ui::find<T>(menu, name);
    }

    // The nodes of this name directly on the running scene.
    std::vector<eng::Node*> onScene(const std::string& name) const {
        std::vector<eng::Node*> found;
        for (eng::Node* child : eng::Director::instance().getRunningScene()->getChildren()) {
            if (child->getName() == name) found.push_back(child);
        }
        return found;
    }

    // The endpoint paths requested so far, in order.
    std::vector<std::string> sentPaths() {
        eng::WorkerThreads::joinAll();
        std::vector<std::string> paths;
        for (const nettest::RequestLog::Seen& seen : requestsSeen.seen()) {
            const size_t api = seen.url.find("api/");
            paths.push_back(api == std::string::npos ? seen.url : seen.url.substr(api));
        }
        return paths;
    }

    // Once every request sent so far has been handed over, forgets them.
    void forgetRequests() {
        eng::WorkerThreads::joinAll();
        requestsSeen.clear();
    }

    mainMenuLayer* menu = nullptr;
    nettest::RequestLog requestsSeen;
    // Screens the stand-ins made, in order.
    std::vector<std::string> made;
};

}  // namespace uitest
