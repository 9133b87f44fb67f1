#include "UI/StartLoading.h"

#include "engine/core/Director.h"
#include "engine/core/Label.h"
#include "engine/core/Scene.h"

eng::Scene* StartLoading::createScene() {
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(create());
    return scene;
}

bool StartLoading::init() {
    if (!eng::Layer::init()) return false;
    const eng::Size visible = eng::Director::instance().getVisibleSize();
    eng::Label* label = eng::Label::createWithSystemFont("Loading...", "Arial", 32);
    label->setPosition(visible.width / 2, visible.height / 2);
    addChild(label);
    return true;
}
