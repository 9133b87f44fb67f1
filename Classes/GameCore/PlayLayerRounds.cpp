// The battle layer's round phases. Until the phase machine is built a round closes as soon
// as the board rests: play goes on at once and the top panel hears of the round.

#include "Data/NotificationNames.h"
#include "GameCore/PlayLayer.h"
#include "engine/core/NotificationCenter.h"

void PlayLayer::overRoundNextShow() {
    phasesRunning = false;
    roundPhase = 0;
    scheduleUpdate();
    if (!itemRound) eng::NotificationCenter::instance().post(Notify::cmd_oneroundover);
}

void PlayLayer::stopPlayTimerForExplort(eng::Ref*) {}

void PlayLayer::endGameSuccess(eng::Ref*) {}

void PlayLayer::endGameStepShow() {}
