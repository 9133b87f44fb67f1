/*
 * Keeps a string with its font and size, and re-estimates the content size whenever the string or
 * font size changes, as long as the size follows the content.
 */
#include "engine/ui/Text.h"

#include "engine/core/Log.h"
#include "engine/ui/Utf8.h"

namespace eng::ui {

Text* Text::create(const std::string& text, const std::string& font, float size) {
    return eng::create<Text>(text, font, size);
}

bool Text::init(const std::string& text, const std::string& font, float size) {
    if (!init()) return false;
    font_ = font;
    fontSize_ = size;
    setString(text);
    return true;
}

void Text::setString(const std::string& text) {
    text_ = text;
    adaptSize();
}

size_t Text::getStringLength() const { return utf8Length(text_); }

void Text::setFontSize(float size) {
    fontSize_ = size;
    adaptSize();
}

void Text::adaptSize() {
    if (!isIgnoreContentAdaptWithSize()) return;
    // Five code points at font size 20 give 5 x 20 x 0.6 = 60 wide and 20 high.
    setContentSize({static_cast<float>(utf8Length(text_)) * fontSize_ * 0.6f, fontSize_});
}

void Text::describeExtra(std::string& line) const {
    Widget::describeExtra(line);
    line += formatText(" text=\"%s\"", text_.c_str());
}

}  // namespace eng::ui
