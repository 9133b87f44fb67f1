/*
 * Checks a popup's numbered texts, its OK button, its hold on the touches beneath it, and the rule
 * that a second connection message is refused while one is up. The fixture puts popups on the test
 * scene, finds them again among the running scene's children and taps OK by widget name. The steps
 * share one piece of state, the connectTipShowing flag in UserData: showConnectionMessage sets it
 * and returns null while it is set, and an OK or the message leaving with its scene clears it.
 * With several popups up, z order decides which one gets the tap.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Data/AppDelegate.h"
#include "Data/AudioManager.h"
#include "Data/TipsLayer.h"
#include "Data/UserData.h"
#include "engine/media/AudioEngine.h"
#include "engine/input/EventDispatcher.h"
#include "engine/io/FileUtils.h"
#include "engine/core/Layer.h"
#include "engine/input/TouchListener.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "support/GameTest.h"

namespace {

// The text the screen file itself holds.
constexpr const char* kFileText = "提示";

class TipsLayerTest : public testsupport::GameTest {
protected:
    std::vector<std::string> searchPaths() const override { return AppDelegate::searchPaths(); }

    // Adds the popup directly, without showConnectionMessage and its one-at-a-time check. Returns
    // null when the popup could not be created.
    TipsLayer* show(int index, int z) {
        TipsLayer* tip = TipsLayer::create(index);
        if (tip) scene()->addChild(tip, z);
        return tip;
    }

    // Asks the Director for the running scene, so the list follows a scene change. It covers
    // direct children; a popup nested deeper would not be counted.
    std::vector<TipsLayer*> popups() const {
        std::vector<TipsLayer*> found;
        for (eng::Node* child : eng::Director::instance().getRunningScene()->getChildren()) {
            if (auto* tip = dynamic_cast<TipsLayer*>(child)) found.push_back(tip);
        }
        return found;
    }

    static bool guard() { return UserData::getInstance()->connectTipShowing; }

    // Reads the engine's record of audio calls in order and keeps repeats, so two presses show up
    // as two entries.
    static std::vector<std::string> effectsPlayed() {
        std::vector<std::string> paths;
        for (const eng::AudioCall& call : eng::AudioEngine::instance().calls()) {
            if (call.op == "playEffect") paths.push_back(call.path);
        }
        return paths;
    }

    void pressOk() { clickWidget("btn_SY"); }
};

// Numbers without a text of their own, such as the gap at 18 and 19 and the tested values below 1
// and above 23, leave the text that the screen file came with.
TEST_F(TipsLayerTest, FixedTextsByNumberAndTheFileTextForTheRest) {
    struct Case {
        int index;
        const char* text;
    };
    const Case cases[] = {
        {1, "您的体力已满"},
        {2, "您的体力已全恢复,快去战斗吧!"},
        {3, "您恢复了5点体力"},
        {4, "请输入昵称"},
        {5, "昵称修改成功"},
        {6, "请先取出邮件中的附件"},
        {7, "已升级到最高等级"},
        {8, "主角小飞已解锁，您可到角色界面进行查看"},
        {9, "主角罗巴已解锁，您可到角色界面进行查看"},
        {10, "购买成功"},
        {11, "宝箱已全部打开,宝库重置!"},
        {12, "您的银钥匙不足"},
        {13, "您需要先打开其他颜色的宝箱"},
        {14, "输入账号已经是好友"},
        {15, "已发送邀请"},
        {16, "您的好友数量已达上限"},
        {17, "此次战斗无法再使用该道具"},
        {20, "请检查您的网络"},
        {21, "敬请期待"},
        {22, "昵称中有非法字符"},
        {23, "昵称重名"},
        {-1, kFileText},
        {0, kFileText},
        {18, kFileText},
        {19, kFileText},
        {24, kFileText},
        {99, kFileText},
        {100, kFileText},
        {101, kFileText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        TipsLayer* tip = TipsLayer::create(c.index);
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip->messageIndex, c.index);
        ASSERT_NE(tip->messageText, nullptr);
        EXPECT_EQ(tip->messageText->getString(), c.text);
    }
}

TEST_F(TipsLayerTest, ConnectionMessageShowsItsTextAtZ15OnTheRunningScene) {
    TipsLayer* tip = TipsLayer::showConnectionMessage("网络连接失败");
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getParent(), scene());
    EXPECT_EQ(tip->getLocalZOrder(), 15);
    EXPECT_EQ(tip->messageIndex, TipsLayer::CustomText);
    EXPECT_EQ(tip->messageText->getString(), "网络连接失败");
    EXPECT_TRUE(guard());
}

// PurchaseDone lies at z 10 and ComingSoon at z 20, so the first OK removes ComingSoon and leaves
// the purchase text. Two presses give two sounds, so one tap is not handled by both popups.
TEST_F(TipsLayerTest, StackedPopupsEachOkRemovesItsOwn) {
    show(TipsLayer::PurchaseDone, 10);
    show(TipsLayer::ComingSoon, 20);
    step();
    ASSERT_EQ(popups().size(), 2u);

    pressOk();  // the front popup's button takes the tap
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_EQ(popups().front()->messageText->getString(), "购买成功");

    pressOk();
    EXPECT_TRUE(popups().empty());
    EXPECT_EQ(effectsPlayed(), (std::vector<std::string>{"Button01.MP3", "Button01.MP3"}));
}

TEST_F(TipsLayerTest, OneConnectionMessageAtATimeUntilAnOk) {
    ASSERT_NE(TipsLayer::showConnectionMessage("first"), nullptr);
    // A refused message is dropped, not queued: after the OK below, no popup is left.
    EXPECT_EQ(TipsLayer::showConnectionMessage("second"), nullptr);
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_EQ(popups().front()->messageText->getString(), "first");

    pressOk();
    EXPECT_FALSE(guard());
    EXPECT_TRUE(popups().empty());
    ASSERT_NE(TipsLayer::showConnectionMessage("third"), nullptr);

    // OK on any message clears the guard, not only on the connection message.
    show(TipsLayer::ComingSoon, 20);
    // ComingSoon at z 20 is in front of the connection message at 15 and takes the tap. The third
    // message stays up with the guard cleared, which is why the fourth makes two popups.
    pressOk();
    EXPECT_FALSE(guard());
    EXPECT_NE(TipsLayer::showConnectionMessage("fourth"), nullptr);
    EXPECT_EQ(popups().size(), 2u);
}

// No OK is pressed here. If the flag outlived the scene, the next connection message would be
// refused although none is showing.
TEST_F(TipsLayerTest, ConnectionMessageGoingWithItsSceneClearsTheGuard) {
    ASSERT_NE(TipsLayer::showConnectionMessage("lost"), nullptr);
    eng::Scene* next = eng::Scene::create();
    director().replaceScene(next);
    step();
    EXPECT_FALSE(guard());

    TipsLayer* again = TipsLayer::showConnectionMessage("lost again");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getParent(), next);
}

TEST_F(TipsLayerTest, AnOldConnectionMessageLeavingDoesNotClearANewerOnesGuard) {
    TipsLayer* old = TipsLayer::showConnectionMessage("old");
    ASSERT_NE(old, nullptr);
    show(TipsLayer::ComingSoon, 20);
    pressOk();  // clears the guard; the old message still shows
    TipsLayer* newer = TipsLayer::showConnectionMessage("newer");
    ASSERT_NE(newer, nullptr);

    // The guard now stands for the newer message. Clearing it whenever a connection message goes
    // away would let another one in beside the newer.
    old->removeFromParent(true);
    EXPECT_TRUE(guard());
    EXPECT_EQ(TipsLayer::showConnectionMessage("dropped"), nullptr);
}

TEST_F(TipsLayerTest, TouchesBeneathThePopupHaveNoEffectAnywhere) {
    // A button away from the message box, and a layer that claims every touch it sees.
    auto* under = eng::ui::Button::create();
    under->setContentSize(eng::Size(300, 100));
    under->setIgnoreContentAdaptWithSize(false);
    under->setPosition(375, 200);
    int clicks = 0;
    under->addClickEventListener([&](eng::Ref*) { ++clicks; });
    eng::Layer* catcher = eng::Layer::create();
    auto* listener = eng::TouchListener::create();
    int began = 0;
    listener->onTouchBegan = [&](eng::Touch*, eng::Event*) {
        ++began;
        return true;
    };
    director().getEventDispatcher().addListener(listener, catcher);
    scene()->addChild(catcher, 0);
    scene()->addChild(under, 1);

    show(TipsLayer::StaminaFull, 10);
    step();
    const eng::Vec2 points[] = {
        {375, 200},    // on the button beneath
        {200, 760},    // inside the message box, off its button
        {1, 1},        // a corner, far from the box
        {-40, 1400},   // off the design area
    };
    // Tapping and dragging at four points makes eight gestures, and neither counter may move.
    for (const eng::Vec2& p : points) {
        tap(p);
        drag(p, p + eng::Vec2(30, 30));
    }
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(began, 0);

    // With the popup gone the same places react again, so the zeros above were its doing. The
    // button keeps its tap from the catcher: 375,200 adds the click and 1,1 adds the one touch.
    pressOk();
    tap({375, 200});
    tap({1, 1});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(began, 1);
}

// The guard has to stay clear when the popup can't be built, or it would block later messages with
// no OK button on screen to release it.
TEST_F(TipsLayerTest, MissingScreenFileShowsNothing) {
    eng::FileUtils::instance().setSearchPaths({"nowhere"});
    EXPECT_EQ(TipsLayer::create(TipsLayer::StaminaFull), nullptr);
    EXPECT_EQ(TipsLayer::showConnectionMessage("lost"), nullptr);
    EXPECT_FALSE(guard());
    EXPECT_TRUE(popups().empty());
    EXPECT_TRUE(logged("tishi00.csb"));
}

}  // namespace
