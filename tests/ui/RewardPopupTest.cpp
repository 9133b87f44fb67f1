// The chest reward popup on the fixed clock: what it shows, when the icons fly, when it
// tells the chest screen and goes, and that it grants nothing whatever it is given.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RewardsFixture.h"
#include "Data/AppDelegate.h"
#include "GameCore/FlyEffectManager.h"
#include "UI/getReward.h"
#include "engine/io/FileUtils.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/TextBMFont.h"
#include "support/NotificationRecorder.h"

namespace {

using testsupport::NotificationRecorder;

// Opens the popup on a given chest list and compares the player's holdings before and after, since
// the popup only displays the rewards. The chest screen is told through the ChestItemBack post,
// which the tests count.
class RewardPopupTest : public uitest::RewardsFixture {
protected:
    // Held, so that the test may look at it after it has gone.
    eng::RefPtr<::getReward> open(std::vector<openChestItem> items) {
        // The popup takes its items from the user data, so the list has to be set before create.
        user()->openChestItemList = std::move(items);
        eng::RefPtr<::getReward> popup = ::getReward::create();
        EXPECT_TRUE(popup);
        if (popup) scene()->addChild(popup.get(), 11);
        return popup;
    }
    // Null when the root or the content is not there, so a test has to assert on it before looking
    // up widgets.
    static eng::Node* contentPanel(::getReward* popup) {
        eng::Node* content = popup->rootNode ? popup->rootNode->getChildByTag(::getReward::kContentTag) : nullptr;
        return content ? content->getChildByName("Panel_1") : nullptr;
    }
    // What a grant would change: the counts in memory and the saved entry of item_16. Comparing
    // both catches a reward that is written to storage without showing in memory, or the other way
    // round.
    struct Balance {
        int gold, diamonds, items;
        std::string saved;
        // Compares member by member, so a field added here joins each comparison by itself.
        bool operator==(const Balance&) const = default;
    };
    Balance balance() const {
        return {user()->goldNum, user()->diamondNum, static_cast<int>(user()->itemDetailList.size()),
                store().getString("item_16", "")};
    }
};

TEST_F(RewardPopupTest, ShowsTheChestFliesAtThreeSecondsAndGoesAtFourGrantingNothing) {
    // Listens from before the popup opens, so an early post would be counted too.
    NotificationRecorder posts({Notify::ChestItemBack});
    const Balance before = balance();
    const eng::RefPtr<::getReward> popup = open({{"gold", 100}, {"diamond", 10}, {"item_16", 1}});
    ASSERT_TRUE(popup);
    eng::Node* panel = contentPanel(popup.get());
    ASSERT_NE(panel, nullptr);  // "Tips_JLDJ3.csb"
    const std::vector<std::pair<std::string, std::string>> shown{
        {"icon_jinbi.png", "100"}, {"icon_zuanshi.png", "10"}, {"item_16.png", "1"}};
    // The widgets are numbered from 1 and the list from 0, hence k - 1 below.
    for (size_t k = 1; k <= shown.size(); ++k) {
        SCOPED_TRACE(k);
        auto* image = widget<eng::ui::ImageView>(panel, "Image_" + std::to_string(k));
        auto* label = widget<eng::ui::TextBMFont>(panel, "fnt_DJ" + std::to_string(k));
        EXPECT_EQ(image->getPicture(), shown[k - 1].first);
        EXPECT_FLOAT_EQ(image->getScale(), 0.8f);
        EXPECT_EQ(label->getString(), shown[k - 1].second);
    }
    auto* coin = widget<eng::ui::ImageView>(panel, "Image_1");
    // The amount starts half the scaled picture's width to the right of the coin's position: for a
    // picture 100 wide, 0.8 * 100 / 2 = 40.
    EXPECT_FLOAT_EQ(widget(panel, "fnt_DJ1")->getPositionX(),
                    coin->getPositionX() + 0.8f * coin->getContentSize().width / 2);
    EXPECT_EQ(balance(), before);

    FlyEffectManager* fly = FlyEffectManager::getInstance();
    // At 60 frames to the second the icons leave on frame 180; this stops one frame short.
    step(179);
    EXPECT_TRUE(fly->getFlyingSprites().empty());
    ASSERT_NE(popup->getChildByTag(::getReward::kTopLightTag), nullptr);
    step();  // 3.0 s: the coin and the item fly, the diamonds do not
    ASSERT_EQ(fly->getFlyingSprites().size(), 2u);
    // The flying icons hang on the popup itself and not on its root node, so they stay visible
    // when the root is hidden.
    EXPECT_EQ(fly->getFlyingSprites()[0]->getParent(), popup.get());
    EXPECT_FALSE(popup->rootNode->isVisible());
    EXPECT_EQ(popup->getChildByTag(::getReward::kTopLightTag), nullptr);
    // Frame 239, the last one before the post at 4.0 s.
    step(59);
    EXPECT_EQ(posts.count(Notify::ChestItemBack), 0u);
    EXPECT_EQ(balance(), before);  // the coin has landed: still nothing added
    step();  // 4.0 s
    EXPECT_EQ(posts.count(Notify::ChestItemBack), 1u);
    // The popup has left the scene; the reference held by the test is what still allows asking for
    // its parent.
    EXPECT_EQ(popup->getParent(), nullptr);
    // A repeating timer would post again within this time.
    stepSeconds(2);
    EXPECT_EQ(posts.count(Notify::ChestItemBack), 1u);
    EXPECT_EQ(balance(), before);
}

TEST_F(RewardPopupTest, RemovedEarlyItLeavesEverythingAsItWas) {
    NotificationRecorder posts({Notify::ChestItemBack});
    const Balance before = balance();
    const eng::RefPtr<::getReward> popup = open({{"gold", 100}, {"item_16", 1}});
    ASSERT_TRUE(popup);
    stepSeconds(3.5);  // flown, the coin not landed yet
    popup->removeFromParent(true);
    // Carries the clock to 5.5 s, past the 4.0 s at which the popup would have posted; its removal
    // must have cancelled that.
    stepSeconds(2);
    EXPECT_EQ(balance(), before);
    EXPECT_EQ(posts.count(Notify::ChestItemBack), 0u);
}

// Whatever the list holds, and even without its screen file, the popup must post once and go at 4
// s; otherwise the chest screen would wait for a post that does not come.
TEST_F(RewardPopupTest, OddChestsStillTickTellAndGo) {
    struct Case {
        const char* name;
        std::vector<openChestItem> items;
        bool withScreenFile;
    };
    // The case without the file has to stay last: the search paths and the flag it changes are not
    // put back inside the loop.
    const std::vector<Case> cases{
        {"empty list", {}, true},
        {"unknown ids", {{"item_99", 1}, {"silverkey", 2}, {"item_16", 1}}, true},
        {"no popup file", {{"gold", 100}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.withScreenFile) {
            std::vector<std::string> paths;
            // Leaves out just the one folder, so other assets are still found.
            for (const std::string& path : AppDelegate::searchPaths()) {
                if (path != "studioRes/UI/CSD/Tips") paths.push_back(path);
            }
            eng::FileUtils::instance().setSearchPaths(paths);
            // Keeps TearDown from failing the test over the file taken away here.
            assetsMayBeMissing = true;
        }
        // A new recorder for each case, so that the expected count is 1 each time.
        NotificationRecorder posts({Notify::ChestItemBack});
        const Balance before = balance();
        const eng::RefPtr<::getReward> popup = open(c.items);
        ASSERT_TRUE(popup);
        stepSeconds(4);
        EXPECT_EQ(posts.count(Notify::ChestItemBack), 1u);
        EXPECT_EQ(popup->getParent(), nullptr);
        EXPECT_EQ(balance(), before);
    }
    // Only the known item flew; the others showed nothing.
    EXPECT_TRUE(logged("\"item_99\" is not a known reward"));
    EXPECT_TRUE(logged("\"silverkey\" is not a known reward"));
    // Logged by the case with the empty list.
    EXPECT_TRUE(logged("the opened chest lists nothing"));
}

// Widgets go by place in the list: the unknown first entry leaves its widgets hidden, and item_16
// still uses the second pair and does not move up.
TEST_F(RewardPopupTest, UnknownIdsShowNothingAndDoNotFly) {
    const eng::RefPtr<::getReward> popup = open({{"item_99", 1}, {"item_16", 1}});
    ASSERT_TRUE(popup);
    eng::Node* panel = contentPanel(popup.get());
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(widget(panel, "Image_1")->isVisible());
    EXPECT_FALSE(widget(panel, "fnt_DJ1")->isVisible());
    EXPECT_EQ(widget<eng::ui::ImageView>(panel, "Image_2")->getPicture(), "item_16.png");
    // At 3 s only item_16 flies, so its sprite comes first in the flying list.
    stepSeconds(3);
    ASSERT_EQ(FlyEffectManager::getInstance()->getFlyingSprites().size(), 1u);
    EXPECT_EQ(FlyEffectManager::getInstance()->getFlyingSprites()[0]->getPicture(), "item_16.png");
}

}  // namespace
