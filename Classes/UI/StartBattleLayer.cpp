/*
 * Runs the popup in which the player prepares a level: it puts a private copy of the level's
 * configuration into UserData, builds the hero, goal and offer widgets from it, and ends in either
 * a closed popup or a started battle. The shared state is UserData's curLevelConfig and
 * curSelectLeadIndex, which the battle and the widgets here both depend on, so initData() must run
 * before the panel is built. Bought offers are charged provisionally, with their sum in spentGold.
 * Starting the battle confirms that sum; closing the popup or destroying it gives the sum back,
 * and each path zeroes spentGold so that the destructor does not refund it again. The ranking page
 * is delegated to the RankListPanel member.
 */
#include "UI/StartBattleLayer.h"

#include <cmath>
#include <optional>

#include "Data/AudioManager.h"
#include "Data/CREATE_EFFECT_SPINE.h"
#include "Data/LoadingSaveData.h"
#include "Data/NotificationNames.h"
#include "Data/TipsLayer.h"
#include "Data/UserData.h"
#include "GameCore/PlayLayer.h"
#include "GameCore/boardPictureTable.h"
#include "Network/NotificationManager.h"
#include "Network/ReplyReader.h"
#include "Network/RequestData.h"
#include "Network/ThirdSdkMgr.h"
#include "UI/BattleShared.h"
#include "UI/heroSprite.h"
#include "UI/itemListDescription.h"
#include "engine/actions/Call.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/Hide.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/core/Director.h"
#include "engine/core/Label.h"
#include "engine/core/Log.h"
#include "engine/core/NotificationCenter.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/TouchListener.h"
#include "engine/media/SkeletonAnimation.h"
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
// Above the popup, which the map adds at z-order 5 or 1.
constexpr int kTipZ = 10;
// Indexed by the configuration's recommended hero, 0 to 2; updateLabel() checks the range first.
constexpr const char* kHeroNames[] = {"布拉莫", "小飞", "罗巴"};
const eng::Vec2 kCentre(0.5f, 0.5f);
constexpr eng::Color4B kBoughtColour{248, 236, 193, 255};

template <class T>
T* widget(eng::Node* root, const char* name) {
    return eng::ui::find<T>(root, name);
}


// The hint belongs to level 6 or 11, and just until the player has got past it: with curLevel 6 it
// applies at openLevel 6 but no longer at 7. The same two numbers are the openLevel thresholds at
// which btn_XZ1 appears for the first and the second hero.
bool fingerApplies(const UserData* user) {
    return (user->openLevel <= 6 && user->curLevel == 6) || (user->openLevel <= 11 && user->curLevel == 11);
}

// The price of an offer; a text that is not a whole number of 0 or more cannot be bought.
std::optional<int> priceOf(const purchaseItem& offer) {
    std::optional<int> price = wholeNumber(offer.purchaseCost);
    if (!price || *price < 0) {
        eng::log("StartBattleLayer: offer %s has no usable price \"%s\"", offer.purchase.c_str(),
                 offer.purchaseCost.c_str());
        return std::nullopt;
    }
    return price;
}

// Red means the gold held is below the price; gold equal to the price stays white, in step with
// the test in tapItem(), which sells at equality.
eng::Color3B priceColour(const purchaseItem& offer) {
    return UserData::getInstance()->goldNum < atoiText(offer.purchaseCost) ? eng::Color3B::red()
                                                                         : eng::Color3B::white();
}

}  // namespace

// The argument is not read: the level comes from UserData::curLevel, which must be set before the
// popup is made. levelNumber keeps that value for the log and the reports of startBattle().
StartBattleLayer* StartBattleLayer::create(int) {
    StartBattleLayer* popup = eng::create<StartBattleLayer>();
    if (popup) popup->levelNumber = UserData::getInstance()->curLevel;
    return popup;
}

bool StartBattleLayer::init() {
    if (!eng::Layer::init()) return false;
    initCsb();
    takeEveryTouch(this);
    return true;
}

// initCsb() registers this object as an observer, so it must be taken off the centre here, or a
// later post would call into a destroyed popup.
StartBattleLayer::~StartBattleLayer() {
    eng::NotificationCenter::instance().removeAllObservers(this);
    // Gone without its start button (its scene replaced): the charge was never confirmed.
    if (spentGold > 0) UserData::getInstance()->returnUnconfirmedGold(spentGold);
}

// ---- the level in hand ----

bool StartBattleLayer::initData() {
    UserData* user = UserData::getInstance();
    user->openLevelDialog = false;
    const int level = user->curLevel;
    levelConfigureItemPtr found;
    // The first entry with the level's number wins; null entries are skipped.
    for (const levelConfigureItemPtr& entry : user->levelConItemList) {
        if (entry && atoiText(entry->level) == level) {
            found = entry;
            break;
        }
    }
    if (!found) {
        // Another level's configuration must not stay in hand: its battle would be
        // recorded as this level's.
        user->curLevelConfig.reset();
        eng::log("StartBattleLayer: no configuration of level %d", level);
        return false;
    }
    // A copy: the battle's goal progress and bought offers are this battle's own.
    user->curLevelConfig = std::make_shared<levelConfigureItem>(*found);
    levelConfigureItem& config = *user->curLevelConfig;
    // Levels count from 1 and the list from 0, so level 1 writes entry 0 and a level equal to the
    // list's size writes the last entry. A level outside that range leaves the list alone.
    if (level >= 1 && static_cast<size_t>(level) <= user->cpStateList.size()) {
        user->cpStateList[static_cast<size_t>(level - 1)].step = atoiText(config.step);
    }
    for (ConditionItem& goal : config.ConditionTable) {
        goal.progress = 0;
        goal.isDone = false;
    }
    for (purchaseItem& offer : config.PurchaseTable) offer.isBought = false;
    // initCsb() does not look at the result. Without a configuration the popup still opens, and
    // the methods that need one test curLevelConfig for null themselves.
    return true;
}

// ---- set-up ----

void StartBattleLayer::initCsb() {
    eng::Node* root = eng::ui::ScreenLoader::createNode(kScreenFile);
    if (root) addChild(root);
    // Must come before getXuanGuanM(), which fills the goal and offer rows from the configuration
    // set here.
    initData();
    pageScroll = root ? dynamic_cast<eng::ui::ScrollView*>(root->getChildByName("ScrollView_1")) : nullptr;
    if (pageScroll) {
        pageScroll->setTouchEnabled(true);
        pageScroll->addTouchEventListener(
            [this](eng::Ref* sender, eng::ui::Widget::TouchEventType type) { listTouchEvent(sender, type); });
        rankPage = pageScroll->getChildByName("PaiHangBang");
        levelPage = pageScroll->getChildByName("XuanGuan_M");
    } else {
        eng::log("%s: no ScrollView_1", kScreenFile);
    }
    getPaiHangBang();
    getXuanGuanM();

    eng::Node* rankPanel = ranking.panel();
    if (rankPanel) rankPanel->setPosition({0, 300});
    if (levelPanel) {
        levelPanel->setPosition({375, 460});
        levelPanel->setAnchorPoint(kCentre);
        // Starts small and transparent; the spawned fade and scale below bring it to full size in
        // 0.1 s.
        levelPanel->setScale(0.1f);
        levelPanel->setOpacity(0);
        if (levelPage) levelPage->addChild(levelPanel, 10, kPanelTag);
    }
    if (rankPanel) {
        // A bounce that ends in place: the moves add up to -300, taking the panel from y 300
        // through -60, 40, -40, 20 and -20 to 0 in 0.3 s.
        rankPanel->runAction(eng::Sequence::create({
            eng::MoveBy::create(0.05f, {0, -360}), eng::MoveBy::create(0.05f, {0, 100}),
            eng::MoveBy::create(0.05f, {0, -80}), eng::MoveBy::create(0.05f, {0, 60}),
            eng::MoveBy::create(0.05f, {0, -40}), eng::MoveBy::create(0.05f, {0, 20})}));
    }
    // The ranking panel joins its page after the level panel has popped in, or at once when there
    // is no level panel. Until then the RefPtr in RankListPanel keeps it alive. The parent test
    // keeps it from being added twice.
    auto attachRanking = [this] {
        eng::Node* panel = ranking.panel();
        if (panel && rankPage && !panel->getParent()) rankPage->addChild(panel, 10, kPanelTag);
    };
    if (levelPanel) {
        levelPanel->runAction(eng::Sequence::create(
            {eng::Spawn::create({eng::FadeIn::create(0.1f), eng::ScaleTo::create(0.1f, 1.0f)}),
             eng::Call::create(attachRanking)}));
    } else {
        attachRanking();
    }

    // Registered last, when the widgets that the two handlers work on have been built.
    eng::NotificationCenter& centre = eng::NotificationCenter::instance();
    centre.addObserver(this, Notify::DiamondAndGold, &StartBattleLayer::updateItemListColor);
    centre.addObserver(this, Notify::updateRankList, &StartBattleLayer::updateRankList);
}

eng::Node* StartBattleLayer::innerPanel() const { return levelPanel ? levelPanel->getChildByName("Panel_1") : nullptr; }

void StartBattleLayer::getXuanGuanM() {
    levelPanel = eng::ui::ScreenLoader::createNode(kLevelPanelFile);
    if (!levelPanel) return;
    levelPanel->setContentSize({750, 920});
    eng::Node* panel = innerPanel();
    if (!panel) {
        eng::log("%s: no Panel_1", kLevelPanelFile);
        return;
    }
    // All these buttons share one handler, which tells them apart by widget name; a button absent
    // from the screen file is skipped.
    for (const char* name : {"btn_XZ0", "btn_XZ1", "btn_DJSM", "btn_FH", "btn_KS"}) {
        if (auto* button = widget<eng::ui::Button>(panel, name)) {
            button->addClickEventListener([this](eng::Ref* sender) { SBLClickBack(sender); });
        }
    }
    UserData* user = UserData::getInstance();
    auto* next = widget<eng::ui::Button>(panel, "btn_XZ1");
    // The hint is created here or not at all: updateLabel() later shows or hides an existing one
    // but makes none.
    if (fingerApplies(user) && next) {
        fingerHint = CREATE_EFFECT_SPINE("shouzhidianji", levelPanel, false, kCentre);
        if (fingerHint) {
            fingerHint->setPosition(next->getPosition() + eng::Vec2(20, -20));
            fingerHint->setAnimation(0, "animation", true);
        }
    }
    const int index = user->curSelectLeadIndex;
    showDescendant(panel, "btn_XZ0", index != 0);
    // btn_XZ1 leads to the next hero. From hero 0 it needs openLevel 6 or more, from hero 1 it
    // needs 11 or more, and at hero 2 it stays hidden since there is none beyond.
    if (next) next->setVisible((index == 0 && user->openLevel >= 6) || (index == 1 && user->openLevel >= 11));
    if (index == 2 && fingerHint) fingerHint->setVisible(false);

    if (auto* start = widget<eng::ui::Button>(panel, "btn_KS")) {
        start->setScale(0.9f);
        if (eng::SkeletonAnimation* glow = CREATE_EFFECT_SPINE("kaishianniu", panel, false, kCentre)) {
            glow->setAnimation(0, "animation", true);
            glow->setPosition(start->getPosition());
            glow->setLocalZOrder(1);
        }
    }
    if (auto* level = widget<eng::ui::Text>(panel, "Text_GK1")) level->setString(numberText(user->curLevel));
    showDescendant(panel, "Image_JSTP", false);

    // curSelectLeadIndex counts from 0 while the sprite is asked for by a number from 1. The
    // figure goes in under kFigureTag, by which replaceFigure() finds it again.
    heroFigure = heroSprite::create(index + 1);
    if (heroFigure) {
        heroFigure->setScale(1.7f);
        heroFigure->setPosition({385, 350});
        heroFigure->setAnchorPoint(kCentre);
        heroFigure->setAnimaiton("action_9", true);
        panel->addChild(heroFigure, 1, kFigureTag);
    }
    achieveGoldsItem();
    if (auto* cost = widget<eng::ui::TextBMFont>(panel, "fnt_TL")) cost->setString(numberText(kStaminaCost));
    // Lifted to 3 so that the button glow and the hero figure, both at z-order 1 in this panel, do
    // not cover them.
    for (const char* name : {"fnt_TL", "Image_KS", "Image_TL"}) {
        if (eng::Node* node = panel->findDescendant(name)) node->setLocalZOrder(3);
    }
}

void StartBattleLayer::achieveGoldsItem() {
    // Held by value, so the configuration stays alive while the rows are filled even if UserData
    // drops it.
    const levelConfigureItemPtr config = UserData::getInstance()->curLevelConfig;
    if (!config || !levelPanel) return;
    goalList = config->ConditionTable;
    const enemyInfo* boss = UserData::getInstance()->bossOfLevel(*config);
    const std::string bossPicture = boss ? boss->picStr : std::string();

    eng::Node* goalRow = levelPanel->getChildByName("FileNode_2");
    const int n = static_cast<int>(goalList.size());
    for (int i = 0; i < n && goalRow; ++i) {
        const int code = atoiText(goalList[static_cast<size_t>(i)].condition);
        // A goal with a negative code gets no cell, but it still counts in n and keeps its place,
        // so the row shows a gap there.
        if (code < 0) continue;
        eng::Node* cell = eng::ui::ScreenLoader::createNode(kGoalCellFile);
        if (!cell) continue;
        if (auto* icon = widget<eng::ui::ImageView>(cell, "Image_TJ")) {
            const std::string picture = goalIconName(code, bossPicture);
            // With no picture name for the goal, the cell keeps the picture of its screen file.
            if (!picture.empty()) icon->loadTexture(picture);
        }
        if (auto* target = widget<eng::ui::TextBMFont>(cell, "fnt_TJ")) {
            target->setString(goalList[static_cast<size_t>(i)].conditionNum);
        }
        int x = 0;
        // Offsets are from the middle of the row. Two goals stand at -75 and 75, four at -150,
        // -50, 50 and 150, three at -125, 0 and 125, and a single one at 0.
        if (n % 2 == 0) {
            x = ((2 - n) * 25 + 150) * i - (n * 75) / 2;
        } else if (n > 1) {
            x = (i - 1) * 125;
        }
        cell->setPosition({static_cast<float>(x), 5});
        goalRow->addChild(cell);
    }

    eng::Node* itemRow = levelPanel->getChildByName("FileNode_4");
    for (size_t i = 0; i < config->PurchaseTable.size() && itemRow; ++i) {
        const purchaseItem& offer = config->PurchaseTable[i];
        eng::Node* cell = eng::ui::ScreenLoader::createNode(kItemCellFile);
        eng::Node* panel = cell ? cell->getChildByName("Panel_1") : nullptr;
        if (!panel) {
            eng::log("%s: no Panel_1", kItemCellFile);
            continue;
        }
        if (auto* icon = widget<eng::ui::ImageView>(panel, "Image_DJ")) {
            // The offer's id doubles as its picture name. Picture and selection mark get z-order
            // 11 to lie over the frame at 10.
            icon->loadTexture(offer.purchase + ".png");
            icon->setScale(1.2f);
            icon->setLocalZOrder(11);
        }
        if (eng::Node* frame = panel->findDescendant("Image_DJ0")) frame->setLocalZOrder(10);
        showDescendant(panel, "fnt_DJ", false);
        if (auto* price = widget<eng::ui::Text>(panel, "Text_JB")) {
            price->setString(offer.purchaseCost);
            price->setColor(priceColour(offer));
            price->setPosition(price->getPosition() + eng::Vec2(-18, 8));
        }
        if (eng::Node* gold = panel->findDescendant("Image_JB")) gold->setPosition(gold->getPosition() + eng::Vec2(-18, 8));
        if (eng::Node* mark = panel->findDescendant("Image_XZ")) {
            mark->setVisible(false);
            mark->setLocalZOrder(11);
        }
        // The offer's place in PurchaseTable is carried by the tag, given to both the cell and its
        // button: the button's tag tells the click handler which offer was tapped, and the cell's
        // lets tapItem() and updateItemListColor() find the widgets. A cell that failed to load
        // does not shift the numbers of those after it.
        const int tag = kItemTag + static_cast<int>(i);
        // Three offers stand at x -150, 0 and 150, the second one in the middle.
        cell->setPosition({(static_cast<float>(i) - 1) * 150, 18});
        cell->setTag(tag);
        if (auto* tapArea = widget<eng::ui::Button>(panel, "btn_DJ0")) {
            tapArea->setTag(tag);
            tapArea->addClickEventListener([this](eng::Ref* sender) { sblImageViewClickBack(sender); });
        }
        itemRow->addChild(cell);
    }
    updateLabel();
}

// Brings the texts and the hint in line with curSelectLeadIndex, so that index must be updated
// before the call. It is used both at set-up and after each change of hero.
void StartBattleLayer::updateLabel() {
    eng::Node* panel = innerPanel();
    if (!panel) return;
    UserData* user = UserData::getInstance();
    const int index = user->curSelectLeadIndex;
    if (index >= 0 && static_cast<size_t>(index) < user->leadCharList.size()) {
        const leadCharInfo1& hero = user->leadCharList[static_cast<size_t>(index)].curInfo;
        if (auto* name = widget<eng::ui::Text>(panel, "Text_MZ1")) name->setString(hero.name);
        if (auto* level = widget<eng::ui::Text>(panel, "Text_MZ3")) level->setString(numberText(hero.curLevel));
    }
    // On level 6 with openLevel 6, the hint shows for hero 0, goes away on a switch to hero 1,
    // because that case asks for level 11, and comes back on return to hero 0.
    if (fingerHint) {
        if (index == 0) {
            if (fingerApplies(user)) fingerHint->setVisible(true);
        } else if (index == 1) {
            fingerHint->setVisible(user->openLevel <= 11 && user->curLevel == 11);
        } else {
            fingerHint->setVisible(false);
        }
    }
    if (const levelConfigureItemPtr& config = user->curLevelConfig) {
        const int recommended = atoiText(config->recommand);
        auto* text = widget<eng::ui::Text>(panel, "Text_MB2");
        // A recommendation outside 0 to 2 leaves the text as the screen file has it.
        if (text && recommended >= 0 && recommended <= 2) text->setString(kHeroNames[recommended]);
    }
}

// Builds the figure for a change of hero: "action_1" plays once, then "action_9" loops, blended
// over 0.1 s. The figure comes back without a parent; replaceFigure() adds it to the panel.
heroSprite* StartBattleLayer::createHeroSprite() {
    heroSprite* figure = heroSprite::create(UserData::getInstance()->curSelectLeadIndex + 1);
    if (!figure) return nullptr;
    figure->setScale(1.7f);
    figure->setPosition({385, 350});
    figure->setAnchorPoint(kCentre);
    figure->setMix("action_1", "action_9", 0.1f);
    figure->setAnimaiton("action_1", false);
    figure->addAnimaiton("action_9", true);
    figure->setTag(kFigureTag);
    return figure;
}

// ---- buttons ----

void StartBattleLayer::SBLClickBack(eng::Ref* sender) {
    auto* button = dynamic_cast<eng::ui::Widget*>(sender);
    // Once closing is set, by the close or the start button, every further tap is ignored, so the
    // popup cannot both refund its gold and start a battle while it shrinks away.
    if (!button || closing) return;
    AudioManager::getInstance()->PlaySound(kClickSound, false);
    const std::string& name = button->getName();
    eng::log("%s", name.c_str());
    if (name == "btn_XZ0") {
        switchHero(-1);
    } else if (name == "btn_XZ1") {
        switchHero(+1);
    } else if (name == "btn_DJSM") {
        addToRunningScene(itemListDescription::create(), 100);
    } else if (name == "btn_FH") {
        closePopup();
    } else if (name == "btn_KS") {
        startBattle();
    } else if (name == "btn_TL") {
        if (eng::Node* stamina = openOnRunningScene("purchasePowLayer", 0)) stamina->setTag(1007);
    } else if (name == "btn_QQ") {
        updatePaiHangBang(1);
    } else if (name == "btn_HY") {
        updatePaiHangBang(0);
    }
}

void StartBattleLayer::switchHero(int delta) {
    UserData* user = UserData::getInstance();
    const int index = user->curSelectLeadIndex + delta;
    // A step beyond either end changes nothing. This is a range test alone; the openLevel
    // thresholds act through the visibility of btn_XZ1.
    if (index < 0 || index > 2) return;
    // Stored before any widget is touched, because createHeroSprite() and updateLabel() read the
    // index from UserData. The choice holds even when the panel is missing.
    user->curSelectLeadIndex = index;
    eng::Node* panel = innerPanel();
    if (!panel) return;
    if (auto* next = panel->findDescendant("btn_XZ1")) {
        // Stepping back to hero 1 leaves the button visible, as the player has just come from hero
        // 2. With openLevel 8, going from 0 to 1 hides it and going back to 0 shows it again.
        if (delta < 0) {
            next->setVisible(index != 0 || user->openLevel >= 6);
        } else {
            next->setVisible(index != 2 && user->openLevel >= 11);
        }
    }
    replaceFigure();
    showDescendant(panel, "btn_XZ0", index != 0);
    updateLabel();
}

// The caller has checked that innerPanel() exists. The old figure goes before the new one is
// added, so kFigureTag names one node at a time. If no figure can be made, heroFigure becomes null
// and does not point at the removed one.
void StartBattleLayer::replaceFigure() {
    eng::Node* panel = innerPanel();
    heroSprite* figure = createHeroSprite();
    if (panel->getChildByTag(kFigureTag)) panel->removeChildByTag(kFigureTag, true);
    heroFigure = figure;
    if (figure) panel->addChild(figure, 1, kFigureTag);
}

void StartBattleLayer::closePopup() {
    // Set before the animations start: the popup stays on screen for another 0.2 s and could
    // otherwise be tapped again.
    closing = true;
    if (eng::Node* rankPanel = ranking.panel()) {
        rankPanel->runAction(eng::Sequence::create({eng::MoveBy::create(0.1f, {0, 300}), eng::Hide::create()}));
    }
    if (levelPanel) {
        // A pop-in still running would work against the shrinking and could still attach the
        // ranking panel.
        levelPanel->stopAllActions();
        levelPanel->runAction(eng::Sequence::create(
            {eng::Spawn::create({eng::FadeOut::create(0.2f), eng::ScaleTo::create(0.2f, 0.5f)}),
             eng::Call::create([this] { replaceScene(); })}));
    } else {
        // Without a level panel to animate, the layer itself runs the removal as an action.
        runAction(eng::Call::create([this] { replaceScene(); }));
    }
    // No save stored the charge, so nothing is saved here.
    UserData::getInstance()->returnUnconfirmedGold(spentGold);
    // Zeroed so that the destructor, which runs after the removal, does not return the same gold a
    // second time.
    spentGold = 0;
}

void StartBattleLayer::startBattle() {
    UserData* user = UserData::getInstance();
    // Too little stamina opens the purchase screen and leaves everything else as it is: the popup
    // stays open and the bought offers stay provisional.
    if (user->loveNum < kStaminaCost) {
        openOnRunningScene("purchasePowLayer", 10);
        return;
    }
    const levelConfigureItemPtr config = user->curLevelConfig;
    if (!config) {
        eng::log("StartBattleLayer: no configuration of level %d; the battle is not started", levelNumber);
        return;
    }
    // Set only after both checks have passed, so a refused start leaves the buttons working.
    closing = true;
    // From here the items' gold is spent: this save and every later one store it.
    user->confirmUnconfirmedGold();
    spentGold = 0;
    // Gold and stamina are both settled before saveCommonInfo(), so one save records the two costs
    // of the battle together.
    user->reduceLoveNum(kStaminaCost);
    user->getLocationTime();
    LoadingSaveData::getInstance()->saveCommonInfo();
    eng::Director::instance().replaceScene(PlayLayer::createScene());
    const std::string level = numberText(levelNumber);
    ThirdSdkMgr::getInstance()->setbattleState(level, numberText(user->curSelectLeadIndex));
    // Reports just the offers still marked as bought; one bought and then returned has its flag
    // cleared by tapItem().
    for (const purchaseItem& offer : config->PurchaseTable) {
        if (offer.isBought) ThirdSdkMgr::getInstance()->consumeItemState(offer.purchase, level);
    }
    NotificationManager::getNotificationManager()->renewStaminaReminder();
}

void StartBattleLayer::sblImageViewClickBack(eng::Ref* sender) {
    auto* button = dynamic_cast<eng::ui::Widget*>(sender);
    if (!button || button->getName() != "btn_DJ0" || closing) return;
    AudioManager::getInstance()->PlaySound(kClickSound, false);
    // Undoes the tag given in achieveGoldsItem(). A negative result is dropped here, and an index
    // past the table is caught by tapItem().
    const int i = button->getTag() - kItemTag;
    if (i >= 0) tapItem(static_cast<size_t>(i));
}

// Toggles one offer. The checks run in order: whether a battle applies the item, whether its price
// is usable, then whether the gold suffices. The first that fails leaves gold and flags unchanged.
void StartBattleLayer::tapItem(size_t i) {
    UserData* user = UserData::getInstance();
    const levelConfigureItemPtr config = user->curLevelConfig;
    if (!config || i >= config->PurchaseTable.size()) return;
    // A reference into the configuration in hand, so the isBought set below is the flag that
    // startBattle() reads.
    purchaseItem& offer = config->PurchaseTable[i];
    if (!PlayLayer::appliesStartItem(offer.purchase)) {
        // Offered, but no battle uses it: nothing is sold.
        addToRunningScene(TipsLayer::create(TipsLayer::ComingSoon), kTipZ);
        return;
    }
    const std::optional<int> price = priceOf(offer);
    if (!price) return;
    eng::Node* row = levelPanel ? levelPanel->getChildByName("FileNode_4") : nullptr;
    eng::Node* cell = row ? row->getChildByTag(kItemTag + static_cast<int>(i)) : nullptr;
    eng::Node* panel = cell ? cell->getChildByName("Panel_1") : nullptr;
    auto* priceText = panel ? widget<eng::ui::Text>(panel, "Text_JB") : nullptr;

    // Tested just for an offer not yet bought, so a bought one can be returned however little gold
    // is left. When gold is short, the store's gold tab is chosen and its configuration requested;
    // nothing is sold.
    if (!offer.isBought && user->goldNum < *price) {
        user->storeTab = kGoldTab;
        RequestData::getInstance()->send_getStoreConfig();
        return;
    }
    if (!offer.isBought) {
        // The flag, the gold and spentGold change together and before the widgets, so the sum
        // stays right even when the cell has no panel. Buying offers at 200 and 300 makes
        // spentGold 500; tapping the first again leaves 300.
        offer.isBought = true;
        user->takeUnconfirmedGold(*price);
        spentGold += *price;
        if (!panel) return;
        showDescendant(panel, "Image_XZ", true);
        showDescendant(panel, "Image_JB", false);
        showDescendant(panel, "Text_JB", false);
        // The label is made at the first purchase and then kept, hidden or shown by its tag, so
        // repeated taps do not pile up labels.
        if (eng::Node* label = panel->getChildByTag(kBoughtLabelTag)) {
            label->setVisible(true);
        } else {
            eng::Label* bought = eng::Label::createWithTTF(kBoughtText, kBoughtFont, 30);
            bought->setHorizontalAlignment(eng::Label::HAlignment::Left);
            bought->setVerticalAlignment(eng::Label::VAlignment::Top);
            bought->setTextColor(kBoughtColour);
            // Placed relative to the price it stands in for, or to the panel's origin when there
            // is no price text.
            const eng::Vec2 at = priceText ? priceText->getPosition() : eng::Vec2();
            bought->setPosition(at + eng::Vec2(30, 17));
            panel->addChild(bought, 5, kBoughtLabelTag);
        }
        return;
    }
    offer.isBought = false;
    user->returnUnconfirmedGold(*price);
    spentGold -= *price;
    if (!panel) return;
    showDescendant(panel, "Image_XZ", false);
    showDescendant(panel, "Image_JB", true);
    if (priceText) {
        priceText->setVisible(true);
        priceText->setString(offer.purchaseCost);
    }
    if (eng::Node* label = panel->getChildByTag(kBoughtLabelTag)) label->setVisible(false);
}

// Removes this popup; the running scene stays.
void StartBattleLayer::replaceScene() { removeFromParent(true); }

// Called when gold or diamonds change. It recolours the prices of the first three offers, skipping
// those without a cell, and changes neither texts nor purchases.
void StartBattleLayer::updateItemListColor(eng::Ref*) {
    const levelConfigureItemPtr config = UserData::getInstance()->curLevelConfig;
    eng::Node* row = levelPanel ? levelPanel->getChildByName("FileNode_4") : nullptr;
    if (!config || !row) return;
    for (int i = 0; i < 3; ++i) {
        eng::Node* cell = row->getChildByTag(kItemTag + i);
        if (!cell || static_cast<size_t>(i) >= config->PurchaseTable.size()) continue;
        if (auto* price = widget<eng::ui::Text>(cell, "Text_JB")) {
            price->setColor(priceColour(config->PurchaseTable[static_cast<size_t>(i)]));
        }
    }
}

void StartBattleLayer::listTouchEvent(eng::Ref*, eng::ui::Widget::TouchEventType type) {
    if (!pageScroll) return;
    eng::Node* inner = pageScroll->getInnerContainer();
    if (type == eng::ui::Widget::TouchEventType::Began) {
        // Remembered so that the end of the touch can tell which way the content moved.
        scrollStart = inner->getPosition();
    } else if (type == eng::ui::Widget::TouchEventType::Ended) {
        const float width = inner->getContentSize().width;
        const bool notDown = inner->getPosition().y - scrollStart.y >= 0;
        // The width test guards the division. With a content width of 1500, an x of -750 gives 0.5
        // and touches are enabled, while -1200 gives 0.8 and the setting is left as it is.
        if (notDown && width > 0 && std::abs(inner->getPosition().x / width) <= 0.7f) pageScroll->setTouchEnabled(true);
    }
}

// ---- ranking page ----

void StartBattleLayer::getPaiHangBang() { ranking.load(); }

void StartBattleLayer::updateRankList(eng::Ref*) {
    ranking.rebuild();
    updatePaiHangBang(0);
}

eng::ui::ListView* StartBattleLayer::createListView(float width, float height) {
    return ranking.createListView(width, height);
}

eng::Node* StartBattleLayer::createTableViewCell(rankUnit* row) { return row ? ranking.createRow(*row) : nullptr; }

// The number is not read, so both callers' values, 0 and 1, have the same effect.
void StartBattleLayer::updatePaiHangBang(int) { ranking.refresh(rankRows.size()); }

void StartBattleLayer::createTableView(float width, float height) {
    if (eng::Node* panel = ranking.panel()) panel->addChild(ranking.createTableView(width, height));
    ranking.listenForTableDrag(pageScroll);
}

// ---- nothing calls these ----

void StartBattleLayer::getXuanGuanUp() {
    topBar = eng::ui::ScreenLoader::createNode(kTopBarFile);
    if (!topBar) return;
    addChild(topBar);
    for (const char* name : {"btn_TL", "btn_JB", "btn_ZS"}) {
        if (auto* button = widget<eng::ui::Button>(topBar, name)) {
            button->addClickEventListener([this](eng::Ref* sender) { SBLClickBack(sender); });
        }
    }
    if (auto* stamina = widget<eng::ui::Button>(topBar, "btn_TL")) {
        if (eng::SkeletonAnimation* glow = CREATE_EFFECT_SPINE("tilianniu", stamina, false, kCentre)) {
            glow->setAnimation(0, "animation", true);
            glow->setLocalZOrder(10);
        }
    }
    const UserData* user = UserData::getInstance();
    // Decided once, as the bar is built: the 0.05 s tick is scheduled when stamina is at or below
    // its maximum.
    if (user->loveNum <= user->maxLoveNum) schedule([this](float dt) { update(dt); }, 0.05f, "topBar");
    UpdateXuanGuanUP();
}

// Rewrites the three readings from UserData and may be called at any time, since it returns when
// there is no bar. Stamina 12 of 30 reads "12/30".
void StartBattleLayer::UpdateXuanGuanUP() {
    if (!topBar) return;
    const UserData* user = UserData::getInstance();
    if (auto* stamina = widget<eng::ui::Text>(topBar, "Text_1")) {
        stamina->setString(fillNumbers("%d/%d", {user->loveNum, user->maxLoveNum}));
        stamina->setFontSize(32);
        stamina->setLocalZOrder(11);
    }
    if (auto* gold = widget<eng::ui::TextBMFont>(topBar, "fnt_JB")) gold->setString(numberText(user->goldNum));
    if (auto* diamonds = widget<eng::ui::TextBMFont>(topBar, "fnt_ZS")) diamonds->setString(numberText(user->diamondNum));
}

void StartBattleLayer::createGKLayer() {
    if (eng::Node* editor = openOnRunningScene("levelConfigureLayer", 1)) editor->setTag(1006);
}

void StartBattleLayer::createChestLayer() { openOnRunningScene("openChestLayer", 1); }
