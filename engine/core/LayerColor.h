#pragma once
// A layer filled with a colour; its alpha is the node's opacity.

#include "engine/core/Layer.h"

namespace eng {

class LayerColor : public Layer {
public:
    // As large as the visible area.
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    using Layer::init;
    bool init(const Color4B& color);
    bool init(const Color4B& color, float width, float height);
    Color4B getColor4B() const;
    const char* kindName() const override { return "LayerColor"; }

protected:
    void describeExtra(std::string& line) const override;
};

}  // namespace eng
