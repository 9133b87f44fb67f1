/*
 * Builds the board pieces and turns piece codes and modes into what they show, score and play. A
 * new piece first consults the goals and cool-down in UserData to become a pea, and otherwise
 * draws a colour. Later changes enter through setImgIndex, which splits a code into picture index
 * and mode and passes on to setDisplayMode; the index is stored first because the look depends on
 * it. Blasts and score labels are placed at the piece's own position, so their layer and the
 * piece's parent must share one coordinate space.
 */
#include "GameCore/SushiSprite.h"

#include <charconv>
#include <string>

#include "Data/AudioManager.h"
#include "Data/NotificationNames.h"
#include "Data/UserData.h"
#include "GameCore/BoardEffects.h"
#include "GameCore/BoardSounds.h"
#include "GameCore/DownObstacle.h"
#include "GameCore/FlyEffectManager.h"
#include "GameCore/MagicSSData.h"
#include "GameCore/boardPictureTable.h"
#include "engine/actions/Call.h"
#include "engine/actions/Delay.h"
#include "engine/actions/FadeOut.h"
#include "engine/core/Log.h"
#include "engine/actions/MoveBy.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Random.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/ScaleBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/media/SkeletonAnimation.h"
#include "engine/core/TextObject.h"
#include "engine/ui/Find.h"
#include "engine/ui/ScreenLoader.h"
#include "engine/ui/TextBMFont.h"

namespace {

constexpr float kPieceScale = 0.95f;
constexpr float kArrowScale = 0.65f;
constexpr int kSpecialZOrder = 2;
constexpr int kBlastZOrder = 2;
constexpr int kPeaCoolDown = 40;
constexpr const char* kPeaGoal = "8";
constexpr const char* kArrowSkeleton = "jiantou";
constexpr const char* kLineBlast = "hengshuxiaochu";
constexpr const char* kAreaBlast = "nengliangzhubaozha";
constexpr const char* kBombWave = "shifanghuasezhu_add";

// A goal target is read as a floating-point number; a text that is none reads 0.
double targetOf(const std::string& text) {
    double value = 0;
    // from_chars leaves value alone when it finds no number and stops at the first character that
    // does not fit, so "12x" reads 12.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace

float SushiSprite::getContentWidth() {
    static float cached = 0;
    if (cached == 0) cached = eng::Sprite::create(std::string(piecePictures[0]))->getContentSize().width;
    return cached;
}

// Call it once per new piece, since a call moves the counters. Only the first pea goal is
// consulted, as each path through its block returns. After a pea the cool-down is 40: the next 40
// calls count it down to 0 and answer false, and the 41st may drop again.
bool SushiSprite::dropWandou() {
    UserData* user = UserData::getInstance();
    if (!user->curLevelConfig) return false;
    for (const ConditionItem& goal : user->curLevelConfig->ConditionTable) {
        if (goal.condition != kPeaGoal) continue;
        // Tested before the cool-down, which therefore stands still once the target is reached.
        if (user->dropWandouNum >= targetOf(goal.conditionNum)) return false;
        if (user->wandouCoolDown > 0) {
            --user->wandouCoolDown;
            return false;
        }
        ++user->dropWandouNum;
        user->wandouCoolDown = kPeaCoolDown;
        return true;
    }
    return false;
}

SushiSprite* SushiSprite::create(int row, int col) {
    auto* piece = new SushiSprite();
    piece->row = row;
    piece->col = col;
    // A pea goes through setImgIndex to take its mode and score values; a colour piece keeps the
    // field defaults, normal mode and 10 points.
    if (dropWandou()) {
        piece->init(std::string(piecePictures[piecePea]));
        piece->setImgIndex(piecePea);
    } else {
        const uint32_t draw = eng::arc4random();
        const levelConfigureItemPtr& level = UserData::getInstance()->curLevelConfig;
        if (level) {
            piece->imgIndex = spawnColour(level->TypeTable, draw);
        } else {
            piece->imgIndex = static_cast<int>(draw % kColourCount);
            eng::log("no level configuration: new piece takes colour %d from 0-5", piece->imgIndex);
        }
        piece->init(std::string(piecePictures[piece->imgIndex]));
    }
    piece->autorelease();
    return piece;
}

void SushiSprite::setImgIndex(int code) {
    if (code == pieceNone || code == pieceRandom) return;
    if (code < pieceRandom) {
        eng::log("SushiSprite: %d is not a piece code; piece kept", code);
        return;
    }
    const std::optional<PieceForm> form = pieceFormOfCode(code);
    // Runs before the form test, so a code of 10 or more without a form still clears the children
    // and the ignoreCheck flag.
    if (code >= 10) {
        ignoreCheck = false;
        removeAllChildren();
    }
    if (!form) return;
    imgIndex = form->imgIndex;
    setDisplayMode(form->mode);
}

void SushiSprite::updateIMG() { setPicture(std::string(piecePictures[imgIndex])); }

// Only the bookkeeping changes; the node's position on screen is left to the caller.
void SushiSprite::SetSushiSpriteCell(int k) {
    if (!isCellIndex(k)) {
        eng::log("SushiSprite: cell %d is outside the board; piece stays at %d,%d", k, row, col);
        return;
    }
    const twoInt cell = cellOfIndex(k);
    row = cell.row;
    col = cell.col;
    cellVec = toCellPoint(cell);
}

// The old children go first, or an earlier skeleton or tip pulse would stay visible with the new
// one. With the picture emptied, the node gets the cell's square size by hand.
void SushiSprite::showSkeleton(std::string_view name) {
    removeAllChildren();
    setPicture("");
    const float w = getContentWidth();
    setContentSize(eng::Size(w, w));
    addLoopingLook(std::string(name), this, kPieceScale);
}

// The rule is looked up with the current picture index, and only the values it carries replace the
// stored ones. Mode and scores are written before the look is examined, so they hold even when the
// look is kept.
void SushiSprite::setDisplayMode(DisplayMode mode) {
    displayMode = mode;
    const DisplayModeRule rule = displayModeRule(mode, imgIndex);
    if (rule.meScore) meScore = *rule.meScore;
    if (rule.score) score = *rule.score;
    if (rule.scoreSize) scoreSize = *rule.scoreSize;
    if (rule.imgIndex) imgIndex = *rule.imgIndex;
    if (rule.look == PieceLook::unchanged) return;
    if (rule.lookName.empty()) {
        // A line or area mode asked of a coin, pea, egg or colour bomb: no skeleton of
        // that colour exists, so the piece keeps its look.
        eng::log("SushiSprite: no look of mode %d for picture index %d; look kept", mode, imgIndex);
        return;
    }
    if (rule.look == PieceLook::picture) {
        removeAllChildren();
        setPicture(std::string(rule.lookName));
        if (mode == displayNormal) setScale(kPieceScale);
        return;
    }
    showSkeleton(rule.lookName);
    if (mode == displayRowLine || mode == displayColumnLine) {
        // Added after showSkeleton, which would otherwise remove the arrow with the other
        // children. One skeleton serves both directions and is turned by 90 degrees for a column.
        if (eng::SkeletonAnimation* arrow = addLoopingLook(kArrowSkeleton, this, kArrowScale)) {
            if (mode == displayRowLine) {
                arrow->setPosition(arrow->getPosition() + eng::Vec2(-3.5f, 0));
            } else {
                arrow->setRotation(90);
                arrow->setPosition(arrow->getPosition() + eng::Vec2(5, 2));
            }
        }
        setLocalZOrder(kSpecialZOrder);
    }
}

int SushiSprite::getDSScore() const {
    const DownObstacle* ice = MagicSSData::getInstance()->downObstacleAt(row, col);
    return meScore + (ice ? ice->getMeScore() : 0);
}

void SushiSprite::addLineEffect(eng::Node* layer, bool column) {
    eng::SkeletonAnimation* effect = playBoardEffect(kLineBlast, layer, true, getPosition());
    if (!effect) return;
    effect->setLocalZOrder(kBlastZOrder);
    // Stretched toward the far side of the board; a row blast in column 0 has width 0.
    const int offset = (column ? row : col) - 4;
    if (column) effect->setRotation(90);
    if (offset == 0) return;
    // A row blast in column 6 has offset 2 and factor 1.5, one in column 8 offset 4 and factor 2;
    // in column 4 the effect keeps its own scale.
    const auto stretch = static_cast<float>(1 + 0.25 * offset);
    if (column) {
        effect->setScale(1, stretch);
    } else {
        effect->setScale(stretch, 1);
    }
}

void SushiSprite::explodeAction(eng::Node* layer, int n) {
    switch (displayMode) {
    case displayRowLine: addLineEffect(layer, false); break;
    case displayColumnLine: addLineEffect(layer, true); break;
    case displayCross:
        addLineEffect(layer, false);
        addLineEffect(layer, true);
        break;
    case displayArea:
        if (eng::SkeletonAnimation* effect = playBoardEffect(kAreaBlast, layer, true, getPosition())) {
            effect->setLocalZOrder(kBlastZOrder);
        }
        break;
    case displayColourBomb: {
        // The layer is held so that the wave has somewhere to go when it starts.
        const eng::RefPtr<eng::Node> target(layer);
        // Starts 0.2 seconds after the call and reads the piece's position then, not at the call.
        // An n other than 0 or 1 shows no wave.
        auto wave = [this, target, n] {
            if (n != 0 && n != 1) return;
            eng::SkeletonAnimation* effect = playBoardEffect(kBombWave, target.get(), true, getPosition());
            if (effect) effect->setLocalZOrder(kBlastZOrder);
        };
        runAction(eng::Sequence::create({eng::Delay::create(0.2f), eng::Call::create(wave)}));
        break;
    }
    default: break;
    }
}

void SushiSprite::dropAction(eng::Node*) {
    if (imgIndex < pieceColour0 || imgIndex > pieceColour5) return;
    // The two sequences run side by side: the piece is squashed for 0.1 seconds, hops up by 15
    // while its scale returns, and is down again at 0.3. The moves cancel, so it ends where it
    // began.
    runAction(eng::Sequence::create({eng::Delay::create(0.1f), eng::MoveBy::create(0.1f, eng::Vec2(0, 15)),
                                     eng::MoveBy::create(0.1f, eng::Vec2(0, -15))}));
    runAction(eng::Sequence::create(
        {eng::ScaleTo::create(0.1f, 1.14f, 0.665f), eng::ScaleTo::create(0.1f, kPieceScale, kPieceScale)}));
}

// Clears an earlier pulse first, so that one child at most carries kTipTag and TipStop can find
// it. The pulse swells to 1.2 and back twice in 3.2 seconds, then stays until TipStop or a change
// of look removes it.
void SushiSprite::tipEffect() {
    TipStop();
    eng::Sprite* pulse = eng::Sprite::create(std::string(piecePictures[imgIndex]));
    const eng::Size size = pulse->getContentSize();
    pulse->setPosition(size.width / 2, size.height / 2);
    addChild(pulse, 0, kTipTag);
    eng::ScaleBy* grow = eng::ScaleBy::create(0.8f, 1.2f);
    pulse->runAction(eng::Sequence::create({grow, grow->reverse(), grow->clone(), grow->reverse()}));
}

void SushiSprite::TipStop() {
    if (getChildByTag(kTipTag)) removeChildByTag(kTipTag, true);
}

void SushiSprite::showScore(int points, int colour) {
    if (points < 1) return;
    // A piece without a colour gets a random one whatever was asked for. This has to come before
    // the next test, where -1 would otherwise take the picture index, say 7, and ask for SH_7.csb.
    if (imgIndex > pieceColour5) colour = static_cast<int>(eng::arc4random() % kColourCount);
    if (colour < 0) {
        colour = imgIndex;
    } else if (colour > pieceColour5) {
        colour = static_cast<int>(eng::arc4random() % kColourCount);
    }
    eng::Node* layer = MagicSSData::getInstance()->getEffectLayer();
    if (!layer) {
        eng::log("SushiSprite: no effect layer for a score label");
        return;
    }
    eng::Node* label = eng::ui::ScreenLoader::createNode(eng::formatText("SH_%d.csb", colour));
    if (!label) return;
    eng::Node* panel = eng::ui::find<eng::Node>(label, "Panel_1");
    if (auto* text = eng::ui::find<eng::ui::TextBMFont>(panel, "fnt_SH")) {
        text->setString(std::to_string(points));
    }
    label->setPosition(getPosition());
    layer->addChild(label);
    // The label belongs to the layer and removes itself after 1.5 seconds, so it can outlive the
    // piece that scored.
    label->runAction(eng::Sequence::create(
        {eng::MoveBy::create(1.0f, eng::Vec2(0, 32)), eng::FadeOut::create(0.5f), eng::RemoveSelf::create()}));
}

void SushiSprite::remAudioShow(int n) {
    const std::string_view sound = pieceRemoveSound(displayMode, n);
    if (!sound.empty()) AudioManager::getInstance()->PlaySound(std::string(sound), false);
}

void SushiSprite::flyChange(float n, eng::Vec2 from, bool red, eng::Action* then, bool straight, float extraDelay) {
    runAction(flightSequence(this, n, from, red, straight, extraDelay, then));
}

void SushiSprite::endFlyChange(int i, eng::Vec2 from) {
    // Comes to 0.4 seconds times i: i = 0 starts at once and i = 3 after 1.2 seconds, so the dots
    // leave one by one.
    const double wait = (i + 1) * 0.4 - 0.4;
    auto becomeSpecial = [this] {
        showScore(kBonusPoints, -1);
        UserData* user = UserData::getInstance();
        user->pendingScore = kBonusPoints;
        eng::NotificationCenter::instance().post(Notify::testloadingBar,
                                                 eng::TextObject::create(std::to_string(user->pendingScore)));
        // Depends on the three modes from displayRowLine on having consecutive values. The step
        // notice follows once the new mode is in place.
        setDisplayMode(static_cast<DisplayMode>(displayRowLine + static_cast<int>(eng::arc4random() % 3)));
        eng::NotificationCenter::instance().post(Notify::step);
    };
    auto setOff = [this, from] {
        AudioManager::getInstance()->PlaySound(std::string(bonusSpecialSound), false);
        FlyEffectManager::getInstance()->createFlyEffect(MagicSSData::getInstance()->getEffectLayer(), from,
                                                         getPosition(), true, false, kFlightSeconds);
    };
    // The second delay equals the dot's flight time, so the change comes as the dot arrives.
    runAction(eng::Sequence::create({eng::Delay::create(static_cast<float>(wait)), eng::Call::create(setOff),
                                     eng::Delay::create(kFlightSeconds), eng::Call::create(becomeSpecial)}));
}
