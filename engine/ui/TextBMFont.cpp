/*
 * Holds a string and its font file name; setting the string re-estimates the size from the code
 * point count and one fixed font size, so the font file has no part in it.
 */
#include "engine/ui/TextBMFont.h"

#include "engine/core/Label.h"
#include "engine/core/Log.h"
#include "engine/ui/Utf8.h"

namespace eng::ui {

TextBMFont* TextBMFont::create(const std::string& text, const std::string& fntFile) {
    return eng::create<TextBMFont>(text, fntFile);
}

bool TextBMFont::init(const std::string& text, const std::string& fntFile) {
    if (!init()) return false;
    fntFile_ = fntFile;
    setString(text);
    return true;
}

void TextBMFont::setString(const std::string& text) {
    text_ = text;
    adaptSize();
}

void TextBMFont::adaptSize() {
    if (!isIgnoreContentAdaptWithSize()) return;
    const float size = Label::kBitmapFontSize;
    // Counting code points, not bytes, keeps a two-byte letter as wide as a one-byte one.
    setContentSize({static_cast<float>(utf8Length(text_)) * size * 0.6f, size});
}

void TextBMFont::describeExtra(std::string& line) const {
    Widget::describeExtra(line);
    line += formatText(" text=\"%s\"", text_.c_str());
}

}  // namespace eng::ui
