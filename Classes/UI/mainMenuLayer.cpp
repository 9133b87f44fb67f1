#include "UI/mainMenuLayer.h"

#include "engine/core/Scene.h"

eng::Scene* mainMenuLayer::createScene() {
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(create());
    return scene;
}
