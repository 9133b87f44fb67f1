/*
 * Opens the limited package popup on a test scene and checks the contents it builds, what its buy
 * button records and when it closes. The tests change the user's special shop list before
 * openGift, since the contents are expected to be in place as soon as the popup is added. Closing
 * is checked by advancing frames and counting the popups left on the scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UI/store/limitedPackage.h"
#include "engine/media/SkeletonAnimation.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/TextBMFont.h"
#include "ui/StoreFixture.h"

namespace {

using storetest::StoreFixture;

class GiftTest : public StoreFixture {
protected:
    limitedPackage* openGift() {
        limitedPackage* gift = limitedPackage::create();
        // An ASSERT cannot be used in a function that returns a value, so a failed create is
        // reported here and each test asserts the pointer again before using it.
        EXPECT_NE(gift, nullptr);
        if (gift) scene()->addChild(gift, 1);
        return gift;
    }

    // Null means either no Node_1 or no tagged child under it; the tests read it as a popup
    // without contents.
    static eng::Node* contents(limitedPackage* gift) {
        eng::Node* holder = gift->findDescendant("Node_1");
        return holder ? holder->getChildByTag(limitedPackage::kContentsTag) : nullptr;
    }

    // at throws when the list has fewer than two rows, so do not call this after shrinking the
    // list to one.
    static StoreValue& rowOne() { return user()->specialShopList.at(1); }
};

TEST_F(GiftTest, ThreeContentsFillTheirFile) {
    ASSERT_EQ(user()->specialShopList.size(), 2u);
    // gold, diamonds and two items in the demo row; one item dropped gives three.
    rowOne().dict.resize(3);
    limitedPackage* gift = openGift();
    ASSERT_NE(gift, nullptr);
    eng::Node* panel = contents(gift);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getLocalZOrder(), 1);
    const std::vector<std::string> pictures{"icon_jinbi.png", "icon_zuanshi.png", "item_3.png"};
    for (int k = 1; k <= 3; ++k) {
        auto* picture = eng::ui::find<eng::ui::ImageView>(panel, "Image_" + std::to_string(k));
        auto* count = eng::ui::find<eng::ui::TextBMFont>(panel, "fnt_DJ" + std::to_string(k));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->getPicture(), pictures[static_cast<size_t>(k - 1)]);
        EXPECT_FLOAT_EQ(picture->getScale(), 0.8f);
        EXPECT_EQ(count->getString(), std::to_string(rowOne().dict[static_cast<size_t>(k - 1)].m_Num));
    }
    size_t frames = 0;
    for (eng::Node* child : panel->getChildren()) {
        // The content pictures are image views in the same panel, so frames are told apart by
        // their picture.
        auto* image = dynamic_cast<eng::ui::ImageView*>(child);
        if (image && image->getPicture() == limitedPackage::kFramePicture) ++frames;
    }
    EXPECT_EQ(frames, 3u);
    std::vector<eng::SkeletonAnimation*> effects;
    for (eng::Node* child : gift->findDescendant("Panel_1")->getChildren()) {
        if (auto* effect = dynamic_cast<eng::SkeletonAnimation*>(child)) effects.push_back(effect);
    }
    EXPECT_EQ(effects.size(), 2u);
}

TEST_F(GiftTest, WithoutRowOneNothingShowsAndNothingIsBought) {
    user()->specialShopList.resize(1);
    limitedPackage* gift = openGift();
    ASSERT_NE(gift, nullptr);
    EXPECT_EQ(contents(gift), nullptr);
    clickWidget("btn_SX");
    EXPECT_TRUE(user()->pendingShopKind.empty());
    EXPECT_EQ(gift->getParent(), scene());
}

TEST_F(GiftTest, ContentsWithoutTheirFileAreSkipped) {
    // The number of contents selects the layout: twelve entries ask for Tips_JLDJ12.csb.
    rowOne().dict.assign(12, ItemDetail{"", "", "item_3", 1, 0, 0, ""});
    limitedPackage* gift = openGift();
    ASSERT_NE(gift, nullptr);
    EXPECT_EQ(contents(gift), nullptr);
    EXPECT_TRUE(logged("no Tips_JLDJ12.csb for 12 contents"));
    assetsMayBeMissing = true;
}

TEST_F(GiftTest, TheBuyButtonRecordsTheSpecialRowAndCloses) {
    limitedPackage* gift = openGift();
    ASSERT_NE(gift, nullptr);
    clickWidget("btn_SX");
    EXPECT_EQ(user()->pendingShopKind, "special");
    EXPECT_EQ(user()->pendingShopIndex, 2);
    step();
    EXPECT_TRUE(onScene<limitedPackage>().empty());
}

TEST_F(GiftTest, APackageBoughtClosesAnOpenPopupTwoSecondsLater) {
    limitedPackage* gift = openGift();
    ASSERT_NE(gift, nullptr);
    post(Notify::updatePackage);
    // At 60 frames a second two seconds are 120 frames: still open after 119, gone after one more.
    step(119);
    EXPECT_EQ(onScene<limitedPackage>().size(), 1u);
    step();
    EXPECT_TRUE(onScene<limitedPackage>().empty());
    EXPECT_TRUE(logged("========PurchasePackage3"));
}

}  // namespace
