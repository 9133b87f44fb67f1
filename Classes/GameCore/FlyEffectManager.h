#pragma once
// Short flights on the board and its popups: a light dot with a streak tail (colour-bomb
// rays, obstacle and bonus-time effects) and a flying picture (a collected element flying
// to its goal icon, reward pictures). While attached to a layer it sprinkles a sparkle
// burst along every flight each frame.
//
// The flight lists hold counted references, so a flight whose node goes before it
// arrives (its scene replaced, its popup closed) never leaves a dangling entry: the
// per-frame step drops entries whose node has left the scene, and detach() forgets them
// all. Main thread only.

#include <string>
#include <vector>

#include "engine/core/MotionStreak.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/Sprite.h"

class FlyEffectManager : public eng::Node {
public:
    static FlyEffectManager* getInstance();

    // Moves the manager onto `layer` and starts the per-frame step.
    void initUpdate(eng::Node* layer);
    // Leaves the current layer (stopping the per-frame step) and forgets every flight in
    // progress and the sparkle layer; the flights themselves fly on. Called by the battle
    // layer when it goes.
    void detach();

    // A light dot from `from` to `to`, red or blue, on a straight line or a curve bent
    // toward a random point of the rectangle the two points span.
    void createFlyEffect(eng::Node* parent, eng::Vec2 from, eng::Vec2 to, bool red, bool straight,
                         float duration);
    // A picture chosen by `code` (fileName for 203) that shrinks to half its size on a curve
    // from `from` to `to`; a code without a picture logs "NO This Image" and starts nothing.
    void createImgFlyEffect(eng::Node* parent, int code, eng::Vec2 from, eng::Vec2 to, float duration,
                            int zOrder, const std::string& fileName);
    void updateLogic(float dt);

    // Dots and pictures in flight, in the order started; the tails of the dots among them.
    std::vector<eng::Sprite*> getFlyingSprites() const;
    std::vector<eng::MotionStreak*> getTails() const;
    eng::Node* getParentLayer() const { return parentLayer.get(); }

    static constexpr int kSparkleZOrder = 1;

private:
    FlyEffectManager() = default;
    ~FlyEffectManager() override = default;

    struct Flight {
        eng::RefPtr<eng::Sprite> sprite;
        eng::RefPtr<eng::MotionStreak> tail;  // null for a picture
    };

    // The arrival step: the sprite leaves the list, and it and its tail their parents.
    void arrive(eng::Sprite* sprite, eng::MotionStreak* tail);

    std::vector<Flight> flyingSprites;
    eng::RefPtr<eng::Node> parentLayer;
};
