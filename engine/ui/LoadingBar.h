#pragma once
// A bar that shows its picture cut to a percentage, filling from the left or the right.
// Its size is the picture's unless set.

#include <string>

#include "engine/ui/Widget.h"

namespace eng::ui {

class LoadingBar : public Widget {
public:
    enum class Direction { Left, Right };

    static LoadingBar* create() { return eng::create<LoadingBar>(); }
    static LoadingBar* create(const std::string& picture, float percent = 0);
    using Widget::init;
    bool init(const std::string& picture, float percent);

    void loadTexture(const std::string& picture);
    const std::string& getPicture() const { return picture_; }
    // Clamped to 0-100; NaN counts as 0.
    void setPercent(float percent);
    float getPercent() const { return percent_; }
    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }
    const char* kindName() const override { return "LoadingBar"; }

protected:
    void adaptSize() override;
    void describeExtra(std::string& line) const override;

private:
    std::string picture_;
    float percent_ = 0;
    Direction direction_ = Direction::Left;
};

}  // namespace eng::ui
