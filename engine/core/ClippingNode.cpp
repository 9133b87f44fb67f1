/*
 * Pairs the stencil's onEnter and onExit with the clipping node's own. stencilEntered_ records
 * that this node made the onEnter call; only then does it call onExit, so a stencil run by another
 * parent is left alone.
 */
#include "engine/core/ClippingNode.h"

namespace eng {

ClippingNode* ClippingNode::create() { return eng::create<ClippingNode>(); }

ClippingNode* ClippingNode::create(Node* stencil) { return eng::create<ClippingNode>(stencil); }

bool ClippingNode::init(Node* stencil) {
    setStencil(stencil);
    return true;
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == stencil_.get()) return;
    // Holds the old stencil alive through its onExit.
    RefPtr<Node> old = std::move(stencil_);
    if (old && stencilEntered_ && old->isRunning()) old->onExit();
    stencilEntered_ = false;
    stencil_ = stencil;
    if (stencil && isRunning() && !stencil->isRunning()) {
        stencil->onEnter();
        stencilEntered_ = true;
    }
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_ && !stencil_->isRunning()) {
        stencil_->onEnter();
        stencilEntered_ = true;
    }
}

void ClippingNode::onExit() {
    // Leaves before the base class does, the reverse of the order in onEnter.
    if (stencil_ && stencilEntered_ && stencil_->isRunning()) stencil_->onExit();
    stencilEntered_ = false;
    Node::onExit();
}

void ClippingNode::cleanup() {
    Node::cleanup();
    if (stencil_) stencil_->cleanup();
}

}  // namespace eng
