/*
 * Shows one head picture as a button and, on a click, stores its index in UserData and posts it as
 * text. create() sets the index before init(), because initCsb() needs it to choose the picture. A
 * screen file without the expected button makes init() fail, and create() then returns null.
 */
#include "UI/PopHeadNode.h"

#include "Data/AudioManager.h"
#include "Data/NotificationNames.h"
#include "Data/UserData.h"
#include "UI/BattleShared.h"
#include "UI/SettingShared.h"
#include "engine/core/Log.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/TextObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Find.h"
#include "engine/ui/ScreenLoader.h"

// File names count from 1: index 0 gives "pic_touxiang01.png".
std::string PopHeadNode::headPicture(int index) { return eng::formatText("pic_touxiang0%d.png", index + 1); }

PopHeadNode* PopHeadNode::create(int headIndex) {
    auto* node = new PopHeadNode();
    node->headIndex = headIndex;
    if (!node->init()) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool PopHeadNode::init() {
    if (!eng::Node::init()) return false;
    initCsb();
    // False unless initCsb() got as far as wiring the button, so a half-built node isn't handed
    // out.
    return built_;
}

void PopHeadNode::initCsb() {
    eng::Node* root = eng::ui::ScreenLoader::createNode(kScreenFile);
    eng::Node* panel = root ? root->getChildByName("Panel_1") : nullptr;
    auto* button = eng::ui::find<eng::ui::Button>(panel, "Button_1");
    if (!button) {
        eng::log("%s: no Panel_1/Button_1; no head %d", kScreenFile, headIndex);
        return;
    }
    addChild(root);
    const std::string picture = headPicture(headIndex);
    button->loadTextures(picture, picture);
    button->setTag(headIndex);
    button->addClickEventListener([this](eng::Ref* sender) { phnClickBack(sender); });
    built_ = true;
}

void PopHeadNode::phnClickBack(eng::Ref* sender) {
    AudioManager::getInstance()->PlaySound(settings::kClickSound, false);
    auto* widget = dynamic_cast<eng::Node*>(sender);
    if (!widget || widget->getName() != "Button_1") return;
    // Stored before the post, so an observer that reads UserData already finds the new choice.
    UserData::getInstance()->headportraitIndex = headIndex;
    eng::NotificationCenter::instance().post(Notify::popHead, eng::TextObject::create(numberText(headIndex)));
}
