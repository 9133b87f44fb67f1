#pragma once
// A fading trail behind a moving node. Nothing is drawn; each frame the streak records
// its position as a trail point (when it moved at least the minimum segment since the
// last one) and drops the points older than the fade time.

#include <string>
#include <vector>

#include "engine/core/Node.h"

namespace eng {

class MotionStreak : public Node {
public:
    static MotionStreak* create(float fadeSeconds, float minSegment, float strokeWidth, const Color3B& color,
                                const std::string& pictureName);
    using Node::init;
    bool init(float fadeSeconds, float minSegment, float strokeWidth, const Color3B& color,
              const std::string& pictureName);

    size_t getPointCount() const { return points_.size(); }
    float getFadeTime() const { return fadeSeconds_; }
    float getMinSegment() const { return minSegment_; }
    float getStrokeWidth() const { return strokeWidth_; }
    const std::string& getPicture() const { return picture_; }

    void onEnter() override;
    void update(float dt) override;
    const char* kindName() const override { return "MotionStreak"; }

private:
    struct Point {
        Vec2 position;
        int64_t age;  // frames
    };

    std::vector<Point> points_;  // oldest first
    float fadeSeconds_ = 0;
    int64_t fadeFrames_ = 0;
    float minSegment_ = 0;
    float strokeWidth_ = 0;
    std::string picture_;
};

}  // namespace eng
