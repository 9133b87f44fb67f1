/*
 * Settles a finished battle and shows its result page beside a ranking page. The level, stars and
 * score are copied from UserData once, and all later steps use the copies. The ranking is loaded
 * first, because recording a score already rebuilds it. Then the result is recorded, the rewards
 * are granted and the stars are animated, in that order: the reward row depends on a flag set
 * while recording. A frame counter keeps confetti falling until one of the three leaving buttons
 * replaces the scene.
 */
#include "UI/BalanceLayer.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "Data/AudioManager.h"
#include "Data/CREATE_EFFECT_SPINE.h"
#include "Data/LoadingSaveData.h"
#include "Data/NotificationNames.h"
#include "Data/SaveGroup.h"
#include "Data/SaveLoadData.h"
#include "Data/TipsLayer.h"
#include "Data/UserData.h"
#include "Network/ThirdSdkMgr.h"
#include "UI/BattleShared.h"
#include "UI/heroSprite.h"
#include "UI/mainMenuLayer.h"
#include "engine/actions/Call.h"
#include "engine/actions/Delay.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Random.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/TouchListener.h"
#include "engine/media/SkeletonAnimation.h"
#include "engine/media/TrackEntry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Find.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScreenLoader.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TableView.h"
#include "engine/ui/TextBMFont.h"

namespace {

constexpr const char* kClickSound = "Button01.MP3";
const eng::Vec2 kCentre(0.5f, 0.5f);
// Star k (from 1) fills slot kStarSlots[k - 1]: middle, left, right.
constexpr int kStarSlots[] = {1, 0, 2};
// Shared by the star bursts and the sparkles, as their order among resultPanel's children.
constexpr int kStarZ = 12;


// A reward amount; a text that is not a whole number grants nothing.
int rewardOf(const std::string& text, const char* what) {
    // Empty text means no reward and is not logged; "12x" is logged. Both give 0.
    const std::optional<int> amount = wholeNumber(text);
    if (!amount && !text.empty()) eng::log("BalanceLayer: %s reward \"%s\" is not a whole number", what, text.c_str());
    return amount.value_or(0);
}

}  // namespace

BalanceLayer* BalanceLayer::create() { return eng::create<BalanceLayer>(); }

bool BalanceLayer::init() {
    if (!eng::Layer::init()) return false;
    initCSB();
    takeEveryTouch(this);
    return true;
}

// initCSB() registers this object as an observer; left registered, a later ranking notification
// would call a destroyed layer.
BalanceLayer::~BalanceLayer() { eng::NotificationCenter::instance().removeAllObservers(this); }

void BalanceLayer::initCSB() {
    eng::Node* root = eng::ui::ScreenLoader::createNode(kScreenFile);
    if (root) addChild(root);
    pageScroll = root ? dynamic_cast<eng::ui::ScrollView*>(root->getChildByName("ScrollView_1")) : nullptr;
    eng::Node* resultPage = pageScroll ? pageScroll->getChildByName("XuanGuan_M") : nullptr;
    eng::Node* rankPage = pageScroll ? pageScroll->getChildByName("PaiHangBang") : nullptr;
    if (!pageScroll) eng::log("%s: no ScrollView_1", kScreenFile);
    getPaiHangBang();
    // Runs even when the screen has no scroll view, so the battle is still recorded.
    getJieSuan();
    if (resultPage && resultPanel) resultPage->addChild(resultPanel);
    if (rankPage && ranking.panel()) rankPage->addChild(ranking.panel());
    // Only outside updates need the observer; a score recorded during getJieSuan() refreshes the
    // ranking by a direct call.
    eng::NotificationCenter::instance().addObserver(this, Notify::updateRankList, &BalanceLayer::updateRankList);
}

eng::Node* BalanceLayer::innerPanel() const { return resultPanel ? resultPanel->getChildByName("Panel_1") : nullptr; }

void BalanceLayer::getJieSuan() {
    UserData* user = UserData::getInstance();
    // Kept as a copy because btn_KS moves UserData's current level on, while this screen still
    // refers to the level just played.
    levelNumber = user->curLevel;
    battleStars = user->resultStarNum;
    battleScore = user->resultScore;
    resultPanel = eng::ui::ScreenLoader::createNode(kResultFile);
    eng::Node* panel = innerPanel();
    if (resultPanel && !panel) eng::log("%s: no Panel_1", kResultFile);
    if (panel) {
        for (const char* name : {"btn_SX", "btn_GN", "btn_KS"}) {
            if (auto* button = eng::ui::find<eng::ui::Button>(panel, name)) {
                button->addClickEventListener([this](eng::Ref* sender) { bLayerClickBack(sender); });
            }
        }
        if (auto* next = eng::ui::find<eng::ui::Button>(panel, "btn_KS")) {
            next->setScale(0.9f);
            if (eng::SkeletonAnimation* glow = CREATE_EFFECT_SPINE("kaishianniu", panel, false, kCentre)) {
                glow->setAnimation(0, "animation", true);
                glow->setPosition(next->getPosition());
                glow->setLocalZOrder(1);
            }
        }
        // Order 5 against the glow's 1, so that the glow does not cover the image.
        if (eng::Node* image = panel->findDescendant("Image_KS")) image->setLocalZOrder(5);
        // The image only marks a place: it is hidden, and its position and height set where the
        // hero and the light behind it go.
        if (eng::Node* place = panel->findDescendant("Image_JSTP")) {
            place->setVisible(false);
            // The selected index is passed one higher, so index 0 creates hero 1.
            heroFigure = heroSprite::create(user->curSelectLeadIndex + 1);
            if (heroFigure) {
                heroFigure->setScale(2.0f);
                // Lowered by a third of the image's height plus 25: a height of 300 puts the
                // figure 125 below the image's position.
                heroFigure->setPosition(place->getPosition() -
                                        eng::Vec2(0, place->getContentSize().height / 3 + 25));
                // action_5 plays once, and action_9 is queued behind it as a loop. updateTime()
                // starts the same pair again every 5 s.
                heroFigure->setAnimaiton("action_5", false);
                heroFigure->addAnimaiton("action_9", true);
                panel->addChild(heroFigure, 5, kFigureTag);
            }
            if (eng::SkeletonAnimation* glow = CREATE_EFFECT_SPINE("shengliguangmang", panel, true, kCentre)) {
                glow->setAnimation(0, "animation", true);
                glow->setPosition(place->getPosition());
                glow->setScale(3.0f);
                glow->setLocalZOrder(1);
            }
        }
        schedule([this](float dt) { updateTime(dt); }, 5.0f, "updateTime");
        if (auto* score = eng::ui::find<eng::ui::Text>(panel, "Text_FS")) score->setString(numberText(battleScore));
        if (auto* level = eng::ui::find<eng::ui::TextBMFont>(panel, "fnt_GK")) level->setString(numberText(levelNumber));
        // All three slots start empty: the Image_AX pictures show and the Image_XX ones are hidden
        // until revealStars() swaps them.
        for (int k = 0; k < 3; ++k) {
            showDescendant(panel, "Image_AX" + std::to_string(k), true);
            showDescendant(panel, "Image_XX" + std::to_string(k), false);
        }
    }
    // createRewardUnit() both grants and draws, so diamonds and gold depend on this row being in
    // the result file.
    eng::Node* rewardRow = resultPanel ? resultPanel->getChildByName("FileNode_4") : nullptr;
    {
        // The result and its rewards land together, in one commit and one flush.
        SaveGroup group;
        // Goes first because it sets firstClearBonus, which decides the layout of the reward row.
        saveBalanceData();
        if (rewardRow) createRewardUnit(rewardRow);
    }
    // Only pictures from here on; the result is already recorded.
    if (panel) revealStars();
    scheduleUpdate();
}

// Moves a level's record through its states: 1 is locked, 2 open but not cleared, 3 cleared with
// fewer than three stars, 4 cleared with three. Stars and silver are paid only for what exceeds
// the record, so replays cannot earn the same star twice.
void BalanceLayer::saveBalanceData() {
    UserData* user = UserData::getInstance();
    std::vector<checkpointState>& progress = user->cpStateList;
    // Levels count from 1 and records from 0. The test for less than 1 comes first, as a negative
    // number would become huge in the cast.
    if (levelNumber < 1 || static_cast<size_t>(levelNumber) > progress.size()) {
        eng::log("BalanceLayer: level %d has no progress record (%zu held); nothing recorded", levelNumber,
                 progress.size());
        return;
    }
    checkpointState& record = progress[static_cast<size_t>(levelNumber - 1)];
    const int total = user->getTotalStarNum();
    const int stars = battleStars;
    const int score = battleScore;
    const int clearedState = stars == 3 ? 4 : 3;
    // The ranking gets the best score, not the latest: with a record of 900, a new 700 leaves the
    // record alone and sends 900.
    auto keepBestScore = [&] {
        if (score > record.score) record.score = score;
        updateRankListCell(record.score);
    };
    switch (record.state) {
        case 2: {
            // Only a locked next level opens: a cleared one keeps its record.
            if (static_cast<size_t>(levelNumber) < progress.size() && progress[static_cast<size_t>(levelNumber)].state == 1) {
                // This level's record is at levelNumber - 1, so index levelNumber is the next
                // level; the last level has none.
                progress[static_cast<size_t>(levelNumber)].state = 2;
            }
            // No comparison is made, since an uncleared level has no earlier win to keep.
            record.score = score;
            updateRankListCell(score);
            record.starNum = stars;
            record.state = clearedState;
            user->setTotalStarNum(total + stars);
            user->updateItemDetailList(kSilverKey, stars, true);
            // Tied to the first clear: later wins of levels 5 and 10 enter case 3 or 4 and show no
            // tip.
            if (levelNumber == 5 || levelNumber == 10) {
                addToRunningScene(TipsLayer::create(levelNumber == 5 ? TipsLayer::SecondHeroUnlocked
                                                                     : TipsLayer::ThirdHeroUnlocked),
                                  20);
            }
            if (levelNumber <= kLastStaminaLevel) {
                user->addLoveNum(kFirstClearStamina);
                // The stamina is added here; the flag only tells createRewardUnit() to show it and
                // make room for a third cell.
                firstClearBonus = true;
            }
            break;
        }
        case 3:
            // Pays the difference only: a record of 1 star and a win with 3 adds 2 to the total
            // and 2 silver, and the state becomes 4.
            if (stars > record.starNum) {
                const int gained = stars - record.starNum;
                user->setTotalStarNum(total + gained);
                record.starNum = stars;
                record.state = clearedState;
                user->updateItemDetailList(kSilverKey, gained, true);
            }
            keepBestScore();
            break;
        // Three stars are already held, so only the score can improve.
        case 4:
            keepBestScore();
            break;
        // A locked level or an unknown state changes no record, but the report and the saves below
        // still run.
        default:
            break;
    }
    ThirdSdkMgr::getInstance()->setLevel("m_state-" + numberText(levelNumber), numberText(user->remainStepNum),
                                         numberText(stars), numberText(user->curSelectLeadIndex));
    LoadingSaveData::getInstance()->saveCommonInfo();
    LoadingSaveData::getInstance()->saveItemDetail();
    SaveLoadData::getInstance()->SaveCheckPointStateJson();
}

// Grants the level's diamonds and gold and draws a cell for each. Nothing here looks at the
// record's state, so these are paid on each settlement, replays included. Each amount is granted
// before its cell is built, so a cell that fails to load costs no reward.
void BalanceLayer::createRewardUnit(eng::Node* row) {
    UserData* user = UserData::getInstance();
    const levelConfigureItemPtr config = user->curLevelConfig;
    // No configuration, or an amount of 0 or less, gives neither a grant nor a cell.
    const int diamonds = config ? rewardOf(config->diamondNum, "diamond") : 0;
    const int gold = config ? rewardOf(config->goldNum, "gold") : 0;
    auto addCell = [row](const char* picture, const std::string& amount, eng::Vec2 at, bool shifted) -> eng::Node* {
        eng::Node* cell = eng::ui::ScreenLoader::createNode(kRewardCellFile);
        if (!cell) return nullptr;
        cell->setScale(1.3f);
        cell->setPosition(at);
        auto* icon = eng::ui::find<eng::ui::ImageView>(cell, "Image_TJ");
        auto* text = eng::ui::find<eng::ui::TextBMFont>(cell, "fnt_TJ");
        if (icon) {
            icon->loadTexture(picture);
            // Shifted cells move the icon up 5 and the amount down 5, which opens a gap of 10 more
            // between them.
            if (shifted) icon->setPosition(icon->getPosition() + eng::Vec2(0, 5));
        }
        if (text) {
            text->setString(amount);
            if (shifted) text->setPosition(text->getPosition() - eng::Vec2(0, 5));
        }
        row->addChild(cell);
        return cell;
    };
    auto addGlow = [row](const char* name, eng::Node* cell, float scale, eng::Vec2 offset) {
        eng::SkeletonAnimation* glow = CREATE_EFFECT_SPINE(name, row, false, kCentre);
        if (!glow) return;
        glow->setAnimation(0, "animation", true);
        glow->setScale(scale);
        const eng::Size size = cell->getContentSize();
        // The glow is placed in the row's coordinates, so the cell's position is added: a cell at
        // (100, 0) measuring 80 x 80 with offset (2, 11) gives (142, 51). The cell's scale is not
        // counted.
        glow->setPosition(cell->getPosition() + eng::Vec2(size.width / 2, size.height / 2) + offset);
    };
    if (diamonds > 0) {
        user->addDiamondNum(diamonds);
        // With the stamina cell there are three, at -150, 0 and 150; without it there are two, at
        // -100 and 100.
        const eng::Vec2 at = firstClearBonus ? eng::Vec2(0, 0) : eng::Vec2(100, 0);
        if (eng::Node* cell = addCell("icon_zuanshi.png", config->diamondNum, at, true)) {
            addGlow("zuanshichangtai", cell, 1.45f, {2, 11});
        }
    }
    if (gold > 0) {
        user->addGoldNum(gold);
        const eng::Vec2 at = firstClearBonus ? eng::Vec2(-150, 0) : eng::Vec2(-100, 0);
        if (eng::Node* cell = addCell("icon_jinbi.png", config->goldNum, at, true)) {
            addGlow("jinbichangtai", cell, 1.3f, {0, 14});
        }
    }
    if (firstClearBonus) addCell("icon_xin.png", numberText(kFirstClearStamina), {150, 0}, false);
    // The save in saveBalanceData() came before these grants, so the new amounts need another one.
    LoadingSaveData::getInstance()->saveCommonInfo();
}

// Needs the inner panel, which getJieSuan() checks before calling.
void BalanceLayer::revealStars() {
    eng::Node* panel = innerPanel();
    // Keeps k within the three entries of kStarSlots, whatever star count the battle left.
    const int won = std::clamp(battleStars, 0, 3);
    // The middle star is lit at once; the other slots change only when their burst ends.
    if (won >= 1) {
        showDescendant(panel, "Image_AX1", false);
        showDescendant(panel, "Image_XX1", true);
    }
    // The loop only starts and schedules effects, so all the stars won play at the same time, not
    // one after another.
    for (int k = 1; k <= won; ++k) {
        const std::string slot = std::to_string(kStarSlots[k - 1]);
        eng::Node* empty = panel->findDescendant("Image_AX" + slot);
        // Copied by value because the effects below use it after this function has returned.
        const eng::Vec2 at = empty ? empty->getPosition() : eng::Vec2();
        // A burst goes 0.05 s after its animation ends, after `gone` has run.
        auto burst = [this, at](const char* animation, std::function<void()> gone) {
            eng::SkeletonAnimation* effect = CREATE_EFFECT_SPINE("huodexingxing", resultPanel, false, kCentre);
            if (!effect) return;
            effect->setPosition(at);
            effect->setLocalZOrder(kStarZ);
            eng::TrackEntry* entry = effect->setAnimation(0, animation, false);
            if (!entry) return;
            // The removal is handed to an action on this layer, because removing the effect inside
            // its own listener would destroy it while it is still running that call.
            entry->setEndListener([this, effect, gone](eng::TrackEntry*) {
                runAction(eng::Sequence::create({eng::Delay::create(0.05f), eng::Call::create([effect, gone] {
                                                     if (gone) gone();
                                                     effect->removeFromParent(true);
                                                 })}));
            });
        };
        burst("animation", [this, slot] {
            eng::Node* stars = innerPanel();
            showDescendant(stars, "Image_AX" + slot, false);
            showDescendant(stars, "Image_XX" + slot, true);
        });
        // The second burst overlaps the first and has no slot to change, hence the null callback.
        // The action holds its own copy of burst, as the local one is gone by then.
        runAction(eng::Sequence::create(
            {eng::Delay::create(0.375f), eng::Call::create([burst] { burst("animation2", nullptr); })}));
        runAction(eng::Sequence::create({eng::Delay::create(1.0f), eng::Call::create([this, at] {
                                             eng::SkeletonAnimation* sparkle =
                                                 CREATE_EFFECT_SPINE("xingxing", resultPanel, false, kCentre);
                                             if (!sparkle) return;
                                             sparkle->setPosition(at);
                                             sparkle->setLocalZOrder(kStarZ);
                                             // Loops and is not removed here, so the sparkle stays
                                             // on the star for as long as the page does.
                                             sparkle->setAnimation(0, "animation", true);
                                         })}));
    }
}

void BalanceLayer::updateTime(float) {
    // No figure exists when the panel has no Image_JSTP or the hero could not be created.
    if (!heroFigure) return;
    heroFigure->setAnimaiton("action_5", false);
    heroFigure->addAnimaiton("action_9", true);
}

void BalanceLayer::update(float) {
    // Counts frames, not seconds, so the confetti gets denser at a higher frame rate.
    if (++frameCount < kConfettiFrames) return;
    frameCount = 0;
    const eng::Size visible = eng::Director::instance().getVisibleSize();
    const float r1 = eng::Random::instance().random01();
    const float r2 = eng::Random::instance().random01();
    const float r3 = eng::Random::instance().random01();
    const float r4 = eng::Random::instance().random01();
    eng::SkeletonAnimation* piece = CREATE_EFFECT_SPINE("piaoxiazhipian", this, false, kCentre);
    if (!piece) return;
    // The cast drops the fraction: r2 of 0.2, 0.5 and 0.9 give 1.6, 2.5 and 3.7, so animation1,
    // animation2 and animation3.
    piece->setAnimation(0, "animation" + std::to_string(static_cast<int>(r2 * 3 + 1)), true);
    piece->setLocalZOrder(3);
    piece->setPosition({r1 * visible.width, visible.height - 200});
    // Falls from 200 below the top to between 150 and 150 plus half the height: on a height of
    // 960, from 760 to somewhere between 150 and 630.
    piece->runAction(eng::MoveTo::create(4.0f, {r3 * visible.width, r4 * visible.height / 2 + 150}));
    // The wait matches the 4 s of the move, so a piece goes as it lands; change both together.
    runAction(eng::Sequence::create(
        {eng::Delay::create(4.0f), eng::Call::create([piece] { piece->removeFromParent(true); })}));
}

void BalanceLayer::bLayerClickBack(eng::Ref* sender) {
    auto* button = dynamic_cast<eng::ui::Widget*>(sender);
    // Once a leaving button is taken, further clicks are dropped, so the scene is replaced and the
    // level advanced only once.
    if (!button || leaving) return;
    AudioManager::getInstance()->PlaySound(kClickSound, false);
    UserData* user = UserData::getInstance();
    const std::string& name = button->getName();
    // Levels count from 1, so levelNumber as an index means the next level; on the last one this
    // is false.
    const bool hasNext = levelNumber >= 0 && static_cast<size_t>(levelNumber) < user->cpStateList.size();
    if (name == "btn_SX") {
        if (hasNext) user->openLevelDialog = true;
    } else if (name == "btn_GN") {
        user->openLevelDialog = false;
    } else if (name == "btn_KS") {
        if (hasNext) {
            user->setcurLevel(levelNumber + 1);
            // Moves the furthest level on only when it was this one: replaying level 3 with
            // openLevel at 7 leaves 7.
            if (user->openLevel == levelNumber) user->openLevel = levelNumber + 1;
            user->openLevelDialog = true;
        }
    } else {
        if (name == "btn_QQ") updatePaiHangBang(1);
        if (name == "btn_HY") updatePaiHangBang(0);
        // The ranking buttons and unknown names stay on this screen, so leaving must not be set
        // for them.
        return;
    }
    leaving = true;
    eng::Director::instance().replaceScene(mainMenuLayer::createScene());
}

// ---- ranking page ----

void BalanceLayer::getPaiHangBang() {
    // The list is built only when the ranking panel could be loaded.
    if (ranking.load()) ranking.buildList(1);
}

// Serves as the notification's handler and as a direct call from updateRankListCell(), which
// passes null; the argument is not used.
void BalanceLayer::updateRankList(eng::Ref*) {
    ranking.rebuild();
    updatePaiHangBang(0);
}

void BalanceLayer::updateRankListCell(int score) {
    UserData* user = UserData::getInstance();
    // Puts the score into UserData's shared list under the player's own id, then redraws, so the
    // ranking shows it without waiting for a server update.
    RankListPanel::insertScore(user->rankList, user->uid, score);
    updateRankList(nullptr);
}

eng::ui::ListView* BalanceLayer::createListView(float width, float height) {
    return ranking.createListView(width, height);
}

eng::Node* BalanceLayer::createTableViewCell(rankUnit* row) { return row ? ranking.createRow(*row) : nullptr; }

// The row count is read from UserData at each call, so it must follow any change to rankList.
void BalanceLayer::updatePaiHangBang(int) { ranking.refresh(UserData::getInstance()->rankList.size()); }

void BalanceLayer::createTableView(float width, float height) {
    if (eng::Node* panel = ranking.panel()) panel->addChild(ranking.createTableView(width, height));
    // The table sits inside the page scroll, so the ranking is given that scroll to handle drags
    // that begin on the table.
    ranking.listenForTableDrag(pageScroll);
}
