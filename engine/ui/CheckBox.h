#pragma once
// A check box: a background picture with a cross shown while selected. Touch enabled from
// the start; a click (touch or performClick) toggles it and then reports Selected or
// Unselected to its event listener before the click listener. setSelected() reports
// nothing. Its size is the background picture's unless set.

#include <functional>
#include <string>

#include "engine/ui/Widget.h"

namespace eng::ui {

class CheckBox : public Widget {
public:
    enum class EventType { Selected, Unselected };
    using EventCallback = std::function<void(Ref*, EventType)>;

    static CheckBox* create() { return eng::create<CheckBox>(); }
    static CheckBox* create(const std::string& background, const std::string& cross);
    bool init() override;
    bool init(const std::string& background, const std::string& cross);

    void loadTextures(const std::string& background, const std::string& cross);
    const std::string& getBackgroundPicture() const { return background_; }
    const std::string& getCrossPicture() const { return cross_; }
    void setSelected(bool selected) { selected_ = selected; }
    bool isSelected() const { return selected_; }
    // Replaces the previous listener.
    void addEventListener(EventCallback callback) { onEvent_ = std::move(callback); }
    const char* kindName() const override { return "CheckBox"; }

protected:
    void onClicked() override;
    void adaptSize() override;
    void describeExtra(std::string& line) const override;

private:
    std::string background_;
    std::string cross_;
    bool selected_ = false;
    EventCallback onEvent_;
};

}  // namespace eng::ui
