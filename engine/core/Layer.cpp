/*
 * The size is read once at init, so a later change of the visible area does not resize the layer.
 */
#include "engine/core/Layer.h"

#include "engine/core/Director.h"

namespace eng {

bool Layer::init() {
    setAnchorPoint({0, 0});
    setContentSize(Director::instance().getVisibleSize());
    return true;
}

}  // namespace eng
