#pragma once
// A text label. Nothing is drawn; its size is estimated from the text: width =
// code points x font size x 0.6, height = font size, unless dimensions are set.
// Anchored at its centre.

#include <string>

#include "engine/core/Node.h"

namespace eng {

class Label : public Node {
public:
    enum class Kind { SystemFont, TrueType, BitmapFont };
    enum class HAlignment { Left, Center, Right };
    // Where the text sits vertically inside its dimensions.
    enum class VAlignment { Top, Center, Bottom };
    // Bitmap fonts carry no size of their own; the estimate assumes this one.
    static constexpr float kBitmapFontSize = 24;

    static Label* createWithSystemFont(const std::string& text, const std::string& font, float size);
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float size);
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text);
    using Node::init;
    bool init(Kind kind, const std::string& text, const std::string& font, float size);

    virtual void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setTextColor(const Color4B& color) { textColor_ = color; }
    const Color4B& getTextColor() const { return textColor_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    const std::string& getFontName() const { return font_; }
    void setHorizontalAlignment(HAlignment alignment) { alignment_ = alignment; }
    HAlignment getHorizontalAlignment() const { return alignment_; }
    void setVerticalAlignment(VAlignment alignment) { vAlignment_ = alignment; }
    VAlignment getVerticalAlignment() const { return vAlignment_; }
    // A width or height above 0 replaces that side of the estimate.
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return dimensions_; }
    Kind getKind() const { return kind_; }
    const char* kindName() const override { return "Label"; }

protected:
    void describeExtra(std::string& line) const override;

private:
    void updateSize();

    Kind kind_ = Kind::SystemFont;
    std::string text_;
    std::string font_;
    float fontSize_ = 0;
    Color4B textColor_;
    HAlignment alignment_ = HAlignment::Left;
    VAlignment vAlignment_ = VAlignment::Top;
    Size dimensions_;
};

}  // namespace eng
