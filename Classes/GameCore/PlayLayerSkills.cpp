// The battle layer's hero and boss skills on the board: the board stops, a light dot flies
// from the caster's place on the top panel to each target, the target changes when its dot
// lands, and the board starts again. The random pickers also serve the items and the
// bonus time.

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

#include "Data/AudioManager.h"
#include "Data/UserData.h"
#include "GameCore/BoardEffects.h"
#include "GameCore/DownObstacle.h"
#include "GameCore/MagicSSData.h"
#include "GameCore/PlayLayer.h"
#include "GameCore/UpObstacle.h"
#include "engine/actions/Call.h"
#include "engine/actions/Delay.h"
#include "engine/actions/Sequence.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/TextObject.h"

namespace {

const eng::Vec2 kHeroFrom{100, 952};
const eng::Vec2 kBossFrom{650, 1002};
constexpr float kResumeSeconds = 0.5f;
// Seconds between two dots of one skill. The last of n dots starts n - 1 spacings after the first,
// which is what holdForFlights counts on.
constexpr float kDotSpacing = 0.4f;
constexpr int kPlacedUpZ = 1;

// The integer value a text starts with; 0 for a text that starts with none.
int leadingInt(const std::string& text) {
    // from_chars skips no spaces and takes no plus sign: "12abc" gives 12, but " 12" gives 0. A
    // number too large for int also gives 0, an id that no skill uses.
    int value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc{} ? value : 0;
}

// How many pieces a hero skill takes, by id: 1, 2 or 3 within each band of five.
int heroCount(int id) {
    static constexpr int kCounts[] = {1, 1, 2, 2, 3};
    // The id must be at least 1, since 0 would give index -1; the callers' range tests see to
    // that. Id 9 reaches this as 4, reads index 3 and takes 2 pieces.
    return kCounts[(id - 1) % 5];
}

// The code becomes the new obstacle's image index, and the effect is the name played on its cell
// as it appears.
struct BossPlacement {
    int code;
    const char* effect;
};

// The over-cell obstacle a boss skill puts over its piece, or none for other ids.
std::optional<BossPlacement> bossPlacement(int id) {
    if (id == 16 || id == 17 || id == 18) return BossPlacement{upObstacleCart, "gouwuchechuxian"};
    if (id == 19 || id == 20) return BossPlacement{upObstacleVenom, "guodongchuxian"};
    if (id == 21 || id == 22) return BossPlacement{upObstacleFurBallSmall, "huimaoqiuchuxian"};
    if (id == 23) return BossPlacement{upObstacleFurBallBig, "huamaoqiuchuxian"};
    return std::nullopt;
}

// Accepts null, so that getRandomOnc can pass cells without an obstacle.
bool isIce(const DownObstacle* ice) { return ice && iceLife(ice->getDisplayMode()).has_value(); }

}  // namespace

// The id selects a band: 1-5 turn normal pieces into special ones, 6-10 hit obstacles and 11-15
// recolour pieces. Any other id changes nothing, yet the board still stops and starts again. An
// object without text returns before the board is stopped, so nothing has to be undone.
void PlayLayer::heroSkillRun(eng::Ref* object) {
    const std::string* text = eng::textOf(object);
    if (!text) return;
    AudioManager::getInstance()->PlaySound("skill.MP3", false);
    eng::log("hero Skill start!!!!!");
    unscheduleUpdate();
    touchAllowed = false;
    const int id = leadingInt(*text);

    // Runs when a dot lands, not at launch. With itemRound set, overRoundNextShow passes over the
    // hazards and, outside bonus time, does not post cmd_oneroundover. Several dots may call it,
    // as it sets the same values each time.
    auto startItemRound = [this] {
        roundSettled = false;
        itemRound = true;
    };
    // Holds whole seconds: one or two dots give 0 and three give 1, so the update returns after
    // 0.5 or 1.5 seconds. The landing of the last dot is tracked separately by holdForFlights.
    int wait = 0;
    if (id >= 1 && id <= 5) {
        const std::vector<SushiSprite*> chosen = getRandomSS(heroCount(id));
        wait = static_cast<int>(kDotSpacing * static_cast<float>(chosen.size()));
        holdForFlights(chosen.size());
        for (size_t i = 0; i < chosen.size(); ++i) {
            SushiSprite* piece = chosen[i];
            piece->flyChange(static_cast<float>(i), kHeroFrom, true, eng::Call::create([piece] {
                // Picks one of three neighbouring modes starting at displayRowLine, so the order
                // of that enum matters here.
                piece->setDisplayMode(static_cast<DisplayMode>(displayRowLine + static_cast<int>(eng::arc4random() % 3)));
            }), true, 0);
        }
    } else if (id >= 6 && id <= 10) {
        std::vector<UpObstacle*> ups;
        std::vector<DownObstacle*> downs;
        // The count covers both lists together: id 10 hits three obstacles in all, for example two
        // over-cell ones and one ice.
        getRandomOnc(heroCount(id - 5), ups, downs);
        wait = static_cast<int>(kDotSpacing * static_cast<float>(ups.size()) +
                                kDotSpacing * static_cast<float>(downs.size()));
        // Both loops count from 0, so the two groups fly side by side and the longer list decides
        // the last landing.
        holdForFlights(std::max(ups.size(), downs.size()));
        for (size_t i = 0; i < ups.size(); ++i) {
            UpObstacle* up = ups[i];
            up->flyChange(static_cast<float>(i), kHeroFrom, true, eng::Call::create([up, startItemRound] {
                // The round flags are set first, so they already hold when the obstacle reacts to
                // the hit.
                startItemRound();
                up->judgeRemoveOrChange();
            }), true, 0);
        }
        for (size_t i = 0; i < downs.size(); ++i) {
            DownObstacle* ice = downs[i];
            ice->flyChange(static_cast<float>(i), kHeroFrom, true, eng::Call::create([ice, startItemRound] {
                startItemRound();
                ice->judgeRemoveOrChange();
            }), true, 0);
        }
    } else if (id >= 11 && id <= 15) {
        // Colours 0-5 of the spawn list; a piece of colour 1 takes one of the others.
        std::vector<int> colours;
        for (const std::string& entry : UserData::getInstance()->curLevelConfig->TypeTable) {
            const std::optional<int> code = parseSpawnCode(entry);
            // Entries that do not parse or are no plain colour are left out. Repeated ones stay,
            // so a colour listed twice is twice as likely to be drawn below.
            if (code && *code >= 0 && *code < kColourCount) colours.push_back(*code);
        }
        const std::vector<SushiSprite*> chosen = getRandomSS(heroCount(id - 10));
        wait = static_cast<int>(kDotSpacing * static_cast<float>(chosen.size()));
        holdForFlights(chosen.size());
        for (size_t i = 0; i < chosen.size(); ++i) {
            SushiSprite* piece = chosen[i];
            int colour = pieceColour1;
            if (colour == piece->getImgIndex()) {
                std::vector<int> others;
                for (const int c : colours) {
                    if (c != piece->getImgIndex()) others.push_back(c);
                }
                // Drawn at launch and carried to the landing. If the list offers no other colour,
                // the piece keeps its own; this also avoids a remainder by zero.
                colour = others.empty() ? piece->getImgIndex() : others[eng::arc4random() % others.size()];
            }
            piece->flyChange(static_cast<float>(i), kHeroFrom, true, eng::Call::create([piece, colour, startItemRound] {
                piece->setImgIndex(colour);
                startItemRound();
            }), true, 0);
        }
    } else if (id >= 16) {
        eng::log("this is enery skill!");
    }
    runAction(eng::Sequence::create({eng::Delay::create(static_cast<float>(wait) + kResumeSeconds), eng::Call::create([this] {
                                         eng::log("hero Skill end!!!!!");
                                         scheduleUpdate();
                                     })}));
}

// Follows the course of heroSkillRun with boss ids: 16-23 put an obstacle over a piece, 24 and 25
// turn a special piece back into a normal one, and other ids only stop and restart the board.
void PlayLayer::enerySkillRun(eng::Ref* object) {
    const std::string* text = eng::textOf(object);
    if (!text) return;
    AudioManager::getInstance()->PlaySound("bossskill.MP3", false);
    eng::log("ereny Skill start!!!!!");
    unscheduleUpdate();
    touchAllowed = false;
    const int id = leadingInt(*text);

    if (const std::optional<BossPlacement> placement = bossPlacement(id)) {
        // Only id 18 takes two pieces; fewer come back when fewer are eligible.
        const std::vector<SushiSprite*> chosen = getRandomSS(id == 18 ? 2 : 1);
        holdForFlights(chosen.size());
        for (size_t i = 0; i < chosen.size(); ++i) {
            SushiSprite* piece = chosen[i];
            // The cell is noted at launch, so that the landing can tell whether the piece is still
            // where the dot was sent.
            const twoInt cell{piece->getRow(), piece->getCol()};
            const BossPlacement what = *placement;
            piece->flyChange(static_cast<float>(i), kBossFrom, false, eng::Call::create([this, piece, cell, what] {
                const auto k = static_cast<size_t>(cellIndex(cell));
                // Another skill, a hazard or a refill may have changed the cell during the flight.
                if (pieces[k] != piece || piece->getRow() != cell.row || piece->getCol() != cell.col ||
                    upObstacles[k]) {
                    eng::log("boss skill: cell (%d, %d) changed during the flight; nothing placed", cell.row, cell.col);
                    return;
                }
                const eng::Vec2 centre = positionOfItem(cell.row, cell.col);
                playBoardEffect(what.effect, effectLayer, true, centre);
                UpObstacle* obstacle = UpObstacle::create(cell.row, cell.col);
                obstacle->setImgIndex(what.code);
                obstacle->setPosition(centre);
                boardLayer->addChild(obstacle, kPlacedUpZ);
                // The obstacle must be both a child of the board layer, to be drawn, and in the
                // grid, where the pickers and the test above find it.
                upObstacles[k] = obstacle;
                if (what.code == upObstacleVenom) actionEndCallback(piece);
                // The board has just changed, so the link check runs again after each placement.
                checkTableISOverLink();
            }), true, 0);
        }
    } else if (id == 24 || id == 25) {
        // This picker stops at displayArea, whereas getRandomFuncSS goes on to displayColourBomb.
        const std::vector<SushiSprite*> chosen = getRandomFuncSS2(1);
        holdForFlights(chosen.size());
        for (SushiSprite* piece : chosen) {
            piece->flyChange(0, kBossFrom, false, eng::Call::create([piece] { piece->setDisplayMode(displayNormal); }),
                             true, 0);
        }
    } else if (id <= 15) {
        eng::log("this is heroSkill!");
    }
    // The delay is the same for one dot or two; holdForFlights covers the time until the last one
    // lands.
    runAction(eng::Sequence::create({eng::Delay::create(kResumeSeconds), eng::Call::create([this] {
                                         eng::log("ereny Skill end!!!!!");
                                         scheduleUpdate();
                                     })}));
}

// Counts a group of flights as under way until its last dot has landed. flightsInAir is a counter,
// not a flag, so groups may overlap: it returns to 0 only after the last group is down.
void PlayLayer::holdForFlights(size_t longestList) {
    // An empty list has nothing to wait for, and longestList - 1 would wrap round to a huge
    // unsigned number.
    if (longestList == 0) return;
    ++flightsInAir;
    // For three dots this is 0.4 * 2 = 0.8 seconds plus the flight time of the last one.
    const float lastLanding = kDotSpacing * static_cast<float>(longestList - 1) + kFlightSeconds;
    runAction(eng::Sequence::create({eng::Delay::create(lastLanding),
                                     eng::Call::create([this] { --flightsInAir; })}));
}

// ---- pickers ----

bool PlayLayer::ssVecHasThisSS(const std::vector<SushiSprite*>& list, const SushiSprite* piece) {
    return std::find(list.begin(), list.end(), piece) != list.end();
}

namespace {

// Collects the pieces whose mode lies between displayRowLine and last, leaving out empty cells and
// those under an over-cell obstacle, then drops random ones until n remain. The range test relies
// on the order of the enum.
std::vector<SushiSprite*> specialsUpTo(const BoardGrids& grids, int n, DisplayMode last) {
    std::vector<SushiSprite*> found;
    for (size_t k = 0; k < grids.pieces.size(); ++k) {
        SushiSprite* piece = grids.pieces[k];
        if (!piece || grids.upObstacles[k]) continue;
        const DisplayMode mode = piece->getDisplayMode();
        if (mode >= displayRowLine && mode <= last) found.push_back(piece);
    }
    // With five found and n = 2, three random pieces go and the other two keep their grid order. A
    // negative n counts as 0 and empties the list.
    while (static_cast<int>(found.size()) > std::max(n, 0)) {
        found.erase(found.begin() + static_cast<std::ptrdiff_t>(eng::arc4random() % found.size()));
    }
    return found;
}

}  // namespace

std::vector<SushiSprite*> PlayLayer::getRandomFuncSS2(int n) { return specialsUpTo(grids, n, displayArea); }

std::vector<SushiSprite*> PlayLayer::getRandomFuncSS(int n) { return specialsUpTo(grids, n, displayColourBomb); }

// Appends to the caller's lists, which should arrive empty because their old entries would count
// towards n. A cell with both kinds of obstacle can give one entry to each list.
void PlayLayer::getRandomOnc(int n, std::vector<UpObstacle*>& ups, std::vector<DownObstacle*>& downs) {
    for (size_t k = 0; k < upObstacles.size(); ++k) {
        if (upObstacles[k] && upObstacles[k]->getDisplayMode() >= 0) ups.push_back(upObstacles[k]);
        if (isIce(downObstacles[k])) downs.push_back(downObstacles[k]);
    }
    // The drop draws between the lists while both hold entries; once one is empty the
    // other loses its first entries directly.
    while (static_cast<int>(ups.size() + downs.size()) > std::max(n, 0)) {
        // Never picks an empty list: the loop runs only while entries remain, and the coin is
        // tossed only when both lists have some. Three over-cell obstacles and two ices with n = 2
        // take three draws.
        const bool fromUps = downs.empty() || (!ups.empty() && (eng::arc4random() & 1) == 0);
        if (fromUps) {
            ups.erase(ups.begin());
        } else {
            downs.erase(downs.begin());
        }
    }
}

// Draws up to n different pieces that are normal, not marked for removal and accepted by
// judgeSSInZA for their cell. The result may be shorter than n, even empty, so callers must go by
// its size, as endGameStepShow does.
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
    // The empty test ends the loop when the pieces run out and keeps the remainder below from
    // dividing by zero. An n of 0 or less draws nothing.
    while (static_cast<int>(chosen.size()) < n && !eligible.empty()) {
        const size_t pick = eng::arc4random() % eligible.size();
        chosen.push_back(eligible[pick]);
        // Removing the drawn piece keeps it from being chosen twice, so no piece gets two dots
        // from one skill.
        eligible.erase(eligible.begin() + static_cast<std::ptrdiff_t>(pick));
    }
    return chosen;
}
