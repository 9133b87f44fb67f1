// The battle layer's hint, no-move check and reshuffle.

#include "GameCore/PlayLayer.h"

void PlayLayer::tipScheduleControl() {}

void PlayLayer::tipStopLogic() {}

bool PlayLayer::checkTableISOverLink() { return false; }

void PlayLayer::washAllPan(eng::Ref*) {}
