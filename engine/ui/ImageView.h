#pragma once
// A picture widget. Its size is the picture's unless set.

#include <string>

#include "engine/ui/Widget.h"

namespace eng::ui {

class ImageView : public Widget {
public:
    static ImageView* create() { return eng::create<ImageView>(); }
    static ImageView* create(const std::string& picture);
    using Widget::init;
    bool init(const std::string& picture);

    // "" clears the picture and keeps the size.
    void loadTexture(const std::string& picture);
    const std::string& getPicture() const { return picture_; }
    const char* kindName() const override { return "ImageView"; }

protected:
    void adaptSize() override;
    void describeExtra(std::string& line) const override;

private:
    std::string picture_;
};

}  // namespace eng::ui
