/*
 * Loads the portrait screen as a child and sets its picture from the player's portrait index, once
 * at init and again on each updateCSb call.
 */
#include "UI/HeadPortraitNode.h"

#include "Data/UserData.h"
#include "engine/core/Log.h"
#include "engine/ui/Find.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScreenLoader.h"

bool HeadPortraitNode::init() {
    const bool ok = eng::Node::init();
    // A missing screen or panel does not fail init; the node then simply shows no portrait.
    if (ok) initCsb();
    return ok;
}

void HeadPortraitNode::initCsb() {
    eng::Node* root = eng::ui::ScreenLoader::createNode(kScreenFile);
    if (!root) return;
    addChild(root);
    markerPanel = dynamic_cast<eng::ui::Layout*>(root->getChildByName("Panel_1"));
    if (!markerPanel) eng::log("HeadPortraitNode: %s has no Panel_1", kScreenFile);
    updateCSb();
}

void HeadPortraitNode::updateCSb() {
    auto* portrait = eng::ui::find<eng::ui::ImageView>(markerPanel, "Image_YH");
    if (!portrait) return;
    // The index counts from 0 and the files from 1: index 2 loads "pic_jindutouxiang3.png".
    portrait->loadTexture(eng::formatText("pic_jindutouxiang%d.png", UserData::getInstance()->headportraitIndex + 1));
}
