#pragma once
// Shows its children cut to the shape of a stencil node. Nothing is drawn; the stencil
// is retained and enters and leaves the running scene with the clipping node, so its
// actions and callbacks run. The stencil may also be one of the children.

#include "engine/core/Node.h"

namespace eng {

class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    using Node::init;
    bool init(Node* stencil);

    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_.get(); }
    void setInverted(bool inverted) { inverted_ = inverted; }
    bool isInverted() const { return inverted_; }
    void setAlphaThreshold(float threshold) { alphaThreshold_ = threshold; }
    float getAlphaThreshold() const { return alphaThreshold_; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    const char* kindName() const override { return "ClippingNode"; }

private:
    RefPtr<Node> stencil_;
    bool stencilEntered_ = false;  // entered by this node rather than by its own parent
    bool inverted_ = false;
    float alphaThreshold_ = 1;
};

}  // namespace eng
