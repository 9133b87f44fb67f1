/*
 * Takes its size from the sprite each time one is set, and holds the sprite through a RefPtr so
 * that it lives as long as the timer needs it.
 */
#include "engine/core/ProgressTimer.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace eng {

ProgressTimer* ProgressTimer::create(Sprite* sprite) { return eng::create<ProgressTimer>(sprite); }

bool ProgressTimer::init(Sprite* sprite) {
    setAnchorPoint({0.5f, 0.5f});
    // A null sprite is only logged: the timer is still created, with a default Size.
    if (!sprite) log("ProgressTimer: created without a sprite");
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    sprite_ = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

void ProgressTimer::setPercentage(float percent) { percentage_ = std::clamp(percent, 0.0f, 100.0f); }

void ProgressTimer::describeExtra(std::string& line) const {
    line += formatText(" percent=%g picture=\"%s\"", static_cast<double>(percentage_),
                       sprite_ ? sprite_->getPicture().c_str() : "");
}

}  // namespace eng
