/*
 * Builds the defeat screen as two pages in one scroll view: a result panel with the retry button,
 * and a ranking drawn by the RankListPanel member. Starting up sends the ranking request, builds
 * both panels, hangs them on their pages and then begins taking touches. The retry button sets a
 * flag in UserData and replaces the scene. Missing nodes are tolerated throughout, so the layer is
 * created even when its screen file cannot be loaded.
 */
#include "UI/balanceFailureLayer.h"

#include <string>

#include "Data/CREATE_EFFECT_SPINE.h"
#include "Data/UserData.h"
#include "Network/RequestData.h"
#include "Network/ThirdSdkMgr.h"
#include "UI/BattleShared.h"
#include "UI/heroSprite.h"
#include "UI/mainMenuLayer.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/TouchListener.h"
#include "engine/media/SkeletonAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Find.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ScreenLoader.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TableView.h"
#include "engine/ui/TextBMFont.h"

namespace {
const eng::Vec2 kCentre(0.5f, 0.5f);
}  // namespace

balanceFailureLayer* balanceFailureLayer::create() { return eng::create<balanceFailureLayer>(); }

bool balanceFailureLayer::init() {
    if (!eng::Layer::init()) return false;
    initData();
    initCsb();
    takeEveryTouch(this);
    return true;
}

void balanceFailureLayer::initData() { RequestData::getInstance()->send_rankListInfo(UserData::getInstance()->curLevel); }

void balanceFailureLayer::initCsb() {
    eng::Node* root = eng::ui::ScreenLoader::createNode(kScreenFile);
    if (root) addChild(root);
    pageScroll = root ? dynamic_cast<eng::ui::ScrollView*>(root->getChildByName("ScrollView_1")) : nullptr;
    eng::Node* resultPage = nullptr;
    eng::Node* rankPage = nullptr;
    if (pageScroll) {
        pageScroll->setBounceEnabled(false);
        pageScroll->setTouchEnabled(true);
        resultPage = pageScroll->getChildByName("XuanGuan_M");
        rankPage = pageScroll->getChildByName("PaiHangBang");
    } else {
        eng::log("%s: no ScrollView_1", kScreenFile);
    }
    // Both panels are built whether or not their pages were found, because building the result
    // panel also reports the loss. Attaching is the part that needs the page.
    getJieSuan();
    getPaiHangBang();
    if (resultPage && resultPanel) resultPage->addChild(resultPanel);
    if (rankPage && ranking.panel()) rankPage->addChild(ranking.panel());
}

void balanceFailureLayer::getJieSuan() {
    UserData* user = UserData::getInstance();
    resultPanel = eng::ui::ScreenLoader::createNode(kResultFile);
    eng::Node* panel = resultPanel ? resultPanel->getChildByName("Panel_1") : nullptr;
    if (resultPanel && !panel) eng::log("%s: no Panel_1", kResultFile);
    if (panel) {
        if (auto* level = eng::ui::find<eng::ui::TextBMFont>(panel, "fnt_GK")) level->setString(numberText(user->curLevel));
        if (auto* retry = eng::ui::find<eng::ui::Button>(panel, "btn_KS")) {
            retry->setScale(0.9f);
            retry->addClickEventListener([this](eng::Ref* sender) { bflClickBack(sender); });
            // The glow takes its position from the button. Its order of 1 is below the 5 given to
            // Image_KS, which keeps that image in front where the two share a parent.
            if (eng::SkeletonAnimation* glow = CREATE_EFFECT_SPINE("kaishianniu", panel, false, kCentre)) {
                glow->setAnimation(0, "animation", true);
                glow->setPosition(retry->getPosition());
                glow->setLocalZOrder(1);
            }
        }
        if (eng::Node* image = panel->findDescendant("Image_KS")) image->setLocalZOrder(5);
        for (const char* name : {"Image_XX0", "Image_XX1", "Image_XX2", "Image_JSTP"}) {
            if (eng::Node* node = panel->findDescendant(name)) node->setVisible(false);
        }
        // The stored index counts from 0 while heroSprite::create is given a number from 1. Index
        // 1 thus creates hero 2, which plays action_9 at scale 2.0; the others play action_1 at
        // 2.2.
        const int index = user->curSelectLeadIndex;
        heroFigure = heroSprite::create(index + 1);
        if (heroFigure) {
            heroFigure->setPosition({400, 300});
            heroFigure->setAnimaiton(index == 1 ? "action_9" : "action_1", true);
            heroFigure->setScale(index == 1 ? 2.0f : 2.2f);
            panel->addChild(heroFigure);
        }
    }
    // Outside the panel check, so the loss is reported even without a result file. Calling this
    // method a second time would report it again.
    ThirdSdkMgr::getInstance()->setbattleLoseState(numberText(user->curLevel), numberText(user->curSelectLeadIndex),
                                                   RequestData::getInstance()->ConvertLoseConditionToJson());
}

void balanceFailureLayer::bflClickBack(eng::Ref* sender) {
    auto* button = dynamic_cast<eng::ui::Widget*>(sender);
    // Once leaving is set, further taps are dropped, so a quick double tap cannot build and
    // replace the scene twice.
    if (!button || leaving) return;
    eng::log("%s", button->getName().c_str());
    if (button->getName() != "btn_KS") return;
    leaving = true;
    // Set before the menu scene is created, so the menu finds the flag however early it reads it.
    UserData::getInstance()->openLevelDialog = true;
    eng::Director::instance().replaceScene(mainMenuLayer::createScene());
}

// ---- ranking page ----

void balanceFailureLayer::getPaiHangBang() {
    // When loading fails there is no list to fill, and the page stays without rows or listener.
    if (!ranking.load()) return;
    ranking.buildList(1);
    if (eng::ui::ListView* list = ranking.list()) {
        auto* listener = eng::TouchListener::create();
        // The listener must let touches through, or the list and its rows would not receive them.
        // It turns page scrolling back on as a touch begins, in case it was switched off, and
        // reads pageScroll at that moment.
        listener->setSwallowTouches(false);
        listener->onTouchBegan = [this](eng::Touch*, eng::Event*) {
            if (pageScroll) pageScroll->setTouchEnabled(true);
            return true;
        };
        eng::Director::instance().getEventDispatcher().addListener(listener, list);
    }
    updatePaiHangBang(0);
}

eng::ui::ListView* balanceFailureLayer::createListView(float width, float height) {
    return ranking.createListView(width, height);
}

eng::Node* balanceFailureLayer::createTableViewCell(rankUnit* row) { return row ? ranking.createRow(*row) : nullptr; }

void balanceFailureLayer::updatePaiHangBang(int) { ranking.refresh(rankRows.size()); }

// Adds a further table view to the ranking panel on each call and does not remove an earlier one.
void balanceFailureLayer::createTableView(float width, float height) {
    if (eng::Node* panel = ranking.panel()) panel->addChild(ranking.createTableView(width, height));
}
