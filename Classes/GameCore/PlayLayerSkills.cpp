// The battle layer's hero and boss skills on the board.

#include "GameCore/PlayLayer.h"

void PlayLayer::heroSkillRun(eng::Ref*) {}

void PlayLayer::enerySkillRun(eng::Ref*) {}
