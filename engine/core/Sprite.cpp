/*
 * Stores a picture name and sizes the node from it; both create() forms end in an init that
 * centres the anchor.
 */
#include "engine/core/Sprite.h"

#include "engine/core/Log.h"
#include "engine/media/Pictures.h"

namespace eng {

Sprite* Sprite::create() { return eng::create<Sprite>(); }

Sprite* Sprite::create(const std::string& pictureName) { return eng::create<Sprite>(pictureName); }

bool Sprite::init() {
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool Sprite::init(const std::string& pictureName) {
    // This call is virtual, so a subclass's own init() runs here before the picture is set.
    if (!init()) return false;
    setPicture(pictureName);
    return true;
}

void Sprite::setPicture(const std::string& pictureName) {
    picture_ = pictureName;
    if (!pictureName.empty()) setContentSize(Pictures::instance().sizeOf(pictureName));
}

void Sprite::describeExtra(std::string& line) const {
    line += formatText(" picture=\"%s\"", picture_.c_str());
}

}  // namespace eng
