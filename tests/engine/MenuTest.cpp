// The text menu: a tap that ends on an item activates it, anything else does not.
#include <gtest/gtest.h>

#include <vector>

#include "EngineFixture.h"
#include "engine/core/Label.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/TouchListener.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemLabel.h"

namespace {

class MenuTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = runScene();
        // "Close" at 30 points: 90 x 30, centred on (700, 900).
        item = eng::MenuItemLabel::create(eng::Label::createWithSystemFont("Close", "Arial", 30),
                                          [this](eng::Ref* sender) { activated.push_back(sender); });
        item->setPosition(0, 0);
        menu = eng::Menu::create({item});
        menu->setPosition(700, 900);
        scene->addChild(menu);
        // Behind the menu: sees what the menu does not claim.
        auto* behind = eng::TouchListener::create();
        behind->onTouchBegan = [this](eng::Touch*, eng::Event*) { ++behindBegins; return true; };
        events().addListener(behind, scene);
    }

    eng::EventDispatcher& events() { return director().getEventDispatcher(); }

    eng::Scene* scene = nullptr;
    eng::Menu* menu = nullptr;
    eng::MenuItemLabel* item = nullptr;
    std::vector<eng::Ref*> activated;
    int behindBegins = 0;
};

TEST_F(MenuTest, ATapEndingOnTheItemActivatesIt) {
    EXPECT_EQ(item->getContentSize(), eng::Size(90, 30));
    events().tap({700, 900});
    events().tap({740, 910});  // inside the box, off its centre
    EXPECT_EQ(activated, (std::vector<eng::Ref*>{item, item}));
    EXPECT_EQ(behindBegins, 0);  // the menu swallows what it claims
}

TEST_F(MenuTest, OtherTouchesActivateNothing) {
    events().touchBegan(0, {700, 900});
    events().touchEnded(0, {700, 960});  // ends off the item
    events().touchBegan(1, {700, 960});  // begins off the item: not the menu's
    events().touchEnded(1, {700, 900});
    events().touchBegan(2, {700, 900});
    events().touchCancelled(2, {700, 900});
    item->setEnabled(false);
    events().tap({700, 900});
    item->setEnabled(true);
    menu->setVisible(false);
    events().tap({700, 900});
    EXPECT_TRUE(activated.empty());
    EXPECT_EQ(behindBegins, 3);
}

TEST_F(MenuTest, TheCallbackMayRemoveItsMenu) {
    item->setCallback([this](eng::Ref*) { menu->removeFromParent(true); });
    events().tap({700, 900});
    EXPECT_TRUE(scene->getChildren().empty());
    events().tap({700, 900});
    EXPECT_EQ(behindBegins, 1);
    EXPECT_EQ(eng::MenuItemLabel::create(nullptr), nullptr);
}

}  // namespace
