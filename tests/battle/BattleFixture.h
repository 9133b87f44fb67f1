#pragma once
// A battle without its board: the game's search paths over the assets, the demo
// configuration installed through the login parser, a level in hand, and the board's
// notifications posted by hand. The screens of later parts of the game are recording
// makers: each opened screen is an empty node named after it on the running scene.
// TearDown fails on any missing asset.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Data/AppDelegate.h"
#include "Data/LoadingSaveData.h"
#include "Data/NotificationNames.h"
#include "Data/UserData.h"
#include "UI/ScreenFactory.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/TextObject.h"
#include "support/NetworkTest.h"
#include "support/GameTest.h"

namespace battletest {

// The screens this part opens but does not build.
inline const std::vector<std::string> kRecordedScreens = {"purchaseStepLayer", "SettingNode", "PurchaseItem",
                                                          "BalanceLayer", "balanceFailureLayer"};

struct Opened {
    std::string name;
    int z = 0;
    bool operator==(const Opened&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Opened& o) { return os << o.name << "@" << o.z; }

class BattleFixture : public testsupport::GameTest {
protected:
    std::vector<std::string> searchPaths() const override { return AppDelegate::searchPaths(); }

    void SetUp() override {
        GameTest::SetUp();
        LoadingSaveData::installHooks();
        RequestData::getInstance()->PareJson(nettest::loginReply(nettest::demoConfigs()), IF_UpdateInfo);
        ASSERT_FALSE(user()->levelConItemList.empty());
        for (const std::string& name : kRecordedScreens) {
            ScreenFactory::instance().registerScreen(name, [this, name](const ScreenArgs& args) -> eng::Node* {
                eng::Node* screen = eng::Node::create();
                screen->setName(name);
                if (name == "PurchaseItem") purchased.push_back(args.textAt(0));
                return screen;
            });
        }
    }

    void TearDown() override {
        for (const char* problem : {"missing picture", "skeleton", "screen file", "refused file name"}) {
            if (!assetsMayBeMissing) {
                EXPECT_FALSE(logged(problem)) << "asset problem: " << problem;
            }
        }
        GameTest::TearDown();
    }

    static UserData* user() { return UserData::getInstance(); }

    // Level n of the demo configuration in hand, as the level-start popup leaves it: a copy,
    // so the battle's goal progress stays with this battle.
    static levelConfigureItem& playLevel(int n) {
        user()->setcurLevel(n);
        user()->curLevelConfig = std::make_shared<levelConfigureItem>(*user()->levelConItemList.at(n - 1));
        return *user()->curLevelConfig;
    }

    // Level 1 reshaped: `moves` moves, the goals given as {code, target}, the boss at
    // `enemyId` of the boss list (none when empty), the three star scores.
    static levelConfigureItem& customLevel(int moves, std::vector<std::pair<std::string, std::string>> goals,
                                           const std::string& enemyId = "",
                                           std::vector<int> scores = {1000, 2000, 3000}) {
        levelConfigureItem& level = playLevel(1);
        level.ConditionTable.clear();
        for (auto& [code, target] : goals) level.ConditionTable.push_back({code, target, 0, false});
        level.enemyId = enemyId;
        level.ScoreTable = std::move(scores);
        user()->cpStateList.at(0).step = moves;
        user()->addTowStep = 0;
        return level;
    }

    // The board's side of a goal: reached in full.
    static void meetGoal(size_t i) {
        ConditionItem& goal = user()->curLevelConfig->ConditionTable.at(i);
        goal.progress = std::stoi(goal.conditionNum);
    }

    // One round as the board posts it: the move (when `move`), its points, the goals, the end.
    static void playRound(int points, bool move = true) {
        if (move) post(Notify::step);
        post(Notify::testloadingBar, std::to_string(points));
        post(Notify::cmd_refushcondition);
        post(Notify::cmd_oneroundover);
    }

    static void post(const char* name) { eng::NotificationCenter::instance().post(name); }
    static void post(const char* name, const std::string& text) {
        eng::NotificationCenter::instance().post(name, eng::TextObject::create(text));
    }

    // Counts the posts of a notification, and keeps their texts.
    struct Listener {
        explicit Listener(const char* name) : name_(name) {
            eng::NotificationCenter::instance().addObserver(this, name, [this](eng::Ref* object) {
                const std::string* text = eng::textOf(object);
                texts.push_back(text ? *text : std::string());
            });
        }
        ~Listener() { eng::NotificationCenter::instance().removeAllObservers(this); }
        Listener(const Listener&) = delete;
        Listener& operator=(const Listener&) = delete;
        size_t count() const { return texts.size(); }
        std::vector<std::string> texts;

    private:
        const char* name_;
    };

    // The recorded screens on the running scene, by z-order.
    std::vector<Opened> opened() const {
        std::vector<Opened> out;
        for (eng::Node* child : scene()->getChildren()) {
            for (const std::string& name : kRecordedScreens) {
                if (child->getName() == name) out.push_back({name, child->getLocalZOrder()});
            }
        }
        return out;
    }

    template <class T>
    std::vector<T*> onScene() const {
        std::vector<T*> out;
        for (eng::Node* child : scene()->getChildren()) {
            if (auto* typed = dynamic_cast<T*>(child)) out.push_back(typed);
        }
        return out;
    }

    // Item ids the purchase popup was opened for.
    std::vector<std::string> purchased;
    // A test of bad assets sets it.
    bool assetsMayBeMissing = false;
};

}  // namespace battletest
