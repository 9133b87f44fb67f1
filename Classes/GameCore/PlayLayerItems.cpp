// The battle layer's items on the board.

#include "GameCore/PlayLayer.h"

int PlayLayer::judgeStartItemUse(const levelConfigureItem&) { return 0; }

void PlayLayer::itemFunc(eng::Ref*) {}
