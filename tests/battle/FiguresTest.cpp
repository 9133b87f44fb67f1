/*
 * Checks the battle figures by calling them directly: how a boss counts and shows hit points and
 * anger, how a figure's scale is passed on to its skeleton, and which animations the skeletons
 * hold. The hit-point and anger tests share one helper that sets the boss's numbers and puts it on
 * the scene. The hit-point test also plays a level first, because it reads the boss's remaining
 * share back from the current level's config.
 */
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "UI/enemySprite.h"
#include "UI/heroSprite.h"
#include "engine/core/Sprite.h"
#include "engine/media/SkeletonAnimation.h"

namespace {

using battletest::BattleFixture;

class FiguresTest : public BattleFixture {
protected:
    // A full-health boss whose anger maximum of 3 is set before AddLoadingAnger runs, so three
    // AddAngerNum(true) calls fill the bar.
    enemySprite* boss(int hp) {
        enemySprite* figure = enemySprite::create("use_5");
        figure->hitPoints = figure->maxHp = hp;
        figure->angerMax = 3;
        figure->AddLoadingAnger();
        scene()->addChild(figure);
        return figure;
    }
};

TEST_F(FiguresTest, ABlowPastTheHitPointsLeavesZero) {
    playLevel(3);
    enemySprite* figure = boss(1000);
    // 1000 - 400 leaves 600: the bar holds this as a percentage, 60, and the level config as a
    // ratio, 0.6.
    figure->reduceHealth(400);
    EXPECT_EQ(figure->hitPoints, 600);
    EXPECT_FLOAT_EQ(figure->hpPercent(), 60);
    EXPECT_FLOAT_EQ(user()->curLevelConfig->enemyHpRatio, 0.6f);
    // Fills the anger so that the glow is lit before the last blow; otherwise finding it hidden
    // afterwards would prove nothing.
    figure->AddAngerNum(true);
    figure->AddAngerNum(true);
    figure->AddAngerNum(true);
    ASSERT_TRUE(figure->angerGlow->isVisible());
    // 5000 against the 600 left stops at 0 instead of going to -4400.
    figure->reduceHealth(5000);
    EXPECT_EQ(figure->hitPoints, 0);
    EXPECT_FALSE(figure->isLive());
    EXPECT_FLOAT_EQ(user()->curLevelConfig->enemyHpRatio, 0);
    EXPECT_FALSE(figure->hpBar->isVisible());
    EXPECT_FALSE(figure->angerBar->isVisible());
    EXPECT_FALSE(figure->angerGlow->isVisible());
    // Counted and shown apart: the count first, the bar when the blow lands.
    enemySprite* other = boss(100);
    other->takeDamage(50);
    EXPECT_EQ(other->hitPoints, 50);
    EXPECT_FLOAT_EQ(other->hpPercent(), 100);
    other->showHealth();
    EXPECT_FLOAT_EQ(other->hpPercent(), 50);
}

TEST_F(FiguresTest, AngerHoldsAtItsMaximum) {
    enemySprite* figure = boss(100);
    // The fourth and fifth gains leave the count at 3.
    for (int i = 0; i < 5; ++i) figure->AddAngerNum(true);
    EXPECT_EQ(figure->angerNum, 3);
    EXPECT_FLOAT_EQ(figure->angerPercent(), 100);
    EXPECT_TRUE(figure->angerGlow->isVisible());
    // Passing false empties the whole count, 3 to 0, rather than taking one off.
    figure->AddAngerNum(false);
    EXPECT_EQ(figure->angerNum, 0);
    EXPECT_FALSE(figure->angerGlow->isVisible());
    figure->AddAngerNum(true);
    EXPECT_NEAR(figure->angerPercent(), 100.0 / 3, 1e-4);
}

TEST_F(FiguresTest, ScaleReachesTheSkeletonOnly) {
    heroSprite* hero = heroSprite::create(2);
    ASSERT_NE(hero->getSkeletonChild(), nullptr);
    hero->setScale(1.5f);
    // Comes after setScale so that only x is mirrored and y keeps 1.5. The figure's own scale must
    // stay 1, or the shadow would be stretched and flipped with it.
    hero->setScaleX(-1.5f);
    EXPECT_FLOAT_EQ(hero->getScale(), 1);
    EXPECT_FLOAT_EQ(hero->getSkeletonChild()->getScaleX(), -1.5f);
    EXPECT_FLOAT_EQ(hero->getSkeletonChild()->getScaleY(), 1.5f);
    eng::Sprite* shadow = nullptr;
    for (eng::Node* child : hero->getChildren()) {
        if (auto* sprite = dynamic_cast<eng::Sprite*>(child)) shadow = sprite;
    }
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->getPicture(), heroSprite::kShadowPicture);
    EXPECT_FLOAT_EQ(shadow->getScale(), 1);
    // The big boss is drawn smaller.
    EXPECT_FLOAT_EQ(enemySprite::create("use_4")->getSkeletonChild()->getScale(), 0.8f);
    EXPECT_FLOAT_EQ(enemySprite::create(5)->getSkeletonChild()->getScale(), 1);
}

TEST_F(FiguresTest, TheSkeletonsCarryTheBattlesAnimations) {
    for (int n = 1; n <= 7; ++n) {
        eng::SkeletonAnimation* skeleton = enemySprite::create(n)->getSkeletonChild();
        ASSERT_NE(skeleton, nullptr) << n;
        // Actions 1, 2 and 9 are common to all seven; bosses 1 to 3 add 3, 4 and 5, the others 6,
        // 7 and 8.
        const std::vector<const char*> names =
            n <= 3 ? std::vector<const char*>{"action_1", "action_2", "action_3", "action_4", "action_5", "action_9"}
                   : std::vector<const char*>{"action_1", "action_2", "action_6", "action_7", "action_8", "action_9"};
        for (const char* name : names) EXPECT_TRUE(skeleton->hasAnimation(name)) << "use_" << n << " " << name;
    }
    // The hero's attack tells the boss when to show the hit.
    heroSprite* hero = heroSprite::create(1);
    scene()->addChild(hero);
    std::vector<std::string> events;
    hero->getSkeletonChild()->setEventListener(
        [&](eng::TrackEntry*, const std::string& event) { events.push_back(event); });
    hero->setAnimaiton("action_4", false);
    // The comparison below wants exactly one event, so a second "losthp" or another event within
    // this second fails it.
    stepSeconds(1.0);
    EXPECT_EQ(events, (std::vector<std::string>{"losthp"}));
}

}  // namespace
