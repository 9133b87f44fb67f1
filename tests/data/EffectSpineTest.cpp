/*
 * Builds skeleton effects from the media fixtures and checks the node that comes back: centred in
 * its parent, with the given anchor and blend, and still in its setup pose until a caller starts
 * an animation. When the skeleton or the parent is missing, the result must be null, the parent
 * must stay empty and the reason must be logged.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Data/CREATE_EFFECT_SPINE.h"
#include "engine/media/SkeletonAnimation.h"
#include "support/GameTest.h"

namespace {

// "figure" is a 120 x 180 skeleton among the media fixtures.
class EffectSpineTest : public testsupport::GameTest {
protected:
    std::string assetRoot() const override { return BULAMO_TEST_FIXTURES; }
    // "figure" is looked up in media below the fixture root.
    std::vector<std::string> searchPaths() const override { return {"media"}; }
};

TEST_F(EffectSpineTest, PlacedAtTheParentsCentreWithTheAnchorGiven) {
    eng::Node* parent = eng::Node::create();
    parent->setContentSize(eng::Size(200, 100));
    scene()->addChild(parent);

    eng::SkeletonAnimation* effect = CREATE_EFFECT_SPINE("figure", parent, false, eng::Vec2(0.5f, 0));
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->getParent(), parent);
    EXPECT_EQ(effect->getLocalZOrder(), 0);
    // Half of the parent's 200 x 100.
    EXPECT_EQ(effect->getPosition(), eng::Vec2(100, 50));
    EXPECT_EQ(effect->getAnchorPoint(), eng::Vec2(0.5f, 0));
    EXPECT_FLOAT_EQ(effect->getSkeletonScale(), 1.0f);
    EXPECT_EQ(effect->getContentSize(), eng::Size(120, 180));
    EXPECT_EQ(effect->getBlendFunc(), eng::BlendFunc::normal());
    EXPECT_EQ(effect->getCurrent(0), nullptr);
    // Frames pass without a track set, and the pose must not move.
    step(5);
    EXPECT_TRUE(effect->isInSetupPose()) << "no animation until the caller sets one";
}

TEST_F(EffectSpineTest, AdditiveBlendOnlyWhenAskedAndOriginForASizelessParent) {
    // It has no content size, so its centre is the origin.
    eng::Node* plain = eng::Node::create();
    eng::SkeletonAnimation* effect = CREATE_EFFECT_SPINE("figure", plain, true, eng::Vec2(0.5f, 0.5f));
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->getPosition(), eng::Vec2(0, 0));
    EXPECT_EQ(effect->getBlendFunc(), eng::BlendFunc::additive());
}

TEST_F(EffectSpineTest, MissingFilesOrParentBuildNothing) {
    eng::Node* parent = eng::Node::create();
    EXPECT_EQ(CREATE_EFFECT_SPINE("nosuch", parent, false, eng::Vec2()), nullptr);
    // A failed load must not leave a half-built child behind.
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_TRUE(logged("nosuch.json"));
    EXPECT_EQ(CREATE_EFFECT_SPINE("figure", nullptr, false, eng::Vec2()), nullptr);
    EXPECT_TRUE(logged("no parent"));
}

}  // namespace
