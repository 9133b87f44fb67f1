/*
 * Builds the popup from its screen file and wires the close button to take the layer off its
 * parent. Creation fails when the file yields no root node, while a missing button is just logged
 * and leaves the popup on screen.
 */
#include "UI/Tips_Connection.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Find.h"
#include "engine/ui/ScreenLoader.h"

Tips_Connection* Tips_Connection::create() { return eng::create<Tips_Connection>(); }

bool Tips_Connection::init() {
    if (!eng::Layer::init()) return false;
    initCsb();
    return root != nullptr;
}

void Tips_Connection::initCsb() {
    root = eng::ui::ScreenLoader::createNode(kScreenFile);
    if (!root) return;
    addChild(root);
    eng::Node* panel = root->getChildByName("Panel_1");
    if (auto* close = eng::ui::find<eng::ui::Button>(panel, "btn_FH")) {
        close->addClickEventListener([this](eng::Ref* sender) { tipsClcikBack(sender); });
    } else {
        eng::log("%s: no Panel_1/btn_FH; the popup cannot be closed", kScreenFile);
    }
}

void Tips_Connection::tipsClcikBack(eng::Ref*) { removeFromParent(true); }
