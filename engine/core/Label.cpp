/*
 * Estimates a label's size from its text and font size without measuring glyphs. Any change to the
 * text, font size or dimensions must be followed by updateSize, or the content size goes stale.
 */
#include "engine/core/Label.h"

#include "engine/core/Log.h"

namespace eng {
namespace {
size_t codePoints(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text) {
        // In UTF-8, é is the bytes C3 A9: C3 counts and A9 does not, giving 1.
        if ((c & 0xC0) != 0x80) ++n;  // continuation bytes belong to the code point before
    }
    return n;
}
}  // namespace

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float size) {
    return eng::create<Label>(Kind::SystemFont, text, font, size);
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float size) {
    return eng::create<Label>(Kind::TrueType, text, fontFile, size);
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text) {
    // init takes the text before the font, the reverse of the order here.
    return eng::create<Label>(Kind::BitmapFont, text, fntFile, kBitmapFontSize);
}

bool Label::init(Kind kind, const std::string& text, const std::string& font, float size) {
    setAnchorPoint({0.5f, 0.5f});
    kind_ = kind;
    text_ = text;
    font_ = font;
    fontSize_ = size;
    updateSize();
    return true;
}

void Label::setString(const std::string& text) {
    text_ = text;
    updateSize();
}

void Label::setFontSize(float size) {
    fontSize_ = size;
    updateSize();
}

void Label::setDimensions(float width, float height) {
    dimensions_ = {width, height};
    updateSize();
}

void Label::updateSize() {
    // Five code points at size 20 give 5 * 20 * 0.6 = 60. A line break counts as one more and adds
    // no height.
    const float width = static_cast<float>(codePoints(text_)) * fontSize_ * 0.6f;
    // Each axis falls back separately: dimensions of 200 by 0 fix the width and leave the height
    // at the font size.
    setContentSize({dimensions_.width > 0 ? dimensions_.width : width,
                    dimensions_.height > 0 ? dimensions_.height : fontSize_});
}

void Label::describeExtra(std::string& line) const { line += formatText(" text=\"%s\"", text_.c_str()); }

}  // namespace eng
