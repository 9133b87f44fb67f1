/*
 * Runs the hero screen: choosing one of three heroes, showing its stats and buying levels with
 * gold. updateCharacterState sets selectedHero, curLevel and levelRows, and updateCharacterInfo
 * and updateBtnUp draw from them, so a change of hero starts there. Taps on the buttons arrive in
 * lclClickBack and are routed by node name. levelUp changes the user data, saves it and then
 * redraws, while a one-second clock adds an idle gesture to the figure.
 */
#include "UI/leadingCharacterLayer.h"

#include <array>
#include <cstdlib>

#include "Data/AudioManager.h"
#include "Data/CREATE_EFFECT_SPINE.h"
#include "Data/LoadingSaveData.h"
#include "Data/NotificationNames.h"
#include "Data/SaveGroup.h"
#include "Data/SaveLoadData.h"
#include "Data/TipsLayer.h"
#include "Data/UserData.h"
#include "GameCore/BoardEffects.h"
#include "Network/RequestData.h"
#include "UI/heroSprite.h"
#include "UI/ModalTouch.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/core/Director.h"
#include "engine/core/Label.h"
#include "engine/core/Log.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/media/SkeletonAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Find.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScreenLoader.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"

namespace {

constexpr const char* kClockKey = "updateTime";
constexpr const char* kAnimation = "animation";
const eng::Vec2 kCentre(0.5f, 0.5f);
const eng::Vec2 kCorner(0, 0);
const eng::Color3B kIncrementColour(86, 255, 245);
const eng::Color3B kShortColour(255, 0, 0);
const eng::Color3B kCoveredColour(255, 255, 0);

// What sets one hero apart on the panel: its node names, its lock rule, the marker offset and the
// skill sentence.
struct HeroLook {
    const char* button;
    const char* image;
    const char* lockedPicture;  // null: never locked
    int unlockedAfter;          // openLevel must exceed this
    float markerDx;
    // Needs exactly two %d: updateCharacterInfo passes skillTable[0] for the number of rounds,
    // then skillTable[1] for the number of pieces.
    const char* skillFormat;
};
// The position in this array is the hero index, which also selects the record in leadCharList and
// the voices in heroVoiceFiles.
const std::array<HeroLook, 3> kHeroes{{
    {"btn_BL", "Image_BL", nullptr, 0, 99, "每%d个回合随机将珠盘上%d个普通零食变为高级零食"},
    {"btn_XF", "Image_XF", "btn_unpressed_zudedoz.png", leadingCharacterLayer::kSecondHeroAfter, 98,
     "每%d个回合随机消除珠盘上%d个障碍1次"},
    {"btn_LB", "Image_LB", "btn_unpressed_zodiv.png", leadingCharacterLayer::kThirdHeroAfter, 97,
     "每%d个回合随机将珠盘上%d个普通零食变为其他零食"},
}};
constexpr float kMarkerDy = 129;

template <class T = eng::Node>
T* need(eng::Node* root, const char* name, const char* where) {
    T* node = eng::ui::find<T>(root, name);
    // A null root is not logged here, because its absence was reported when it was looked up;
    // otherwise one missing panel would log a line for each child.
    if (!node && root) eng::log("leadingCharacterLayer: %s has no %s; what shows it is left out", where, name);
    return node;
}

void setText(eng::Node* root, const char* name, const std::string& text) {
    if (auto* label = need<eng::ui::Text>(root, name, "the hero panel")) label->setString(text);
}

// The value is already a percentage and is not multiplied: 12.5 becomes "12.5%".
std::string percentText(double value) { return eng::formatText("%.1f", value) + "%"; }

// A level costs what its row says; a cost below 0 (server data) is no price at all.
bool canPay(int cost, int gold) { return cost >= 0 && gold >= cost; }

}  // namespace

leadingCharacterLayer::~leadingCharacterLayer() {
    // The effects hang under different parents, neonEffect in the top bar's panel and the other
    // two under rootNode, so each one is detached through its own parent.
    for (eng::SkeletonAnimation* effect : {spotlightEffect, neonEffect, selectionMarker}) {
        if (effect && effect->getParent()) effect->removeFromParent(true);
    }
    unschedule(kClockKey);
    if (heroPanel) heroPanel->removeChildByTag(kFigureTag);
}

bool leadingCharacterLayer::init() {
    if (!eng::Layer::init()) return false;
    initCsb();
    return true;
}

void leadingCharacterLayer::initCsb() {
    rootNode = eng::ui::ScreenLoader::createNode(kScreenFile);
    eng::Node* upHolder = nullptr;
    eng::Node* downHolder = nullptr;
    if (rootNode) {
        addChild(rootNode);
        heroPanel = rootNode->getChildByName("Panel_14");
        upHolder = rootNode->getChildByName("ZhuJieMian_UP");
        downHolder = rootNode->getChildByName("ZhuJieMian_Down");
        if (upHolder) upHolder->setLocalZOrder(10);
        if (!heroPanel) eng::log("leadingCharacterLayer: %s has no Panel_14; no hero is shown", kScreenFile);
    } else {
        eng::log("leadingCharacterLayer: %s missing; the screen only blocks touches", kScreenFile);
    }

    for (const HeroLook& look : kHeroes) {
        if (auto* button = need<eng::ui::Button>(heroPanel, look.button, "the hero panel")) {
            button->addClickEventListener([this](eng::Ref* sender) { lclClickBack(sender); });
        }
    }
    // Has to come before the bars are built: getlclDownNode ends with updateBtnUp, which compares
    // curLevel with levelRows, and both are filled here.
    updateCharacterState(0);
    getlclUPNode();
    getlclDownNode();
    if (downNode && downHolder) downHolder->addChild(downNode, 10);
    if (upNode && upHolder) upHolder->addChild(upNode, 10);
    if ((downNode && !downHolder) || (upNode && !upHolder)) {
        eng::log("leadingCharacterLayer: %s lacks a bar placeholder; that bar is left out", kScreenFile);
    }

    schedule([this](float dt) { updateTime(dt); }, 1.0f, kClockKey);

    spotlightEffect = CREATE_EFFECT_SPINE("juguangdeng", rootNode, true, kCentre);
    if (spotlightEffect) {
        spotlightEffect->setAnimation(0, kAnimation, true);
        spotlightEffect->setLocalZOrder(2);
        // The spotlight sits 285 below the top bar's holder, or at y -285 when there is no holder.
        spotlightEffect->setPosition(207, (upHolder ? upHolder->getPositionY() : 0) - 285);
    }

    addModalTouchListener(this, [this](eng::Touch* touch, eng::Event* event) { return onTouchBegan(touch, event); });
}

// Returning true claims the touch, so it counts as handled by this screen even where no button
// lies.
bool leadingCharacterLayer::onTouchBegan(eng::Touch*, eng::Event*) { return true; }

// Returns at least 1 on each path, so curLevel - 1 is never a negative row index. An unknown hero
// and a stored level below 1 both read as 1; the stored record is not corrected.
int leadingCharacterLayer::readHeroLevel(int hero) {
    const auto& heroes = UserData::getInstance()->leadCharList;
    if (hero < 0 || hero >= static_cast<int>(heroes.size())) return 1;
    const int level = heroes[static_cast<size_t>(hero)].curInfo.curLevel;
    if (level >= 1) return level;
    eng::log("leadingCharacterLayer: hero %d has level %d; shown as level 1", hero, level);
    return 1;
}

// Makes the given hero the selected one and redraws the panel for it. The index must be 0 to 2,
// because kHeroes is read with it unchecked further down; leadCharList may be shorter and is
// checked.
void leadingCharacterLayer::updateCharacterState(int hero) {
    selectedHero = hero;
    UserData* user = UserData::getInstance();

    for (int k = 0; k < static_cast<int>(kHeroes.size()); ++k) {
        const HeroLook& look = kHeroes[static_cast<size_t>(k)];
        if (auto* button = eng::ui::find<eng::ui::Button>(heroPanel, look.button)) {
            // The selected hero's button gives way to its highlighted image; the other heroes show
            // the button and hide the image.
            button->setVisible(k != hero);
            if (look.lockedPicture) {
                // The comparison is strict: if unlockedAfter were 20, an openLevel of 20 would
                // still be locked and 21 would open the hero.
                const bool unlocked = user->openLevel > look.unlockedAfter;
                button->setEnabled(unlocked);
                if (!unlocked) button->loadTextures(look.lockedPicture, look.lockedPicture);
            }
        }
        if (eng::Node* image = eng::ui::find<eng::Node>(heroPanel, look.image)) {
            image->setVisible(k == hero);
            image->setLocalZOrder(10);
        }
    }
    if (eng::Node* shown = eng::ui::find<eng::Node>(heroPanel, "Image_JSRW")) shown->setVisible(false);

    const auto& heroes = user->leadCharList;
    curLevel = readHeroLevel(hero);
    if (hero >= 0 && hero < static_cast<int>(heroes.size())) {
        levelRows = heroes[static_cast<size_t>(hero)].lcInfoTable;
    } else {
        // Before the first sync, or from a short hero section: a hero with no rows.
        eng::log("leadingCharacterLayer: no record of hero %d; shown without stats", hero);
        levelRows.clear();
    }

    if (heroPanel) {
        // The old figure has to go before the new one takes the same tag. Clearing heroFigure in
        // between keeps updateTime away from a removed figure if no new one is created.
        heroPanel->removeChildByTag(kFigureTag);
        heroFigure = nullptr;
        // Figures are numbered from 1, so hero index 0 loads skeleton "use_1".
        if (heroSprite* figure = heroSprite::create(hero + 1)) {
            figure->setPosition(200, 700);
            figure->setAnchorPoint(kCorner);
            figure->setScale(2.2f);
            heroPanel->addChild(figure, 1, kFigureTag);
            // Blend times are set before anything is queued so that they apply to these
            // animations. action_5 plays once and leads into the action_9 loop; the second blend
            // serves the change to action_1 that updateTime makes later.
            figure->setMix("action_5", "action_9", 0.2f);
            figure->setMix("action_9", "action_1", 0.1f);
            figure->setAnimaiton("action_5", false);
            figure->addAnimaiton("action_9", true);
            heroFigure = figure;
        }
    }

    const HeroLook& shown = kHeroes[static_cast<size_t>(hero)];
    if (eng::Node* image = eng::ui::find<eng::Node>(heroPanel, shown.image)) {
        // The marker is created for the first hero shown and after that only moved. For hero 0
        // with its image at (100, 300) it goes to (199, 429).
        if (!selectionMarker) {
            selectionMarker = CREATE_EFFECT_SPINE("xuanzhongjuese", rootNode, false, kCorner);
            if (selectionMarker) {
                selectionMarker->setAnimation(0, kAnimation, true);
                selectionMarker->setLocalZOrder(2);
            }
        }
        if (selectionMarker) selectionMarker->setPosition(image->getPosition() + eng::Vec2(shown.markerDx, kMarkerDy));
    }

    // Row 0 describes level 1, hence the minus one.
    updateCharacterInfo(curLevel - 1);
}

void leadingCharacterLayer::getlclUPNode() {
    upNode = eng::ui::ScreenLoader::createNode(kTopBarFile);
    if (!upNode) {
        eng::log("leadingCharacterLayer: %s missing; no top bar", kTopBarFile);
        return;
    }
    eng::Node* panel = need(upNode, "Panel_1", kTopBarFile);
    for (const char* name : {"btn_JB", "btn_ZS"}) {
        if (auto* button = need<eng::ui::Button>(panel, name, kTopBarFile)) {
            button->addClickEventListener([this](eng::Ref* sender) { lclClickBack(sender); });
            // The layers here are 2 for the neon effect, 3 for this button, 4 for the coin image
            // and 5 for the gold number, so the coin and number stay on top of the button.
            if (std::string(name) == "btn_JB") button->setLocalZOrder(3);
        }
    }
    const UserData* user = UserData::getInstance();
    // UpdateGoldAndDiamond draws from these two members and not from the user data, so they have
    // to be filled first.
    diamondCount = user->getDiamondNum();
    goldCount = user->getGoldNum();
    UpdateGoldAndDiamond();
    if (eng::Node* gold = eng::ui::find<eng::Node>(panel, "Image_JB")) gold->setLocalZOrder(4);
    if (eng::Node* frame = need(panel, "Image_JSBG", kTopBarFile)) {
        // The frame serves only as a position: it is hidden and the neon effect takes its place,
        // 22 higher.
        frame->setVisible(false);
        neonEffect = CREATE_EFFECT_SPINE("nihongdeng", panel, false, kCorner);
        if (neonEffect) {
            neonEffect->setAnimation(0, kAnimation, true);
            neonEffect->setPosition(frame->getPositionX(), frame->getPositionY() + 22);
            neonEffect->setLocalZOrder(2);
        }
    }
}

void leadingCharacterLayer::UpdateGoldAndDiamond() {
    eng::Node* panel = upNode ? upNode->getChildByName("Panel_1") : nullptr;
    if (auto* gold = eng::ui::find<eng::ui::TextBMFont>(panel, "fnt_JB")) {
        gold->setString(eng::formatText("%d", goldCount));
        gold->setLocalZOrder(5);
    }
    if (auto* diamonds = eng::ui::find<eng::ui::TextBMFont>(panel, "fnt_ZS")) {
        diamonds->setString(eng::formatText("%d", diamondCount));
    }
}

void leadingCharacterLayer::getlclDownNode() {
    downNode = eng::ui::ScreenLoader::createNode(kBottomBarFile);
    if (!downNode) {
        eng::log("leadingCharacterLayer: %s missing; no close or level-up button", kBottomBarFile);
        return;
    }
    eng::Node* panel = need(downNode, "Panel_1", kBottomBarFile);
    if (auto* back = need<eng::ui::Button>(panel, "btn_FH", kBottomBarFile)) {
        back->addClickEventListener([this](eng::Ref* sender) { lclClickBack(sender); });
    }
    upgradeButton = need<eng::ui::Button>(panel, "btn_SJ", kBottomBarFile);
    if (upgradeButton) upgradeButton->addClickEventListener([this](eng::Ref* sender) { lclClickBack(sender); });
    updateBtnUp();
}

void leadingCharacterLayer::updateCharacterInfo(int rowIndex) {
    // A hero without rows, or a level beyond the table, leaves the panel's texts untouched.
    if (rowIndex < 0 || rowIndex >= static_cast<int>(levelRows.size())) return;
    const leadCharacterInfo& row = levelRows[static_cast<size_t>(rowIndex)];
    // Increments need a level bought on this screen, which levelUp records in upgraded, and an
    // earlier row to compare with. Going from an attack of 50 to 65 then floats "+15" beside the
    // number.
    const leadCharacterInfo* previous =
        row.level > 1 && upgraded && rowIndex > 0 ? &levelRows[static_cast<size_t>(rowIndex - 1)] : nullptr;

    auto increment = [this](const char* label, const std::string& text) {
        if (eng::Node* at = eng::ui::find<eng::Node>(heroPanel, label)) {
            createFlyAddProps(at->getPosition(), text, kIncrementColour);
        }
    };
    setText(heroPanel, "Text_LV1", eng::formatText("%d", row.level));
    setText(heroPanel, "Text_GJL0", eng::formatText("%d", row.AttackPow));
    if (previous) increment("Text_GJL0", eng::formatText("+%d", std::abs(row.AttackPow - previous->AttackPow)));
    if (eng::Node* spare = eng::ui::find<eng::Node>(heroPanel, "Text_GJL1")) spare->setVisible(false);
    setText(heroPanel, "Text_FSJC", percentText(row.fractionAdd));
    if (previous) increment("Text_FSJC", "+" + percentText(std::abs(row.fractionAdd - previous->fractionAdd)));
    setText(heroPanel, "Text_JBJC", percentText(row.goldAdd));
    if (previous) increment("Text_JBJC", "+" + percentText(std::abs(row.goldAdd - previous->goldAdd)));

    const int gold = UserData::getInstance()->getGoldNum();
    if (auto* cost = need<eng::ui::TextBMFont>(heroPanel, "fnt_JB", "the hero panel")) {
        // The price in a row is what it costs to leave that level, the same row levelUp charges.
        // It is yellow when the gold covers it and red when it does not.
        cost->setString(eng::formatText("%d", row.ConsumeGold));
        cost->setColor(canPay(row.ConsumeGold, gold) ? kCoveredColour : kShortColour);
    }
    // The skill sentence takes two numbers, so a shorter table leaves the text as it was and
    // avoids reading past its end.
    if (row.skillTable.size() >= 2) {
        const HeroLook& look = kHeroes[static_cast<size_t>(selectedHero)];
        setText(heroPanel, "Text_HHJS", eng::formatText(look.skillFormat, row.skillTable[0], row.skillTable[1]));
    }

    if (upgradeButton) {
        const bool covered = canPay(row.ConsumeGold, gold);
        const char* picture = covered ? "btn_normal_anniu.png" : "btn_normal_anniu01.png";
        // Touch and picture follow the same price test. levelUp tests again, so a purchase does
        // not depend on the button's state.
        upgradeButton->setTouchEnabled(covered);
        upgradeButton->loadTextures(picture, picture);
    }
}

void leadingCharacterLayer::updateBtnUp() {
    // There is one row per level: with 10 rows, level 9 can still rise and level 10 is full. The
    // price, its icon and its background are shown only while a next level exists.
    const bool more = curLevel < static_cast<int>(levelRows.size());
    for (const char* name : {"fnt_JB", "Image_JB", "Image_JBBG"}) {
        if (eng::Node* node = eng::ui::find<eng::Node>(heroPanel, name)) node->setVisible(more);
    }
    auto* levelImage = eng::ui::find<eng::ui::ImageView>(downNode, "Image_SJ");
    if (more) {
        if (levelImage) {
            levelImage->loadTexture("images/juese/font_shengji.png");
            // One image node serves both pictures, so each branch sets its scale; without this
            // line, switching away from a full hero would keep the 3.0 set below.
            levelImage->setScale(1.0f);
        }
        if (upgradeButton) upgradeButton->setVisible(true);
        return;
    }
    if (levelImage) {
        levelImage->loadTexture("btn_unpressed_dengjiyiman.png");
        levelImage->setScale(3.0f);
    }
    if (upgradeButton) {
        upgradeButton->setTouchEnabled(false);
        upgradeButton->setVisible(false);
    }
}

void leadingCharacterLayer::createFlyAddProps(eng::Vec2 position, const std::string& text, eng::Color3B colour) {
    if (!heroPanel) return;
    eng::Label* label = eng::Label::createWithTTF(text, kIncrementFont, 38);
    label->setTextColor(eng::Color4B(colour.r, colour.g, colour.b, 255));
    label->setTag(kIncrementTag);
    label->setAnchorPoint(kCorner);
    // The label starts at an offset of (50, 10) and drifts to (90, 40): for a stat at (100, 200)
    // that is from (150, 210) to (190, 240).
    label->setPosition(position.x + 50, position.y + 10);
    heroPanel->addChild(label);
    // The parallel part lasts as long as its longest action, 0.8 s, and the fade adds 0.2 s. The
    // label then removes itself, so callers keep no pointer to it.
    label->runAction(eng::Sequence::create({
        eng::Spawn::create({eng::MoveTo::create(0.8f, eng::Vec2(position.x + 90, position.y + 40)),
                            eng::FadeIn::create(0.2f), eng::ScaleTo::create(0.6f, 1.2f)}),
        eng::FadeOut::create(0.2f),
        eng::RemoveSelf::create(true),
    }));
}

void leadingCharacterLayer::heroMusicRandom(int hero) {
    if (hero < 0 || hero >= static_cast<int>(heroVoiceFiles.size())) return;
    const auto& voices = heroVoiceFiles[static_cast<size_t>(hero)];
    // The remainder keeps the random number inside the list: with three voices, 7 % 3 = 1 picks
    // the second.
    AudioManager::getInstance()->PlaySound(std::string(voices[eng::arc4random() % voices.size()]), false);
}

void leadingCharacterLayer::updateTime(float) {
    // Each call is one second of the clock. A tap on a hero button also sets the count back to 0,
    // so the gesture waits for a full quiet spell.
    if (++idleSeconds < kIdleGestureSeconds) return;
    idleSeconds = 0;
    if (auto* figure = dynamic_cast<heroSprite*>(heroFigure)) {
        // The gesture plays once and the idle loop is queued behind it; without the second call
        // the figure would not return to its loop.
        figure->setAnimaiton("action_1", false);
        figure->addAnimaiton("action_9", true);
    }
}

void leadingCharacterLayer::saveProgress() {
    // The gold paid and the hero's new level land together.
    SaveGroup group;
    LoadingSaveData::getInstance()->saveCommonInfo();
    SaveLoadData::getInstance()->saveleadCharLevelToJson();
}

void leadingCharacterLayer::levelUp() {
    const int rows = static_cast<int>(levelRows.size());
    // At the last row there is nothing left to buy, so a tip is put on the running scene and no
    // gold is touched.
    if (curLevel == rows) {
        if (eng::Scene* running = eng::Director::instance().getRunningScene()) {
            if (TipsLayer* tip = TipsLayer::create(TipsLayer::HeroMaxLevel)) running->addChild(tip, kTipZ);
        }
        return;
    }
    // Catches a hero without rows, whose level reads as 1 against 0 rows. Without it, the price
    // look-up below would read past the end of levelRows.
    if (curLevel > rows) return;
    UserData* user = UserData::getInstance();
    const int cost = levelRows[static_cast<size_t>(curLevel - 1)].ConsumeGold;
    if (cost < 0) eng::log("leadingCharacterLayer: level %d of hero %d costs %d gold; not sold", curLevel, selectedHero, cost);
    // This is the deciding test for the purchase, made against the gold held now, which may differ
    // from when the panel was drawn.
    if (!canPay(cost, user->getGoldNum())) return;

    // Set before the redraw below, which floats the increments only when this flag is true; close
    // reads it too.
    upgraded = true;
    ++curLevel;
    if (selectedHero < static_cast<int>(user->leadCharList.size())) {
        // curLevel belongs to this screen, so the new level is written into the user's record as
        // well. That has to happen before saveProgress.
        user->leadCharList[static_cast<size_t>(selectedHero)].curInfo.curLevel = curLevel;
    }
    user->setGoldNum(user->getGoldNum() - cost);
    goldCount = user->getGoldNum();
    // Stored at once: the stamina clock saves the common info on its own, and a stop
    // between the two would keep the gold spent without the level bought.
    saveProgress();
    AudioManager::getInstance()->PlaySound(kLevelUpSound, false);
    if (eng::SkeletonAnimation* effect = playBoardEffect("shengji-Add", heroPanel, true, eng::Vec2(200, 920), this)) {
        effect->setLocalZOrder(2);
    }
    updateCharacterInfo(curLevel - 1);
    UpdateGoldAndDiamond();
    // Must follow updateCharacterInfo, which turns the button on when the gold covers the new
    // row's price. If the new level is the last one, this call switches it off again and hides it.
    updateBtnUp();
    eng::NotificationCenter::instance().post(Notify::DiamondAndGold);
}

void leadingCharacterLayer::close() {
    // Without a purchase there is nothing of this screen's to store, so closing writes no save.
    if (upgraded) saveProgress();
    if (eng::Scene* running = eng::Director::instance().getRunningScene()) {
        // The screen is found by its tag on the running scene, so whoever opens it must add it
        // there under kScreenTag for this to close it.
        running->removeChildByTag(kScreenTag, true);
    }
}

void leadingCharacterLayer::lclClickBack(eng::Ref* sender) {
    AudioManager::getInstance()->PlaySound(kClickSound, false);
    auto* button = dynamic_cast<eng::ui::Button*>(sender);
    if (!button) return;
    // The close removes this screen, with the button, from inside the handler.
    const eng::RefPtr<leadingCharacterLayer> keep(this);
    const eng::RefPtr<eng::ui::Button> held(button);
    // The button is disabled while its tap is handled and enabled again at the end, so one tap
    // cannot overlap with another on the same button.
    button->setEnabled(false);
    const std::string& name = button->getName();
    for (int hero = 0; hero < static_cast<int>(kHeroes.size()); ++hero) {
        if (name != kHeroes[static_cast<size_t>(hero)].button) continue;
        heroMusicRandom(hero);
        idleSeconds = 0;
        updateCharacterState(hero);
        // updateCharacterState leaves the level-up button's visibility and the price display
        // alone, so they are refreshed here from the new hero's level and rows.
        updateBtnUp();
    }
    if (name == "btn_SJ") {
        levelUp();
    } else if (name == "btn_FH") {
        close();
    } else if (name == "btn_JB" || name == "btn_ZS") {
        // The gold and diamond buttons both lead to the same request for the store's
        // configuration.
        RequestData::getInstance()->send_getStoreConfig();
    }
    button->setEnabled(true);
}
