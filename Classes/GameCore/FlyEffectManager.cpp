/*
 * Flies light dots and pictures across a layer and cleans up after them. Each create method builds
 * a sprite whose action ends in arrive, and lists it in flyingSprites. While the manager hangs on
 * a layer, updateLogic drags the tails behind their dots, scatters sparkles and drops flights
 * whose sprite left the scene. All flights share one parentLayer, the parent given last, which is
 * released when the list runs empty.
 */
#include "GameCore/FlyEffectManager.h"

#include <algorithm>

#include "GameCore/boardPictureTable.h"
#include "engine/actions/BezierBy.h"
#include "engine/actions/Call.h"
#include "engine/core/Log.h"
#include "engine/actions/MoveTo.h"
#include "engine/media/ParticleSystem.h"
#include "engine/core/Random.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"

namespace {

constexpr const char* kUpdateKey = "updateLogic";
constexpr const char* kSparkles = "blade_sparkle.plist";
constexpr float kSparkleSeconds = 0.5f;
constexpr float kTailFadeSeconds = 0.2f;
constexpr float kTailMinSegment = 0.02f;
constexpr float kTailStroke = 30;
constexpr float kPictureEndScale = 0.5f;

}  // namespace

FlyEffectManager* FlyEffectManager::getInstance() {
    static FlyEffectManager* instance = new FlyEffectManager();
    return instance;
}

void FlyEffectManager::initUpdate(eng::Node* layer) {
    if (!layer) {
        eng::log("FlyEffectManager: no layer to attach to");
        return;
    }
    // Must come before addChild, since it takes the manager off its present parent; it also
    // forgets the flights of the previous layer. A null layer returns earlier and leaves the
    // present attachment as it is.
    detach();
    layer->addChild(this);
    schedule([this](float dt) { updateLogic(dt); }, 0, kUpdateKey);
}

void FlyEffectManager::detach() {
    if (getParent()) removeFromParent(true);
    unschedule(kUpdateKey);
    // Only the bookkeeping goes: the sprites stay where they are, and their own actions still
    // bring them to arrive.
    flyingSprites.clear();
    parentLayer.reset();
}

void FlyEffectManager::createFlyEffect(eng::Node* parent, eng::Vec2 from, eng::Vec2 to, bool red, bool straight,
                                       float duration) {
    if (!parent) {
        eng::log("FlyEffectManager: no parent for a light dot");
        return;
    }
    const char* dotPicture = red ? "hongguangdian.png" : "languangdian.png";
    const char* streakPicture = red ? "strek_1.png" : "strek_0.png";
    parentLayer = parent;
    // Drawn for straight flights too, so a dot uses two random numbers whichever path it takes.
    const float bendX = eng::randomFloat(std::min(from.x, to.x), std::max(from.x, to.x));
    const float bendY = eng::randomFloat(std::min(from.y, to.y), std::max(from.y, to.y));

    eng::Sprite* dot = eng::Sprite::create(dotPicture);
    dot->setPosition(from);
    eng::MotionStreak* tail =
        eng::MotionStreak::create(kTailFadeSeconds, kTailMinSegment, kTailStroke, eng::Color3B::white(), streakPicture);
    tail->setPosition(from);
    eng::Action* motion = nullptr;
    if (straight) {
        motion = eng::MoveTo::create(duration, to);
    } else {
        // The curve is given relative to the start. From (100, 200) to (300, 600) with a bend at
        // (150, 500), both control points are (50, 300) and the end is (200, 400).
        const eng::Vec2 bend = eng::Vec2(bendX, bendY) - from;
        motion = eng::BezierBy::create(duration, {bend, bend, to - from});
    }
    // The arrival holds the tail, so the tail goes with its dot even after a detach.
    const eng::RefPtr<eng::MotionStreak> ownTail(tail);
    auto arrival = [this, dot, ownTail] { arrive(dot, ownTail.get()); };
    dot->runAction(eng::Sequence::create({motion, eng::Call::create(arrival)}));
    parent->addChild(tail);
    parent->addChild(dot);
    flyingSprites.push_back({dot, tail});
}

void FlyEffectManager::createImgFlyEffect(eng::Node* parent, int code, eng::Vec2 from, eng::Vec2 to, float duration,
                                          int zOrder, const std::string& fileName) {
    const std::string picture = flyingPictureName(code, fileName);
    if (picture.empty()) {
        eng::log("NO This Image");
        return;
    }
    if (!parent) {
        eng::log("FlyEffectManager: no parent for the flying picture %s", picture.c_str());
        return;
    }
    parentLayer = parent;
    // Built from absolute positions, so the curve swings wider the further right the flight lies:
    // from x = 100 to x = 500 the control point is pushed 200 units past the target.
    const float bendX = (from.x + to.x) / 3;

    eng::Sprite* sprite = eng::Sprite::create(picture);
    sprite->setPosition(from);
    // Runs beside the curve with the same duration, so the picture reaches half size just as it
    // arrives.
    sprite->runAction(eng::ScaleTo::create(duration, kPictureEndScale));
    const eng::Vec2 offset = to - from;
    const eng::Vec2 control = offset + eng::Vec2(bendX, 0);
    auto arrival = [this, sprite] { arrive(sprite, nullptr); };
    eng::Action* curve = eng::BezierBy::create(duration, {control, control, offset});
    sprite->runAction(eng::Sequence::create({curve, eng::Call::create(arrival)}));
    sprite->setLocalZOrder(zOrder);
    parent->addChild(sprite);
    flyingSprites.push_back({sprite, nullptr});
}

void FlyEffectManager::arrive(eng::Sprite* sprite, eng::MotionStreak* tail) {
    // The entry is gone already when the manager was detached meanwhile.
    const eng::RefPtr<eng::Sprite> keep(sprite);
    // Erasing the entry drops the list's hold on the sprite, and leaving the parent drops another;
    // keep holds it until the method is done.
    std::erase_if(flyingSprites, [sprite](const Flight& f) { return f.sprite == sprite; });
    if (tail) tail->removeFromParent(true);
    sprite->removeFromParent(true);
    if (flyingSprites.empty()) parentLayer.reset();
}

void FlyEffectManager::updateLogic(float) {
    // A flight whose node left the scene before it arrived will never arrive: forget it,
    // and take its tail with it.
    std::vector<eng::RefPtr<eng::MotionStreak>> lostTails;
    // The tails are only collected here and removed after the erase, so no node leaves the scene
    // while the list is being rearranged; lostTails keeps them alive in between.
    std::erase_if(flyingSprites, [&lostTails](const Flight& flight) {
        if (flight.sprite->isRunning()) return false;
        if (flight.tail) lostTails.push_back(flight.tail);
        return true;
    });
    for (const auto& tail : lostTails) tail->removeFromParent(true);
    if (flyingSprites.empty()) {
        parentLayer.reset();
        return;
    }
    const bool sparkles = parentLayer && parentLayer->isRunning();
    // Only other nodes change below, so the list stays as it is during the walk.
    for (const Flight& flight : flyingSprites) {
        const eng::Vec2 here = flight.sprite->getPosition();
        if (flight.tail) flight.tail->setPosition(here);
        if (!sparkles) continue;
        // One burst per flight and call, left behind at the current spot to form a trail; without
        // the automatic removal they would pile up on the layer.
        eng::ParticleSystem* burst = eng::ParticleSystem::create(kSparkles);
        if (!burst) continue;
        burst->setPosition(here);
        burst->setDuration(kSparkleSeconds);
        burst->setAutoRemoveOnFinish(true);
        parentLayer->addChild(burst, kSparkleZOrder);
    }
}

// Plain pointers without ownership: use them at once, as an arrival or a detach can release the
// sprites.
std::vector<eng::Sprite*> FlyEffectManager::getFlyingSprites() const {
    std::vector<eng::Sprite*> out;
    for (const Flight& flight : flyingSprites) out.push_back(flight.sprite.get());
    return out;
}

// Picture flights have no tail and are skipped, so positions here do not match those in
// getFlyingSprites.
std::vector<eng::MotionStreak*> FlyEffectManager::getTails() const {
    std::vector<eng::MotionStreak*> out;
    for (const Flight& flight : flyingSprites) {
        if (flight.tail) out.push_back(flight.tail.get());
    }
    return out;
}
