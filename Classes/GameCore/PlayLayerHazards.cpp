// The battle layer's per-round hazards: venom, fur balls, coins, eggs and peas.

#include "GameCore/PlayLayer.h"

void PlayLayer::judgeWanDouDead(SushiSprite*) {}

void PlayLayer::judgeCoinDead() {}

void PlayLayer::maoqiu1Dead() {}
