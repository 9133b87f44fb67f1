#pragma once
// The loading screen, the first scene of the game. For now it only shows that the game
// is loading.

#include "engine/core/Layer.h"

namespace eng {
class Scene;
}  // namespace eng

class StartLoading : public eng::Layer {
public:
    // A new scene holding one new loading layer.
    static eng::Scene* createScene();
    static StartLoading* create() { return eng::create<StartLoading>(); }
    bool init() override;
    const char* kindName() const override { return "StartLoading"; }
};
