#include "engine/Layer.h"

#include "engine/Director.h"

namespace eng {

bool Layer::init() {
    setAnchorPoint({0, 0});
    setContentSize(Director::instance().getVisibleSize());
    return true;
}

}  // namespace eng
