/*
 * Holds a picture name and a fill percentage; the bar takes the size of the whole picture, and the
 * percentage does not change it.
 */
#include "engine/ui/LoadingBar.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/media/Pictures.h"

namespace eng::ui {

LoadingBar* LoadingBar::create(const std::string& picture, float percent) {
    return eng::create<LoadingBar>(picture, percent);
}

bool LoadingBar::init(const std::string& picture, float percent) {
    if (!init()) return false;
    loadTexture(picture);
    setPercent(percent);
    return true;
}

void LoadingBar::loadTexture(const std::string& picture) {
    picture_ = picture;
    adaptSize();
}

// NaN is caught before the clamp, whose comparisons are false for it and would let it through; 130
// becomes 100 and -5 becomes 0.
void LoadingBar::setPercent(float percent) { percent_ = std::isnan(percent) ? 0 : std::clamp(percent, 0.0f, 100.0f); }

void LoadingBar::adaptSize() {
    if (isIgnoreContentAdaptWithSize() && !picture_.empty()) setContentSize(Pictures::instance().sizeOf(picture_));
}

void LoadingBar::describeExtra(std::string& line) const {
    Widget::describeExtra(line);
    line += formatText(" picture=\"%s\" percent=%g", picture_.c_str(), static_cast<double>(percent_));
}

}  // namespace eng::ui
