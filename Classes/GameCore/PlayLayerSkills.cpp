// The battle layer's hero and boss skills on the board.

#include "GameCore/MagicSSData.h"
#include "GameCore/PlayLayer.h"
#include "engine/core/Random.h"

void PlayLayer::heroSkillRun(eng::Ref*) {}

void PlayLayer::enerySkillRun(eng::Ref*) {}

std::vector<SushiSprite*> PlayLayer::getRandomSS(int n) {
    std::vector<SushiSprite*> eligible;
    const MagicSSData* rules = MagicSSData::getInstance();
    for (SushiSprite* piece : pieces) {
        if (piece && !piece->getIsNeedRemove() && piece->getDisplayMode() == displayNormal &&
            rules->judgeSSInZA(piece->getRow(), piece->getCol())) {
            eligible.push_back(piece);
        }
    }
    std::vector<SushiSprite*> chosen;
    while (static_cast<int>(chosen.size()) < n && !eligible.empty()) {
        const size_t pick = eng::arc4random() % eligible.size();
        chosen.push_back(eligible[pick]);
        eligible.erase(eligible.begin() + static_cast<std::ptrdiff_t>(pick));
    }
    return chosen;
}
