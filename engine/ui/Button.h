#pragma once
// A button with a picture per state (normal, pressed, disabled) and a title. Touch
// enabled from the start. Shows the disabled picture while not bright, the pressed one
// while held, else the normal one (a missing state picture falls back to the normal).
// With the pressed action on, it is scaled up by the zoom scale while held and returns to
// its scale on release. Its size is the normal picture's unless set.

#include <string>

#include "engine/ui/Widget.h"

namespace eng::ui {

class Button : public Widget {
public:
    static Button* create() { return eng::create<Button>(); }
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "");
    bool init() override;
    bool init(const std::string& normal, const std::string& pressed, const std::string& disabled);

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled = "");
    void loadTextureNormal(const std::string& picture);
    void loadTexturePressed(const std::string& picture);
    void loadTextureDisabled(const std::string& picture);
    const std::string& getNormalPicture() const { return normal_; }
    const std::string& getPressedPicture() const { return pressed_; }
    const std::string& getDisabledPicture() const { return disabled_; }
    // The picture the button shows in its current state.
    const std::string& getCurrentPicture() const;

    void setTitleText(const std::string& text) { title_ = text; }
    const std::string& getTitleText() const { return title_; }
    void setTitleColor(const Color3B& color) { titleColor_ = color; }
    const Color3B& getTitleColor() const { return titleColor_; }
    void setTitleFontSize(float size) { titleFontSize_ = size; }
    float getTitleFontSize() const { return titleFontSize_; }
    void setTitleFontName(const std::string& font) { titleFont_ = font; }
    const std::string& getTitleFontName() const { return titleFont_; }

    void setPressedActionEnabled(bool enabled);
    bool isPressedActionEnabled() const { return pressedAction_; }
    // The share added to the scale while pressed (0.1 by default).
    void setZoomScale(float scale) { zoomScale_ = scale; }
    float getZoomScale() const { return zoomScale_; }

    const char* kindName() const override { return "Button"; }

protected:
    void onHighlightChanged() override;
    void adaptSize() override;
    void describeExtra(std::string& line) const override;

private:
    std::string normal_, pressed_, disabled_;
    std::string title_;
    Color3B titleColor_ = Color3B::white();
    float titleFontSize_ = 24;
    std::string titleFont_;
    bool pressedAction_ = false;
    float zoomScale_ = 0.1f;
    bool zoomed_ = false;
    float restScaleX_ = 1, restScaleY_ = 1;
};

}  // namespace eng::ui
