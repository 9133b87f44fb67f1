#pragma once
// A line of text. Nothing is drawn; while its size follows the content it is estimated
// as the Label's: code points x font size x 0.6 wide, font size high.

#include <string>

#include "engine/ui/Widget.h"

namespace eng::ui {

class Text : public Widget {
public:
    enum class HAlignment { Left, Center, Right };
    static constexpr float kDefaultFontSize = 20;

    static Text* create() { return eng::create<Text>(); }
    static Text* create(const std::string& text, const std::string& font, float size);
    using Widget::init;
    bool init(const std::string& text, const std::string& font, float size);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // Length in code points.
    size_t getStringLength() const;
    void setFontName(const std::string& font) { font_ = font; }
    const std::string& getFontName() const { return font_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    void setTextColor(const Color4B& color) { textColor_ = color; }
    const Color4B& getTextColor() const { return textColor_; }
    void setTextHorizontalAlignment(HAlignment alignment) { alignment_ = alignment; }
    HAlignment getTextHorizontalAlignment() const { return alignment_; }
    const char* kindName() const override { return "Text"; }

protected:
    void adaptSize() override;
    void describeExtra(std::string& line) const override;

private:
    std::string text_;
    std::string font_;
    float fontSize_ = kDefaultFontSize;
    Color4B textColor_;
    HAlignment alignment_ = HAlignment::Left;
};

}  // namespace eng::ui
