/*
 * Flips a selected flag on each click and reports the new value before the base widget handles the
 * click. The background picture alone decides the size.
 */
#include "engine/ui/CheckBox.h"

#include "engine/core/Log.h"
#include "engine/media/Pictures.h"

namespace eng::ui {

CheckBox* CheckBox::create(const std::string& background, const std::string& cross) {
    return eng::create<CheckBox>(background, cross);
}

bool CheckBox::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

bool CheckBox::init(const std::string& background, const std::string& cross) {
    if (!init()) return false;
    loadTextures(background, cross);
    return true;
}

void CheckBox::loadTextures(const std::string& background, const std::string& cross) {
    background_ = background;
    cross_ = cross;
    adaptSize();
}

void CheckBox::onClicked() {
    // Flipped first, so isSelected() agrees with the reported event inside the listener.
    selected_ = !selected_;
    if (onEvent_) {
        // Calling a copy lets the listener replace itself through addEventListener() without
        // destroying the function that is running.
        const EventCallback callback = onEvent_;
        callback(this, selected_ ? EventType::Selected : EventType::Unselected);
    }
    Widget::onClicked();
}

void CheckBox::adaptSize() {
    if (isIgnoreContentAdaptWithSize() && !background_.empty()) {
        setContentSize(Pictures::instance().sizeOf(background_));
    }
}

void CheckBox::describeExtra(std::string& line) const {
    Widget::describeExtra(line);
    if (selected_) line += " selected";
}

}  // namespace eng::ui
