/*
 * Builds the main menu's level map from lists of level states and checks where it scrolls, how
 * each level button looks, what a tap does and which decorations appear. Levels count from 1,
 * while widget names, record positions and scroll targets use the index from 0, so level 41 is
 * btn_GK40. The tests fill the user's records first and then call buildMenu, which derives the
 * open level, markers, story and scroll position from them. Later changes to the records show
 * which parts read them again, such as a tap.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "UI/HeadPortraitNode.h"
#include "engine/core/NotificationCenter.h"
#include "engine/media/SkeletonAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "UiTest.h"

namespace {

using uitest::UiTest;

// Its helpers read the built menu, so buildMenu must have run before they are used.
class LevelMapTest : public UiTest {
protected:
    // The vertical percent the scroll view shows (0 top, 100 bottom).
    float shownPercent() const {
        const float view = menu->mapScrollView->getContentSize().height;
        const float inner = menu->mapScrollView->getInnerContainerSize().height;
        const float y = menu->mapScrollView->getInnerContainerPosition().y;
        // The inner container is taller than the view, so view - inner is negative. A y of 0 shows
        // the bottom and gives 100; a y of view - inner shows the top and gives 0. Equal heights
        // would divide by zero.
        return 100 * (1 - y / (view - inner));
    }
    // Searches the whole tree below root, root included, for an exact file name. The stack takes
    // the last child first, so results do not come in child order and callers should not rely on
    // their order.
    std::vector<eng::SkeletonAnimation*> skeletonsNamed(eng::Node* root, const std::string& file) const {
        std::vector<eng::SkeletonAnimation*> found;
        std::vector<eng::Node*> todo{root};
        while (!todo.empty()) {
            eng::Node* node = todo.back();
            todo.pop_back();
            if (auto* skeleton = dynamic_cast<eng::SkeletonAnimation*>(node)) {
                if (skeleton->getSkeletonFile() == file) found.push_back(skeleton);
            }
            for (eng::Node* child : node->getChildren()) todo.push_back(child);
        }
        return found;
    }
};

TEST_F(LevelMapTest, ScrollTargetOfTheOpenLevel) {
    struct Case {
        int level;
        double target;
        double percent;
    };
    // The percent is 100 * (1 - target / 7): target 0.75 gives 89.286 and target 6 gives 14.286.
    // Levels 0 and 126 lie outside the map and fall back to the bottom.
    const Case cases[] = {
        {1, 0, 100},          {11, 0, 100},         {12, 0.28125, 95.982},  {17, 0.75, 89.286},
        {18, 1, 85.714},      {26, 1, 85.714},      {27, 1.2, 82.857},      {43, 2, 71.429},
        {44, 2.011538, 71.264}, {45, 2.023077, 71.099}, {110, 6, 14.286}, {125, 6, 14.286},
        {126, 0, 100},        {0, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        // The table holds level numbers, the function takes an index.
        const float target = mainMenuLayer::scrollTargetFor(c.level - 1);
        EXPECT_NEAR(target, c.target, 1e-5);
        EXPECT_NEAR(mainMenuLayer::scrollPercentFor(target, mainMenuLayer::kPageCount), c.percent, 1e-3);
    }
    EXPECT_FLOAT_EQ(mainMenuLayer::scrollPercentFor(7, 7), 0) << "at or past the top shows the top";
}

TEST_F(LevelMapTest, EachLevelAsTheOpenOneShowsBetweenTheBars) {
    // Gives every map level a record, with only the last one open, so that all buttons can be
    // looked up by index.
    setLevelsOpenAt(mainMenuLayer::kMapLevels, {mainMenuLayer::kMapLevels});
    buildMenu();
    // The map shows from the bottom bar's top edge to the lowest top bar's bottom edge.
    float below = 0;
    float above = menu->visibleSize.height;
    for (eng::Node* bar : {menu->topBar, menu->topBar1, menu->topBar2, menu->bottomBar}) {
        ASSERT_NE(bar, nullptr);
        // Measures the bar's Panel_1 rather than the bar node itself.
        const eng::Rect box = eng::ui::worldBoundingBox(bar->getChildByName("Panel_1"));
        if (bar == menu->bottomBar) {
            below = box.maxY();
        } else {
            // Starting from the full height, this keeps the lowest bottom edge among the top bars.
            above = std::min(above, box.minY());
        }
    }
    for (int index = 0; index < mainMenuLayer::kMapLevels; ++index) {
        SCOPED_TRACE("level " + std::to_string(index + 1));
        const float target = mainMenuLayer::scrollTargetFor(index);
        menu->mapScrollView->jumpToPercentVertical(mainMenuLayer::scrollPercentFor(target, mainMenuLayer::kPageCount));
        auto* button = widget<eng::ui::Button>("btn_GK" + std::to_string(index));
        ASSERT_NE(button, nullptr);
        // The box is in world coordinates and moves with the map, so it has to be read after the
        // jump for each level.
        const eng::Rect box = eng::ui::worldBoundingBox(button);
        EXPECT_GE(box.minY(), below);
        EXPECT_LE(box.maxY(), above);
        EXPECT_GE(box.minX(), 0);
        EXPECT_LE(box.maxX(), menu->visibleSize.width);
    }
}

TEST_F(LevelMapTest, TheMapOpensAtTheLastOpenLevelWithAMarkerOnEachOpenOne) {
    setLevelsOpenAt(125, {40, 41});
    // A stale value that the build must replace with 41, the higher of the two open levels.
    user()->openLevel = 7;
    buildMenu();
    EXPECT_TRUE(menu->mapScrollView->isVisible());
    EXPECT_EQ(menu->builtPages, 7);
    EXPECT_EQ(user()->openLevel, 41);
    EXPECT_FLOAT_EQ(menu->scrollTarget, mainMenuLayer::scrollTargetFor(40));
    EXPECT_NEAR(shownPercent(), mainMenuLayer::scrollPercentFor(menu->scrollTarget, 7), 1e-3);

    auto* button41 = widget<eng::ui::Button>("btn_GK40");
    ASSERT_NE(menu->headMarker, nullptr);
    // Marker and button share a parent, so their positions can be compared directly.
    EXPECT_EQ(menu->headMarker->getParent(), button41->getParent());
    EXPECT_EQ(menu->headMarker->getLocalZOrder(), 5);
    const eng::Vec2 rest = button41->getPosition() + eng::Vec2(-57, 37);
    EXPECT_NEAR(menu->headMarker->getPositionX(), rest.x, 1e-3);
    for (int frame = 0; frame < 60; ++frame) {
        step();
        EXPECT_GE(menu->headMarker->getPositionY(), rest.y - 1e-3f);
        EXPECT_LE(menu->headMarker->getPositionY(), rest.y + 10 + 1e-3f) << "it bobs by 10";
    }
    // One effect for each of the two open levels.
    EXPECT_EQ(skeletonsNamed(menu->mapScrollView, "bowen.json").size(), 2u);
    size_t markers = 0;
    // Levels 40 and 41 have their buttons under the same parent, so searching this one node finds
    // both head markers.
    for (eng::Node* node : {static_cast<eng::Node*>(widget("btn_GK39")->getParent())}) {
        for (eng::Node* child : node->getChildren()) markers += dynamic_cast<HeadPortraitNode*>(child) ? 1 : 0;
    }
    EXPECT_EQ(markers, 2u);
}

TEST_F(LevelMapTest, NoOpenLevelShowsTheBottomAndKeepsOpenLevel) {
    // State 1 is locked, so none of the twenty levels can become the open one and the stored 7 has
    // to survive.
    setLevels(std::vector<int>(20, 1));
    user()->openLevel = 7;
    buildMenu();
    EXPECT_FLOAT_EQ(menu->scrollTarget, 0);
    EXPECT_NEAR(shownPercent(), 100, 1e-3);
    EXPECT_EQ(menu->headMarker, nullptr);
    EXPECT_EQ(user()->openLevel, 7);
}

TEST_F(LevelMapTest, EveryLevelClearedMakesTheHighestReachedLevelTheOpenOne) {
    std::vector<int> states(14, 3);
    // Neither state 3 nor state 4 counts as open, so the highest reached level, 14, is taken and
    // no marker is made.
    states[5] = 4;
    setLevels(states);
    user()->openLevel = 0;
    buildMenu();
    EXPECT_EQ(user()->openLevel, 14);
    EXPECT_EQ(menu->headMarker, nullptr);
}

TEST_F(LevelMapTest, ButtonNumberAndStarsFollowStateAndStars) {
    // One row per level: row i becomes level i + 1 with this state and star count, followed by the
    // look expected of it.
    struct Look {
        int state;
        int stars;
        const char* picture;
        bool number;
        // Shown: lit 0, 1, 2 then dark 0, 1, 2.
        std::array<bool, 6> shown;
    };
    // Lit stars do not simply fill from the left: one star lights only the middle image, two light
    // 0 and 1. Each unlit place shows its dark image instead, except for states 1 and 2, which
    // show no stars even with a count of 3.
    const Look looks[] = {
        {1, 0, "pic_img1.png", false, {false, false, false, false, false, false}},
        {2, 3, "pic_img2.png", true, {false, false, false, false, false, false}},
        {3, 0, "pic_img3.png", true, {false, false, false, true, true, true}},
        {3, 1, "pic_img3.png", true, {false, true, false, true, false, true}},
        {3, 2, "pic_img3.png", true, {true, true, false, false, false, true}},
        {3, 3, "pic_img3.png", true, {true, true, true, false, false, false}},
        {4, 3, "pic_img4.png", true, {true, true, true, false, false, false}},
        // Outside 1-4: the file's own picture; the number shows, stars as for a cleared level.
        {7, 2, "pic_img1.png", true, {true, true, false, false, false, true}},
    };
    std::vector<int> states;
    for (const Look& look : looks) states.push_back(look.state);
    setLevels(states);
    // setLevels takes only states, so the stars are added afterwards, but still before the build
    // that reads them.
    for (size_t i = 0; i < std::size(looks); ++i) user()->cpStateList[i].starNum = looks[i].stars;
    buildMenu();
    for (size_t i = 0; i < std::size(looks); ++i) {
        const Look& look = looks[i];
        SCOPED_TRACE("state " + std::to_string(look.state) + ", stars " + std::to_string(look.stars));
        const std::string n = std::to_string(i);
        auto* button = widget<eng::ui::Button>("btn_GK" + n);
        EXPECT_EQ(button->getNormalPicture(), look.picture);
        // A state outside 1-4 leaves the pressed picture empty, while the normal picture stays as
        // in the file.
        EXPECT_EQ(button->getPressedPicture(), look.state <= 4 ? look.picture : "");
        EXPECT_EQ(button->getTag(), static_cast<int>(i) + 1);
        auto* number = widget<eng::ui::Text>("Text_" + n);
        EXPECT_EQ(number->isVisible(), look.number);
        if (look.number) {
            EXPECT_EQ(number->getString(), std::to_string(i + 1));
        }
        const char* stars[] = {"Image_XX0_", "Image_XX1_", "Image_XX2_", "Image_AX0_", "Image_AX1_", "Image_AX2_"};
        for (size_t s = 0; s < 6; ++s) {
            EXPECT_EQ(widget(stars[s] + n)->isVisible(), look.shown[s]) << stars[s];
            EXPECT_EQ(widget(stars[s] + n)->getLocalZOrder(), 5);
        }
    }
}

TEST_F(LevelMapTest, LevelsPastAShortListKeepTheFileLook) {
    // Three records cover the indexes 0 to 2, so btn_GK3 is the first button without one.
    setLevels({3, 3, 2});
    buildMenu();
    auto* button = widget<eng::ui::Button>("btn_GK3");
    EXPECT_EQ(button->getTag(), -1);
    EXPECT_EQ(button->getNormalPicture(), "pic_img1.png");
    EXPECT_TRUE(widget("Text_3")->isVisible());
    EXPECT_TRUE(widget("Image_XX0_3")->isVisible());
    button->performClick();
    // A bound button plays the click even when its level is locked, so silence shows that no
    // handler is attached.
    EXPECT_TRUE(playedEffects().empty()) << "not bound";
}

TEST_F(LevelMapTest, ATapReadsTheRecordAtTapTime) {
    setLevelsOpenAt(20, {20});
    buildMenu();
    // A login reply that arrived meanwhile brought a shorter list.
    user()->cpStateList.resize(5);
    user()->cpStateList[3].state = 1;
    // Clears made first, so the returned list holds only the screens opened by this tap. The extra
    // frame lets the new screen arrive on the scene before it is looked up.
    auto tap = [&](int level) {
        made.clear();
        widget<eng::ui::Button>("btn_GK" + std::to_string(level - 1))->performClick();
        step();
        return made;
    };
    EXPECT_TRUE(tap(20).empty()) << "no record: locked";
    EXPECT_TRUE(tap(4).empty()) << "locked";
    EXPECT_EQ(user()->curLevel, 1);
    // This request was sent before any successful tap, so the list must still hold it alone after
    // the two refused ones.
    EXPECT_EQ(sentPaths(), std::vector<std::string>{"api/dungeon/update"}) << "no ranking asked";
    EXPECT_EQ(tap(3), std::vector<std::string>{"StartBattleLayer"});
    EXPECT_EQ(user()->curLevel, 3);
    EXPECT_EQ(sentPaths().back(), "api/dungeon/score_rank_info");
    ASSERT_EQ(onScene("StartBattleLayer").size(), 1u);
    EXPECT_EQ(onScene("StartBattleLayer")[0]->getLocalZOrder(), 5);
    EXPECT_EQ(playedEffects().size(), 3u) << "every tap plays the click";
}

TEST_F(LevelMapTest, OneStoryPerBuildAndPageZeroSavesTheFlagAtOnce) {
    struct Case {
        std::vector<int> open;
        bool savedAtOnce;
    };
    // The first pair lies on page 0 and the second on a later page. Only page 0 is expected to
    // write the flag to the store during the build.
    for (const Case& c : {Case{{5, 6}, true}, Case{{30, 31}, false}}) {
        SCOPED_TRACE("open " + std::to_string(c.open[0]));
        setLevelsOpenAt(40, c.open);
        // False marks a story as not yet shown; the build sets it to true for the one level whose
        // story it plays.
        for (int level : c.open) user()->cpStateList[static_cast<size_t>(level - 1)].isfirst = false;
        // Removed so that has reports only what the following build writes, not what setup or the
        // previous case left there.
        store().remove("CheckPointState");
        made.clear();
        buildMenu();
        EXPECT_EQ(made, std::vector<std::string>{"RoleTalkLayer"});
        EXPECT_EQ(menu->talkPlayer->getParent(), menu);
        EXPECT_EQ(menu->talkPlayer->getLocalZOrder(), 1000);
        EXPECT_EQ(user()->talkLevel, c.open[0]);
        EXPECT_TRUE(user()->cpStateList[static_cast<size_t>(c.open[0] - 1)].isfirst);
        EXPECT_FALSE(user()->cpStateList[static_cast<size_t>(c.open[1] - 1)].isfirst) << "kept for a later visit";
        EXPECT_EQ(store().has("CheckPointState"), c.savedAtOnce);
        // Takes the finished menu off the scene before the next case builds another.
        menu->removeFromParent();
    }
}

TEST_F(LevelMapTest, PortraitFollowsTheHeadPicture) {
    setLevelsOpenAt(10, {10});
    user()->headportraitIndex = 1;
    buildMenu();
    auto* portrait = eng::ui::find<eng::ui::ImageView>(menu->headMarker, "Image_YH");
    ASSERT_NE(portrait, nullptr);
    // The index counts from 0 and the picture files from 1, so index 1 shows picture 2.
    EXPECT_EQ(portrait->getPicture(), "pic_jindutouxiang2.png");
    user()->headportraitIndex = 2;
    // Changing the index alone does not notify the portrait; the post is what makes it read the
    // index again.
    eng::NotificationCenter::instance().post("popHead");
    EXPECT_EQ(portrait->getPicture(), "pic_jindutouxiang3.png");
}

TEST_F(LevelMapTest, DecorationsSitAtTheirAnchors) {
    // A single open level is enough: decorations must appear even beside buttons that have no
    // record, such as the star of index 94.
    setLevels({2});
    buildMenu();
    auto fountains = skeletonsNamed(menu->mapScrollView, "penquan.json");
    ASSERT_EQ(fountains.size(), 1u);
    EXPECT_EQ(fountains[0]->getParent(), menu->mapScrollView->getInnerContainer());
    EXPECT_FLOAT_EQ(fountains[0]->getPositionY(), 4098);
    EXPECT_EQ(fountains[0]->getLocalZOrder(), 5);
    auto steam = skeletonsNamed(menu->mapScrollView, "penqi.json");
    ASSERT_EQ(steam.size(), 2u);
    auto lamps = skeletonsNamed(menu->mapScrollView, "ludeng.json");
    ASSERT_EQ(lamps.size(), 2u);
    EXPECT_FLOAT_EQ(lamps[0]->getScale(), 1.5f);
    const eng::Vec2 star = widget("Image_XX1_94")->getPosition();
    // Either lamp may be the one at this star, since the search does not return them in child
    // order.
    EXPECT_TRUE(lamps[0]->getPosition() == star + eng::Vec2(118, 212) ||
                lamps[1]->getPosition() == star + eng::Vec2(118, 212));
    EXPECT_EQ(skeletonsNamed(menu->mapScrollView, "xiaohe5.json")[0]->getPosition(), eng::Vec2(60, 1151));
    EXPECT_EQ(menu->decorations.size(), 22u);
    // A decoration whose anchor widget is not found is logged with this text.
    EXPECT_FALSE(logged("has no anchor"));
}

TEST_F(LevelMapTest, LeavesFallAndGoSoTheyDoNotPileUp) {
    setLevels({2});
    buildMenu();
    size_t most = 0;
    for (int second = 0; second < 60; ++second) {
        stepSeconds(1);
        // Both leaf kinds are counted together, once a second, because the limit applies to their
        // sum.
        const size_t now = skeletonsNamed(menu->mapScrollView, "shuyepiaodong.json").size() +
                           skeletonsNamed(menu->mapScrollView, "fengyepiaodong.json").size();
        most = std::max(most, now);
    }
    // Two leaves every 0.5 s, each gone 0.05 s after its 3-3.5 s fall.
    EXPECT_GT(most, 0u);
    // A leaf lasts at most 3.55 s, which spans at most 8 spawns at 0.5 s intervals, and each spawn
    // adds two: 16 leaves.
    EXPECT_LE(most, 2u * 8u);
    for (eng::SkeletonAnimation* leaf : skeletonsNamed(menu->mapScrollView, "shuyepiaodong.json")) {
        // The node itself stays where it was placed, so its position can be checked at any moment
        // of the fall.
        EXPECT_FLOAT_EQ(leaf->getPositionX(), director().getVisibleSize().width - 150);
        const float y = leaf->getPositionY();
        // The allowed heights are 200, 600, 1000, 1400 and 1800. These whole numbers are exact in
        // a float, so comparing the remainder with 0 is reliable.
        EXPECT_TRUE(y >= 200 && y <= 1800 && std::fmod(y - 200, 400) == 0) << y;
        EXPECT_EQ(leaf->getLocalZOrder(), 10);
    }
}

}  // namespace
