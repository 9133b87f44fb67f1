/*
 * Sets up a panel anchored at its corner whose size ignores its content, and records a background
 * colour.
 */
#include "engine/ui/Layout.h"

#include "engine/core/Log.h"

namespace eng::ui {

bool Layout::init() {
    if (!Widget::init()) return false;
    setAnchorPoint({0, 0});
    setIgnoreContentAdaptWithSize(false);
    return true;
}

void Layout::setBackGroundColor(const Color3B& color) {
    backgroundColor_ = color;
    // Tells a white that was set from the default, which is white too.
    hasBackground_ = true;
}

void Layout::describeExtra(std::string& line) const {
    Widget::describeExtra(line);
    line += formatText(" size=(%g,%g)", static_cast<double>(getContentSize().width),
                       static_cast<double>(getContentSize().height));
}

}  // namespace eng::ui
