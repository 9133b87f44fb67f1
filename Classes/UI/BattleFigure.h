#pragma once
// A character on screen: a node wrapping one skeletal animation, with named animations,
// cross-fades and a scale that applies to the skeleton only (shadow and bars keep theirs).
// A figure whose skeleton files are missing still stands, without animation, so the
// battle keeps its rules (hit points, goals) when an asset is absent. Main thread only.

#include <string>

#include "engine/core/Node.h"

namespace eng {
class SkeletonAnimation;
class TrackEntry;
}  // namespace eng

class BattleFigure : public eng::Node {
public:
    // Set-up pose, then `name` on track 0, looping or once. The entry, or null without
    // skeleton or animation.
    eng::TrackEntry* setAnimaiton(const std::string& name, bool loop);
    // Queued on track 0 after the current animation, no extra delay.
    void addAnimaiton(const std::string& name, bool loop);
    void setMix(const std::string& from, const std::string& to, float seconds);

    using eng::Node::setScale;
    void setScale(float s) override;
    void setScaleX(float s) override;

    // Null for a figure without skeleton.
    eng::SkeletonAnimation* getSkeletonChild() const { return skeleton; }

protected:
    // Builds "<base>.json"/"<base>.atlas" at scale 1, centred at (0, 0); logs and leaves
    // the figure without skeleton when the files are missing or refused.
    void buildSkeleton(const std::string& base, int z, int tag);

    eng::SkeletonAnimation* skeleton = nullptr;
};
