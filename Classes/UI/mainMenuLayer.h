#pragma once
// The main menu with the level map. For now an empty screen.

#include "engine/core/Layer.h"

namespace eng {
class Scene;
}  // namespace eng

class mainMenuLayer : public eng::Layer {
public:
    // A new scene holding one new main-menu layer.
    static eng::Scene* createScene();
    static mainMenuLayer* create() { return eng::create<mainMenuLayer>(); }
    const char* kindName() const override { return "mainMenuLayer"; }
};
