/*
 * Turns a typed level number into a switch of the running battle. The screen's button leads to
 * OKClickBack, which stops on empty text, refuses a battle already decided, and lets
 * configuredLevel check the number. An accepted level goes out in three ordered steps: one
 * notification, the load of the level's data, then a second notification. A refusal is logged and
 * shown as a tip, and leaves battle and tool as they were.
 */
#include "Tools/GKTestLayer.h"

#include <charconv>
#include <cstdlib>

#include "Data/LoadingSaveData.h"
#include "Data/NotificationNames.h"
#include "Data/TipsLayer.h"
#include "Data/UserData.h"
#include "GameCore/PlayLayer.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Scene.h"
#include "engine/core/TextObject.h"
#include "engine/core/Types.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchListener.h"
#include "engine/ui/Button.h"
#include "engine/ui/Find.h"
#include "engine/ui/ScreenLoader.h"
#include "engine/ui/TextField.h"

GKTestLayer* GKTestLayer::create() { return eng::create<GKTestLayer>(); }

GKTestLayer::~GKTestLayer() = default;

bool GKTestLayer::init() {
    if (!eng::Layer::init()) return false;
    initCsb();
    return true;
}

void GKTestLayer::initCsb() {
    if (eng::Node* screen = eng::ui::ScreenLoader::createNode(kScreenFile)) {
        addChild(screen);
        eng::Node* panel = eng::ui::find<eng::Node>(screen, "Panel_1");
        if (auto* ok = eng::ui::find<eng::ui::Button>(panel, "Button_1")) {
            ok->setTag(0);
            ok->addClickEventListener([this](eng::Ref* sender) { OKClickBack(sender); });
        }
        levelField_ = eng::ui::find<eng::ui::TextField>(panel, "TextField_1");
        if (!levelField_) eng::log("level jump: %s has no TextField_1", kScreenFile);
    } else {
        eng::log("level jump: %s could not be loaded", kScreenFile);
    }
    // Registered whether or not the screen loaded, so a tool without its widgets can still be
    // closed by a touch.
    eng::TouchListener* touches = eng::TouchListener::create();
    touches->onTouchBegan = [this](eng::Touch* touch, eng::Event* event) { return onTouchBegan(touch, event); };
    touches->onTouchMoved = [this](eng::Touch* touch, eng::Event* event) { onTouchMoved(touch, event); };
    touches->onTouchEnded = [this](eng::Touch* touch, eng::Event* event) { onTouchEnded(touch, event); };
    eng::Director::instance().getEventDispatcher().addListener(touches, this);
}

std::optional<int> GKTestLayer::configuredLevel(const std::string& text) {
    int level = 0;
    const char* end = text.data() + text.size();
    // The whole text must be consumed: "12a" stops before the end and "99999999999" reports a
    // range error, so both are refused. "-3" parses, but falls to the test for levels below 1.
    const auto [ptr, error] = std::from_chars(text.data(), end, level);
    if (text.empty() || error != std::errc() || ptr != end || level < 1) return std::nullopt;
    const UserData* user = UserData::getInstance();
    // Both lists must reach the level: with 50 configurations and 40 progress records, level 41 is
    // refused.
    if (static_cast<size_t>(level) > user->cpStateList.size() ||
        static_cast<size_t>(level) > user->levelConItemList.size()) {
        return std::nullopt;
    }
    // A long enough list does not prove that the level is in it, so an entry must carry the number
    // itself. Null entries are skipped.
    for (const levelConfigureItemPtr& config : user->levelConItemList) {
        if (config && std::atoi(config->level.c_str()) == level) return level;
    }
    return std::nullopt;
}

namespace {

// The battle on the running scene, if one is.
const PlayLayer* runningBattle() {
    const eng::Scene* scene = eng::Director::instance().getRunningScene();
    if (!scene) return nullptr;
    // Looks at the scene's direct children and takes the first battle; one nested deeper would not
    // be found.
    for (eng::Node* child : scene->getChildren()) {
        if (const auto* battle = dynamic_cast<const PlayLayer*>(child)) return battle;
    }
    return nullptr;
}

}  // namespace

void GKTestLayer::OKClickBack(eng::Ref*) {
    const std::string typed = levelField_ ? levelField_->getString() : "";
    if (typed.empty()) return;
    const auto refuse = [this](const std::string& refusal) {
        eng::log("level jump: %s", refusal.c_str());
        TipsLayer::showAbove(this, TipsLayer::CustomText, 0, refusal);
    };
    // Once the goals are met only the top panel ends the battle, from the moves it counted:
    // a new panel would count the old level's bonus moves and never end it.
    if (const PlayLayer* battle = runningBattle(); battle && (battle->goalsMet || battle->battleOver)) {
        refuse(battle->battleOver ? kAfterTheEnd : kInTheBonusTime);
        return;
    }
    const std::optional<int> level = configuredLevel(typed);
    if (!level) {
        refuse(eng::formatText("\"%s\" is no configured level; the battle stays", typed.c_str()));
        return;
    }
    eng::NotificationCenter& centre = eng::NotificationCenter::instance();
    // Carries the text as typed, while the loader below gets the parsed number: "007" is posted as
    // "007" and loaded as 7. The load call must stay ahead of cmd_inittablearray, which announces
    // the tables.
    centre.post(Notify::LevelOKClick, eng::TextObject::create(typed));
    LoadingSaveData::getInstance()->getBattleBeadItemJson(*level);
    centre.post(Notify::cmd_inittablearray);
}

bool GKTestLayer::onTouchBegan(eng::Touch*, eng::Event*) { return true; }

void GKTestLayer::onTouchMoved(eng::Touch*, eng::Event*) {}

void GKTestLayer::onTouchEnded(eng::Touch* touch, eng::Event*) {
    const eng::Rect panel(eng::Vec2(kPanelX, kPanelY), eng::Size(kPanelWidth, kPanelHeight));
    // The panel spans y 834 to 1334, so a touch ending at (300, 500) closes the tool and one at
    // (300, 900) does not. Nothing may follow the removal, as it can release this layer.
    if (!panel.containsPoint(touch->getLocation())) removeFromParent(true);
}
