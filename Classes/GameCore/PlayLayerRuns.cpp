// The battle layer's run detection and removal.

#include "Data/NotificationNames.h"
#include "GameCore/PlayLayer.h"
#include "GameCore/RunScan.h"
#include "engine/core/NotificationCenter.h"

void PlayLayer::getColChain(SushiSprite* piece, std::vector<SushiSprite*>& list) const {
    list = runThrough(grids, piece, RunAxis::horizontal);
}

void PlayLayer::getRowChain(SushiSprite* piece, std::vector<SushiSprite*>& list) const {
    list = runThrough(grids, piece, RunAxis::vertical);
}

void PlayLayer::checkAndRemoveChain() {
    // The top panel refreshes its goals on every chain check.
    eng::NotificationCenter::instance().post(Notify::cmd_refushcondition);
}

void PlayLayer::actionEndCallback(eng::Node*) {}
