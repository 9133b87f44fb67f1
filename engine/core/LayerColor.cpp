/*
 * The fill colour has no field of its own: red, green and blue go to the node's colour and alpha
 * to its opacity. Changing either through Node therefore changes what getColor4B returns.
 */
#include "engine/core/LayerColor.h"

#include "engine/core/Log.h"

namespace eng {

LayerColor* LayerColor::create(const Color4B& color) { return eng::create<LayerColor>(color); }

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return eng::create<LayerColor>(color, width, height);
}

bool LayerColor::init(const Color4B& color) {
    if (!Layer::init()) return false;
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    return true;
}

bool LayerColor::init(const Color4B& color, float width, float height) {
    // Sets the full visible size first; the given size then replaces it.
    if (!init(color)) return false;
    setContentSize({width, height});
    return true;
}

Color4B LayerColor::getColor4B() const {
    // Own values, not the displayed ones: a parent's fading does not show here.
    const Color3B& c = getColor();
    return {c.r, c.g, c.b, getOpacity()};
}

void LayerColor::describeExtra(std::string& line) const {
    const Color4B c = getColor4B();
    line += formatText(" color=(%d,%d,%d,%d)", c.r, c.g, c.b, c.a);
}

}  // namespace eng
