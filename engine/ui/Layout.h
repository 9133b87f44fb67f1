#pragma once
// A panel: a widget that groups others, with an optional background colour. Anchored at
// its corner; its size is as set. Not touch enabled by default; once it is, it swallows
// the touches that begin inside it, which is what keeps a popup modal.

#include "engine/ui/Widget.h"

namespace eng::ui {

class Layout : public Widget {
public:
    static Layout* create() { return eng::create<Layout>(); }
    bool init() override;

    void setBackGroundColor(const Color3B& color);
    const Color3B& getBackGroundColor() const { return backgroundColor_; }
    void setBackGroundColorOpacity(uint8_t opacity) { backgroundOpacity_ = opacity; }
    uint8_t getBackGroundColorOpacity() const { return backgroundOpacity_; }
    // Whether a background colour was set.
    bool hasBackGroundColor() const { return hasBackground_; }
    const char* kindName() const override { return "Layout"; }

protected:
    void describeExtra(std::string& line) const override;

private:
    Color3B backgroundColor_ = Color3B::white();
    uint8_t backgroundOpacity_ = 255;
    bool hasBackground_ = false;
};

}  // namespace eng::ui
