/*
 * Loads a skeleton by name, centres it on the given parent and returns it, or returns null before
 * the parent has been touched.
 */
#include "Data/CREATE_EFFECT_SPINE.h"

#include "engine/core/Log.h"
#include "engine/media/SkeletonAnimation.h"

eng::SkeletonAnimation* CREATE_EFFECT_SPINE(const std::string& name, eng::Node* parent, bool additive,
                                            const eng::Vec2& anchor) {
    if (!parent) {
        eng::log("CREATE_EFFECT_SPINE: no parent for %s", name.c_str());
        return nullptr;
    }
    eng::SkeletonAnimation* effect = eng::SkeletonAnimation::create(name + ".json", name + ".atlas", 1.0f);
    if (!effect) return nullptr;
    effect->setAnchorPoint(anchor);
    const eng::Size size = parent->getContentSize();
    // The position is in the parent's own coordinates: a parent of 200 by 100 puts the effect at
    // (100, 50).
    effect->setPosition(size.width / 2, size.height / 2);
    parent->addChild(effect);
    if (additive) effect->setBlendFunc(eng::BlendFunc::additive());
    return effect;
}
