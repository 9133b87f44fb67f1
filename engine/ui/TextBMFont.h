#pragma once
// Text in a bitmap font. Nothing is drawn; while its size follows the content it is
// estimated as a bitmap-font Label's (Label::kBitmapFontSize).

#include <string>

#include "engine/ui/Widget.h"

namespace eng::ui {

class TextBMFont : public Widget {
public:
    static TextBMFont* create() { return eng::create<TextBMFont>(); }
    static TextBMFont* create(const std::string& text, const std::string& fntFile);
    using Widget::init;
    bool init(const std::string& text, const std::string& fntFile);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFntFile(const std::string& fntFile) { fntFile_ = fntFile; }
    const std::string& getFntFile() const { return fntFile_; }
    const char* kindName() const override { return "TextBMFont"; }

protected:
    void adaptSize() override;
    void describeExtra(std::string& line) const override;

private:
    std::string text_;
    std::string fntFile_;
};

}  // namespace eng::ui
