/*
 * Builds a dimmed overlay for two levels, slides two panels in from opposite sides and holds all
 * touches until the close button is clicked. init() builds the screen through createCsb() and then
 * registers the modal listener. Every way out, the click or a failed build, runs through close(),
 * which stops the running actions, slides the panels out and, after a delay, posts the
 * notification and removes the node. The level 1 guide is a repeating action on guideRoot, started
 * by a delayed action on the overlay, so both nodes have to be stopped on closing.
 */
#include "UI/NewGuideLayer.h"

#include "Data/NotificationNames.h"
#include "Data/UserData.h"
#include "GameCore/BoardEffects.h"
#include "UI/ModalTouch.h"
#include "engine/actions/Call.h"
#include "engine/actions/Delay.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Log.h"
#include "engine/core/NotificationCenter.h"
#include "engine/media/SkeletonAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Find.h"
#include "engine/ui/ScreenLoader.h"
#include "engine/ui/Timeline.h"

namespace {

constexpr const char* kCloseButton = "btn_SY";
// Alpha out of 255: 100 gives a black of about 39 % over the board.
constexpr uint8_t kDimOpacity = 100;
constexpr float kPanelWidth = 750;
constexpr float kSlideWait = 0.5f;
constexpr float kSlideMain = 0.2f;
constexpr float kSlideSettle = 0.1f;
constexpr float kOvershoot = 10;

// Plays the file's timeline on `root` from frame 0, looping.
void loopTimeline(const char* file, eng::Node* root) {
    // The timeline becomes an action of `root`, which is why close() can end it with
    // guideRoot->stopAllActions().
    eng::ui::Timeline* timeline = eng::ui::ScreenLoader::createTimeline(file);
    if (!timeline) return;
    root->runAction(timeline);
    timeline->gotoFrameAndPlay(0, true);
}

}  // namespace

// The dim layer is added first, so the panels are drawn over it. When createCsb() has already
// called close(), init still succeeds: the overlay has to live on for its delayed post to go out.
bool NewGuideLayer::init() {
    if (!eng::Layer::init()) return false;
    addChild(eng::LayerColor::create(eng::Color4B(0, 0, 0, kDimOpacity)));
    createCsb();
    addModalTouchListener(
        this, [this](eng::Touch* touch, eng::Event* event) { return onTouchBegan(touch, event); },
        [this](eng::Touch* touch, eng::Event* event) { onTouchEnded(touch, event); });
    return true;
}

bool NewGuideLayer::onTouchBegan(eng::Touch*, eng::Event*) { return true; }

// Picks the screen by level: 1 takes kFirstFile, 4 takes kFourthFile, and another level, say 2,
// leaves guideRoot null and closes at once.
void NewGuideLayer::createCsb() {
    const int level = UserData::getInstance()->getcurLevel();
    const char* file = level == 1 ? kFirstFile : level == 4 ? kFourthFile : nullptr;
    if (file) guideRoot = eng::ui::ScreenLoader::createNode(file);
    if (!guideRoot) {
        eng::log("NewGuideLayer: no tutorial for level %d (%s); closing so the level starts", level,
                 file ? file : "none of its own");
        close();
        return;
    }
    // Level 4 animates from the start; level 1 waits for startGuideAnimation() below.
    if (level == 4) loopTimeline(kFourthFile, guideRoot);
    guideRoot->setPosition(0, 200);
    addChild(guideRoot);

    struct Slide {
        const char* name;
        eng::Node* NewGuideLayer::*panel;
        float from;  // the side it comes in from, in panel widths
    };
    // Panel_1 goes from x 750 to -10 and settles at 0; Panel_2 mirrors it, from -750 to 10 to 0. A
    // missing panel leaves its field null, which close() skips.
    for (const Slide& slide : {Slide{"Panel_1", &NewGuideLayer::firstPanel, 1}, Slide{"Panel_2", &NewGuideLayer::secondPanel, -1}}) {
        eng::Node* panel = guideRoot->getChildByName(slide.name);
        this->*slide.panel = panel;
        if (!panel) {
            eng::log("NewGuideLayer: %s has no %s", file, slide.name);
            continue;
        }
        panel->setPosition(slide.from * kPanelWidth, 0);
        panel->runAction(eng::Sequence::create({eng::Delay::create(kSlideWait),
                                                eng::MoveTo::create(kSlideMain, eng::Vec2(-slide.from * kOvershoot, 0)),
                                                eng::MoveTo::create(kSlideSettle, eng::Vec2(0, 0))}));
    }

    auto* button = eng::ui::find<eng::ui::Button>(secondPanel, kCloseButton);
    if (!button) {
        // Nothing could close it: the level would never start.
        eng::log("NewGuideLayer: %s has no %s under Panel_2; closing so the level starts", file, kCloseButton);
        // The slide-ins already queued wait 0.5 s, while close() removes the overlay after 0.4 s,
        // so they don't get to move the panels.
        close();
        return;
    }
    button->addClickEventListener([this](eng::Ref* sender) { menuCallback(sender); });

    // The panels are at rest after 0.5 + 0.2 + 0.1 = 0.8 s, so the guide begins 0.1 s later. The
    // action sits on the overlay itself, so an earlier close() cancels it.
    if (level == 1) {
        runAction(eng::Sequence::create(
            {eng::Delay::create(kGuideStart), eng::Call::create([this] { startGuideAnimation(); })}));
    }
}

void NewGuideLayer::startGuideAnimation() {
    loopTimeline(kFirstFile, guideRoot);
    // One round lasts (290 + 79) / 60 = 6.15 s, with the effects about 4.83 s into it.
    guideRoot->runAction(eng::RepeatForever::create(eng::Sequence::create({
        eng::Delay::create(kCycleLead),
        eng::Call::create([this] { showEffects(); }),
        eng::Delay::create(kCycleTail),
    })));
}

void NewGuideLayer::showEffects() {
    for (int i = 0; i < 3; ++i) {
        // Three effects in a row, at x 249, 344 and 439.
        const eng::Vec2 at(249 + 95 * static_cast<float>(i), 709);
        // The removal waits on the overlay: closing stops it, and the effect goes with the overlay.
        if (eng::SkeletonAnimation* effect = playBoardEffect(kEffect, this, false, at, this)) effect->setLocalZOrder(1);
    }
}

void NewGuideLayer::menuCallback(eng::Ref*) { close(); }

void NewGuideLayer::close() {
    // Must come before the new actions below, which it would otherwise stop too. It also drops a
    // close already pending, so a second click restarts the delay instead of posting twice.
    stopAllActions();
    if (guideRoot) guideRoot->stopAllActions();
    struct Slide {
        eng::Node* panel;
        float to;
    };
    for (const Slide& slide : {Slide{firstPanel, 1}, Slide{secondPanel, -1}}) {
        if (!slide.panel) continue;
        slide.panel->runAction(eng::Sequence::create({
            eng::MoveTo::create(kSlideMain, eng::Vec2(-slide.to * kOvershoot, 0)),
            eng::MoveTo::create(kSlideSettle, eng::Vec2(slide.to * kPanelWidth, 0)),
        }));
    }
    // The slide out takes 0.2 + 0.1 = 0.3 s, so the panels are gone before the 0.4 s delay ends.
    runAction(eng::Sequence::create({eng::Delay::create(kCloseDelay), eng::Call::create([this] {
                                         // Posted first: the battle starts while the overlay is still attached.
                                         eng::NotificationCenter::instance().post(Notify::cmd_playconditionshow);
                                         // Kept last, since the removal may destroy the overlay.
                                         removeFromParent(true);
                                     })}));
}
