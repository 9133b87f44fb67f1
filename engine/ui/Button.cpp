/*
 * Chooses the picture for the button's state and enlarges the button while it is held, if the
 * pressed action is on. The zoom is a pair of steps sharing zoomed_ and the saved scale: one saves
 * and enlarges, the other restores, on release or when the action is switched off.
 */
#include "engine/ui/Button.h"

#include "engine/core/Log.h"
#include "engine/media/Pictures.h"

namespace eng::ui {

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    return eng::create<Button>(normal, pressed, disabled);
}

bool Button::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

bool Button::init(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    if (!init()) return false;
    loadTextures(normal, pressed, disabled);
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    loadTextureNormal(normal);
    loadTexturePressed(pressed);
    loadTextureDisabled(disabled);
}

void Button::loadTextureNormal(const std::string& picture) {
    normal_ = picture;
    // Only the normal picture decides the size, so the other two loaders skip this.
    adaptSize();
}

void Button::loadTexturePressed(const std::string& picture) { pressed_ = picture; }

void Button::loadTextureDisabled(const std::string& picture) { disabled_ = picture; }

const std::string& Button::getCurrentPicture() const {
    // Tested before the highlight, so a button that is not bright shows its disabled picture even
    // while held.
    if (!isBright()) return disabled_.empty() ? normal_ : disabled_;
    if (isHighlighted()) return pressed_.empty() ? normal_ : pressed_;
    return normal_;
}

void Button::setPressedActionEnabled(bool enabled) {
    pressedAction_ = enabled;
    // Switching off during a press restores the scale at once; switching on during one waits for
    // the next highlight change.
    if (!enabled && zoomed_) {
        zoomed_ = false;
        setScale(restScaleX_, restScaleY_);
    }
}

void Button::onHighlightChanged() {
    // Without the zoomed_ test, a second call while held would save the enlarged scale as the
    // resting one. A scale of 2 with a zoom of 0.1 becomes 2.2, and release sets the saved 2
    // again.
    if (isHighlighted() && pressedAction_ && !zoomed_) {
        zoomed_ = true;
        restScaleX_ = getScaleX();
        restScaleY_ = getScaleY();
        setScale(restScaleX_ * (1 + zoomScale_), restScaleY_ * (1 + zoomScale_));
    } else if (!isHighlighted() && zoomed_) {
        zoomed_ = false;
        setScale(restScaleX_, restScaleY_);
    }
}

void Button::adaptSize() {
    if (isIgnoreContentAdaptWithSize() && !normal_.empty()) setContentSize(Pictures::instance().sizeOf(normal_));
}

void Button::describeExtra(std::string& line) const {
    Widget::describeExtra(line);
    line += formatText(" picture=\"%s\"", getCurrentPicture().c_str());
    if (!title_.empty()) line += formatText(" title=\"%s\"", title_.c_str());
}

}  // namespace eng::ui
