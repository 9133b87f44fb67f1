/*
 * Plays the board's skeleton effects and times the flights of board elements. One function plays
 * an effect once and has it removed after its end, one adds a looping look that stays on its
 * owner, and one builds, but does not run, the action sequence of a flight. Removal and flights go
 * through actions, so they depend on the node that runs them.
 */
#include "GameCore/BoardEffects.h"

#include <vector>

#include "Data/CREATE_EFFECT_SPINE.h"
#include "GameCore/FlyEffectManager.h"
#include "GameCore/MagicSSData.h"
#include "engine/actions/Call.h"
#include "engine/actions/Delay.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Sequence.h"
#include "engine/media/SkeletonAnimation.h"

namespace {

constexpr const char* kAnimation = "animation";
constexpr float kLingerSeconds = 0.05f;
const eng::Vec2 kCentreAnchor{0.5f, 0.5f};

}  // namespace

// Null means that nothing was left on the layer. Otherwise the effect removes itself after
// playing, so a caller should not keep the pointer beyond that.
eng::SkeletonAnimation* playBoardEffect(const std::string& name, eng::Node* layer, bool additive,
                                        eng::Vec2 position, eng::Node* remover) {
    eng::SkeletonAnimation* effect = CREATE_EFFECT_SPINE(name, layer, additive, kCentreAnchor);
    if (!effect) return nullptr;
    effect->setPosition(position);
    // Without its animation it would never end, so it would never go.
    if (!effect->setAnimation(0, kAnimation, false)) {
        effect->removeFromParent();
        return nullptr;
    }
    effect->setEndListener([effect, remover](eng::TrackEntry*) {
        if (!remover) {
            effect->runAction(eng::Sequence::create({eng::Delay::create(kLingerSeconds), eng::RemoveSelf::create()}));
            return;
        }
        // The wait holds the effect; the listener holds nothing, or the effect would keep
        // itself alive. The remover outlives the effect: it is an ancestor.
        const eng::RefPtr<eng::SkeletonAnimation> held(effect);
        remover->runAction(eng::Sequence::create({eng::Delay::create(kLingerSeconds), eng::Call::create([held] {
                                                      // Something else may have taken the effect off its
                                                      // layer during the wait; held keeps the object valid
                                                      // for this test.
                                                      if (held->getParent()) held->removeFromParent(true);
                                                  })}));
    });
    return effect;
}

// No end listener is set, so the look stays until it or its owner is removed.
eng::SkeletonAnimation* addLoopingLook(const std::string& name, eng::Node* owner, float scale) {
    eng::SkeletonAnimation* look = CREATE_EFFECT_SPINE(name, owner, false, kCentreAnchor);
    if (!look) return nullptr;
    look->setScale(scale);
    look->setAnimation(0, kAnimation, true);
    return look;
}

eng::Action* flightSequence(eng::Node* element, float n, eng::Vec2 from, bool red, bool straight, float extraDelay,
                            eng::Action* then) {
    // Works out as extraDelay + 0.4 * n: n = 2 with an extra 0.1 waits 0.9 seconds, so elements
    // numbered in turn set off 0.4 seconds apart.
    const double wait = static_cast<double>(extraDelay) + (static_cast<double>(n) + 1) * 0.4 - 0.4;
    // Runs after the wait, so the flight heads for where the element is at that time. The element
    // is captured as a plain pointer and must still exist then.
    auto setOff = [element, from, red, straight] {
        FlyEffectManager::getInstance()->createFlyEffect(MagicSSData::getInstance()->getEffectLayer(), from,
                                                         element->getPosition(), red, straight, kFlightSeconds);
    };
    // The second delay lasts as long as the flight, so then starts when the flight is over.
    std::vector<eng::Action*> steps{eng::Delay::create(static_cast<float>(wait)), eng::Call::create(setOff),
                                    eng::Delay::create(kFlightSeconds)};
    if (then) steps.push_back(then);
    return eng::Sequence::create(steps);
}
