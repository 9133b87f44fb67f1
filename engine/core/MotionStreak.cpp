/*
 * Keeps a list of recent positions, updated once per frame after the node enters the scene. Ages
 * are counted in frames, so the fade time is converted once at init.
 */
#include "engine/core/MotionStreak.h"

#include <algorithm>

#include "engine/core/Director.h"

namespace eng {

MotionStreak* MotionStreak::create(float fadeSeconds, float minSegment, float strokeWidth, const Color3B& color,
                                   const std::string& pictureName) {
    return eng::create<MotionStreak>(fadeSeconds, minSegment, strokeWidth, color, pictureName);
}

bool MotionStreak::init(float fadeSeconds, float minSegment, float strokeWidth, const Color3B& color,
                        const std::string& pictureName) {
    fadeSeconds_ = fadeSeconds;
    fadeFrames_ = Director::framesFor(fadeSeconds);
    minSegment_ = minSegment;
    strokeWidth_ = strokeWidth;
    picture_ = pictureName;
    setColor(color);
    return true;
}

void MotionStreak::onEnter() {
    Node::onEnter();
    // Scheduled on each entry, since a removal with cleanup drops the callback.
    scheduleUpdate();
}

void MotionStreak::update(float) {
    for (Point& p : points_) ++p.age;
    // A point lasts through age fadeFrames_: with 3, it goes on the fourth update after it was
    // recorded.
    points_.erase(std::remove_if(points_.begin(), points_.end(), [&](const Point& p) { return p.age > fadeFrames_; }),
                  points_.end());
    const Vec2& here = getPosition();
    // An empty trail takes a point even when the node stands still. Positions are in the parent's
    // space, so moving the parent adds none.
    if (points_.empty() || points_.back().position.distance(here) >= minSegment_) points_.push_back({here, 0});
}

}  // namespace eng
