/*
 * Passes animation calls through to one skeleton child, which exists only once buildSkeleton has
 * loaded its files; until then each call returns without effect, and setAnimaiton returns null.
 */
#include "UI/BattleFigure.h"

#include "engine/core/Log.h"
#include "engine/media/SkeletonAnimation.h"

void BattleFigure::buildSkeleton(const std::string& base, int z, int tag) {
    skeleton = eng::SkeletonAnimation::create(base + ".json", base + ".atlas", 1.0f);
    if (!skeleton) {
        eng::log("%s: no skeleton \"%s\"; the figure stands without animation", kindName(), base.c_str());
        return;
    }
    skeleton->setPosition(0, 0);
    skeleton->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    addChild(skeleton, z, tag);
}

eng::TrackEntry* BattleFigure::setAnimaiton(const std::string& name, bool loop) {
    if (!skeleton) return nullptr;
    // setAnimation alone moves just what the new animation keys; going to the setup pose first
    // clears whatever the last one left moved.
    skeleton->setToSetupPose();
    return skeleton->setAnimation(0, name, loop);
}

void BattleFigure::addAnimaiton(const std::string& name, bool loop) {
    if (skeleton) skeleton->addAnimation(0, name, loop, 0);
}

void BattleFigure::setMix(const std::string& from, const std::string& to, float seconds) {
    if (skeleton) skeleton->setMix(from, to, seconds);
}

void BattleFigure::setScale(float s) {
    if (skeleton) skeleton->setScale(s);
}

void BattleFigure::setScaleX(float s) {
    if (skeleton) skeleton->setScaleX(s);
}
