// The battle layer's round phases: combo texts, the no-move check, the hazards and the
// round's end; the pause and resume of the colour-bomb effects; the bonus time; and the
// end of the battle, after which the board stays still.

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "Data/AudioManager.h"
#include "Data/CREATE_EFFECT_SPINE.h"
#include "Data/NotificationNames.h"
#include "Data/UserData.h"
#include "GameCore/PlayLayer.h"
#include "engine/actions/Call.h"
#include "engine/actions/Delay.h"
#include "engine/actions/Sequence.h"
#include "engine/core/Log.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/TextObject.h"
#include "engine/media/SkeletonAnimation.h"
#include "engine/ui/ScreenLoader.h"
#include "engine/ui/Timeline.h"

namespace {

// Pairs the sound and the skeleton name of one combo text, so that a single index in comboEffect
// picks both.
struct ComboText {
    const char* sound;
    const char* skeleton;
};
// Ordered by combo size: entry 0 belongs to a combo of 3, entry 4 to a combo of 7 or more. A
// change in length must go together with the clamp in comboEffect.
constexpr std::array<ComboText, 5> kComboTexts{{{"combo3.MP3", "Good"},
                                                {"combo4.MP3", "Great"},
                                                {"combo5.MP3", "incredible"},
                                                {"combo6.MP3", "perfect"},
                                                {"combo7.MP3", "wonderful"}}};
constexpr const char* kBonusSound = "bounstime.MP3";
constexpr const char* kBonusBanner = "JSTime.csb";
constexpr const char* kAnimation = "animation";
const eng::Vec2 kComboPosition{375, 667};
const eng::Vec2 kBonusFlightStart{615, 1250};
constexpr float kComboTail = 0.05f;
constexpr float kBonusStartDelay = 0.5f;
constexpr float kBannerRetry = 1.0f;
constexpr float kBannerSeconds = 1.5f;
// Has the same value as kDotSpacing, with which holdForFlights times these flights. If only one of
// them changes, the wait in endGameStepShow and the hold no longer agree.
constexpr float kFlightPitch = 0.4f;
constexpr double kLongestPause = 5.0;

eng::Action* after(float seconds, std::function<void()> fn) {
    return eng::Sequence::create({eng::Delay::create(seconds), eng::Call::create(std::move(fn))});
}

}  // namespace

// Works as a state machine on roundPhase. Phases 0 to 3 may hand over to another method and
// return, and the round then continues only when this method is called again. The update stopped
// in phase 0 is scheduled again here only in phase 4, so a path that never gets there leaves the
// board standing.
void PlayLayer::overRoundNextShow() {
    if (battleOver) return;
    switch (roundPhase) {
    case 0:
        unscheduleUpdate();
        touchAllowed = false;
        // A combo of 3 gives n = 0, the first text; a combo of 2 or less goes straight on to phase
        // 1, as does any combo in bonus time.
        if (comboCount > 2 && !bonusTime) {
            const int n = comboCount - 3;
            // Cleared here as well, because this branch returns before the reset below.
            comboCount = 0;
            comboEffect(n);
            return;
        }
        roundPhase = 1;
        comboCount = 0;
        [[fallthrough]];
    case 1:
        if (!bonusTime) {
            checkTableISOverLink();
            return;
        }
        roundPhase = 2;
        [[fallthrough]];
    case 2:
    case 3:
        // Hazards never follow an item, whichever phase the machine entered at.
        if (itemRound) roundPhase = 4;
        // Phases 2 and 3 share their entry, so the value is tested again here. A bonus round
        // arrives from phase 1 with the value 2 and takes this branch unless itemRound has just
        // moved it to 4.
        if (roundPhase == 2) {
            duyeChangeSS();
            return;
        }
        if (roundPhase == 3) {
            maoqiuRunNing();
            return;
        }
        [[fallthrough]];
    case 4: {
        phasesRunning = false;
        venomHitThisRound = false;
        scheduleUpdate();
        // Back to 0, so that the next call starts a new round with the combo check.
        roundPhase = 0;
        // The flag test decides what the call is for: here it is made only while hintTimerOn is
        // false, but endGameSuccess, endGameStepShow and battleOverStop make the same call only
        // while it is true.
        if (!bonusTime && !hintTimerOn) tipScheduleControl();
        eng::log("回合结束XXXXXXXXXXX1");
        // Every bonus round reaches the top panel: it ends the level from one of them.
        if (!itemRound || bonusTime) eng::NotificationCenter::instance().post(Notify::cmd_oneroundover);
        eng::log("回合结束XXXXXXXXXXX2");
        return;
    }
    default: return;
    }
}

void PlayLayer::comboEffect(int n) {
    if (battleOver) return;
    // The clamp keeps the index inside the table: a combo of 9 arrives as n = 6 and shows entry 4.
    const ComboText& text = kComboTexts[static_cast<size_t>(std::clamp(n, 0, 4))];
    AudioManager::getInstance()->PlaySound(text.sound, false);
    // Both the normal end and the failure path continue through this, entering the round at phase
    // 1 so that the combo check does not run twice.
    auto goOn = [this] {
        roundPhase = 1;
        overRoundNextShow();
    };
    eng::SkeletonAnimation* effect = CREATE_EFFECT_SPINE(text.skeleton, effectLayer, false, {0.5f, 0.5f});
    // Without a running animation no end event would come and the round would wait for ever, so
    // the failure path continues at once.
    if (!effect || !effect->setAnimation(0, kAnimation, false)) {
        eng::log("combo text %s cannot play; the round goes on", text.skeleton);
        if (effect) effect->removeFromParent(true);
        goOn();
        return;
    }
    effect->setPosition(kComboPosition);
    // showBonusBanner looks for this tag and waits while a combo text is still on the effect
    // layer.
    effect->setTag(kComboTag);
    effect->setEndListener([this, effect, goOn](eng::TrackEntry*) {
        // The reference is taken only when the animation ends. Held in the listener from the
        // start, it would make the effect own itself; here it just keeps the effect alive through
        // the short tail until it is removed.
        const eng::RefPtr<eng::SkeletonAnimation> held(effect);
        runAction(after(kComboTail, [held, goOn] {
            goOn();
            held->removeFromParent(true);
        }));
    });
}

// One notification serves both directions: a null object stops the board, and an object with a
// text starts the update again after that many seconds.
void PlayLayer::stopPlayTimerForExplort(eng::Ref* object) {
    if (battleOver) return;
    if (!object) {
        unscheduleUpdate();
        touchAllowed = false;
        return;
    }
    double seconds = 0;
    const std::string* text = eng::textOf(object);
    if (text) {
        char* end = nullptr;
        // strtod sets errno on a range error but does not clear it on success, so an old ERANGE
        // would spoil a good number.
        errno = 0;
        seconds = std::strtod(text->c_str(), &end);
        // The whole text must be a number: "1.5" waits 1.5 seconds, while "1.5s" leaves a
        // character unread and counts as 0.
        if (end == text->c_str() || *end != '\0' || errno == ERANGE || std::isnan(seconds) || seconds < 0) {
            eng::log("cmd_stopplaytimer: \"%s\" is no delay; the board resumes at once", text->c_str());
            seconds = 0;
        }
    } else {
        eng::log("cmd_stopplaytimer: the object is no text; the board resumes at once");
    }
    // Caps the delay, so "9" waits 5 seconds, and so does an infinite value, which passes the
    // checks above.
    seconds = std::min(seconds, kLongestPause);
    runAction(after(static_cast<float>(seconds), [this] {
        // Tested again because the battle may end during the delay.
        if (!battleOver) scheduleUpdate();
    }));
}

void PlayLayer::endGameSuccess(eng::Ref*) {
    if (battleOver) return;
    goalsMet = true;
    // A bonus round that counted as an item round would never reach the top panel.
    itemRound = false;
    unscheduleUpdate();
    if (hintTimerOn) tipScheduleControl();
    touchAllowed = false;
    runAction(after(kBonusStartDelay, [this] { showBonusBanner(); }));
}

// Calls itself again each second until the combo text has gone, then shows the banner and starts
// the bonus time when it leaves.
void PlayLayer::showBonusBanner() {
    if (battleOver) return;
    if (effectLayer->getChildByTag(kComboTag)) {
        runAction(after(kBannerRetry, [this] { showBonusBanner(); }));
        return;
    }
    AudioManager::getInstance()->PlaySound(kBonusSound, false);
    auto startBonus = [this] {
        if (battleOver) return;
        // Set before the update is scheduled, so that the first update already runs in bonus time.
        bonusTime = true;
        scheduleUpdate();
    };
    eng::Node* banner = eng::ui::ScreenLoader::createNode(kBonusBanner);
    if (!banner) {
        eng::log("bonus banner %s cannot show; the bonus time starts at once", kBonusBanner);
        startBonus();
        return;
    }
    addChild(banner, kBonusBannerZ);
    // The timeline is optional: without it the banner stands still for the same 1.5 seconds, since
    // the delay below does not depend on it.
    if (eng::ui::Timeline* timeline = eng::ui::ScreenLoader::createTimeline(kBonusBanner)) {
        banner->runAction(timeline);
        timeline->gotoFrameAndPlay(0, false);
    }
    const eng::RefPtr<eng::Node> held(banner);
    runAction(after(kBannerSeconds, [held, startBonus] {
        startBonus();
        held->removeFromParent(true);
    }));
}

// Turns the moves left into flights to random pieces. While a refill is pending or the board is
// busy it only clears bonusStepShown and leaves the moves untouched.
void PlayLayer::endGameStepShow() {
    if (battleOver) return;
    if (refillPending || boardBusy) {
        bonusStepShown = false;
        return;
    }
    bonusStepShown = true;
    unscheduleUpdate();
    if (hintTimerOn) tipScheduleControl();
    touchAllowed = false;
    const int moves = std::max(0, UserData::getInstance()->remainStepNum);
    const std::vector<SushiSprite*> chosen = getRandomSS(moves);
    // One pitch for each flight and one more at the end: three pieces give 3 * 0.4 + 0.4 = 1.6
    // seconds.
    const float wait = static_cast<float>(chosen.size()) * kFlightPitch + kFlightPitch;
    // Nothing fires or falls before the last flight has landed and counted its move.
    holdForFlights(chosen.size());
    runAction(after(wait, [this] {
        if (battleOver) return;
        UserData::getInstance()->pendingScore = 0;
        scheduleUpdate();
        roundSettled = false;
        comboSwapPending = false;
    }));
    for (size_t i = 0; i < chosen.size(); ++i) chosen[i]->endFlyChange(static_cast<int>(i), kBonusFlightStart);
    // Each move left counts down once, with a piece to convert or without one.
    for (size_t i = chosen.size(); i < static_cast<size_t>(moves); ++i) {
        // getRandomSS may return fewer pieces than asked for: with 5 moves and 3 pieces, i runs
        // over 3 and 4 and two moves are counted here.
        eng::NotificationCenter::instance().post(Notify::step);
    }
}

void PlayLayer::battleOverStop(eng::Ref*) {
    // Delayed calls that are already running cannot be taken back here; they test this flag when
    // they fire and then leave the board stopped.
    battleOver = true;
    unscheduleUpdate();
    if (hintTimerOn) tipScheduleControl();
    tipStopLogic();
    touchAllowed = false;
    washHeld = 0;
}
