/*
 * Remembers a picture name and, as long as the widget takes its size from its content, sizes the
 * widget to that picture.
 */
#include "engine/ui/ImageView.h"

#include "engine/core/Log.h"
#include "engine/media/Pictures.h"

namespace eng::ui {

ImageView* ImageView::create(const std::string& picture) { return eng::create<ImageView>(picture); }

bool ImageView::init(const std::string& picture) {
    if (!init()) return false;
    loadTexture(picture);
    return true;
}

void ImageView::loadTexture(const std::string& picture) {
    // Stored first, because adaptSize() reads the name from the member.
    picture_ = picture;
    adaptSize();
}

void ImageView::adaptSize() {
    if (isIgnoreContentAdaptWithSize() && !picture_.empty()) setContentSize(Pictures::instance().sizeOf(picture_));
}

void ImageView::describeExtra(std::string& line) const {
    Widget::describeExtra(line);
    line += formatText(" picture=\"%s\"", picture_.c_str());
}

}  // namespace eng::ui
