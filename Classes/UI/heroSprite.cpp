/*
 * Builds a hero figure: init loads the skeleton for number n, then adds the shadow as a child at
 * the figure's own origin.
 */
#include "UI/heroSprite.h"

#include "engine/core/Sprite.h"

heroSprite* heroSprite::create(int n) { return eng::create<heroSprite>(n); }

bool heroSprite::init(int n) {
    if (!eng::Node::init()) return false;
    heroType = n;
    buildSkeleton("use_" + std::to_string(n), 0, eng::kInvalidTag);
    addShadow();
    return true;
}

void heroSprite::addShadow() {
    eng::Sprite* shadow = eng::Sprite::create(kShadowPicture);
    shadow->setPosition(0, 0);
    addChild(shadow);
}
