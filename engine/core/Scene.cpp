/*
 * Gives each scene the director's visible size; init always succeeds.
 */
#include "engine/Scene.h"

#include "engine/Director.h"

namespace eng {

bool Scene::init() {
    setContentSize(Director::instance().getVisibleSize());
    return true;
}

}  // namespace eng
