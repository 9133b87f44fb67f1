/*
 * Builds the main menu over a run of frames and then routes its taps and notifications. init calls
 * initCSb, which lays out a hidden scroll view and starts update; update adds the map page by
 * page, and finishMapBuild then shows the map, hangs the four bars and asks for a fresh level
 * list. Button taps go through MMLClickBack, which opens a screen or sends a request;
 * notifications refresh the bars in place. Levels, currencies, stamina and pending intents live in
 * UserData and are read again when needed. A story player on the layer holds back the level
 * dialogs and the check-in request until it is removed.
 */
#include "UI/mainMenuLayer.h"

#include <algorithm>

#include "Data/AudioManager.h"
#include "Data/CREATE_EFFECT_SPINE.h"
#include "Data/ItemDetail.h"
#include "Data/LoadingSaveData.h"
#include "Data/NotificationNames.h"
#include "Data/TipsLayer.h"
#include "Data/UserData.h"
#include "Network/RequestData.h"
#include "Network/ThirdSdkMgr.h"
#include "UI/HeadPortraitNode.h"
#include "UI/ScreenFactory.h"
#include "engine/actions/Call.h"
#include "engine/actions/Delay.h"
#include "engine/actions/Sequence.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Scene.h"
#include "engine/core/TextObject.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/media/SkeletonAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Find.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScreenLoader.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "engine/ui/Timeline.h"

namespace {

// The destructor unschedules by this same key, so the two uses must stay in step.
constexpr const char* kClockKey = "updateTime";
constexpr const char* kStoryWaitKey = "waitForStory";
// Over each button, the glow and its label sit this far from the button's position.
const eng::Vec2 kGlowOffset(65, 70);

// Screens of other parts of the game, opened by class name.
constexpr const char* kHeroScreen = "leadingCharacterLayer";
constexpr const char* kSettingsScreen = "SettingMainNode";
constexpr const char* kBackpackScreen = "backpackLayer";
constexpr const char* kPackageScreen = "limitedPackage";
constexpr const char* kStaminaScreen = "purchasePowLayer";
constexpr const char* kLevelStartScreen = "StartBattleLayer";
constexpr const char* kDialogueScreen = "RoleTalkLayer";
constexpr int kHeroTag = 1000;
constexpr int kStaminaTag = 1007;
constexpr int kDialogueZ = 1000;

// These values go straight into UserData::storeTab as plain numbers, so renumbering them changes
// what the readers of that field get.
enum StoreTab { kPackagesTab = 1, kGoldTab = 3, kDiamondsTab = 4 };

// A missing file gives null and a log line rather than a failed menu. The builders return at once
// on null, before they add listeners or observers.
eng::Node* loadBar(const char* file) {
    eng::Node* bar = eng::ui::ScreenLoader::createNode(file);
    if (!bar) eng::log("mainMenuLayer: bar %s missing; its buttons are left out", file);
    return bar;
}

eng::Node* panelOf(eng::Node* bar) { return bar ? bar->getChildByName("Panel_1") : nullptr; }

void playClick() { AudioManager::getInstance()->PlaySound(mainMenuLayer::kClickSound, false); }

// An item with no inventory entry counts as 0, the same as one that is used up.
int inventoryCount(const char* item) {
    const ItemDetail* entry = UserData::getInstance()->getItemDetailByName(item);
    return entry ? entry->m_Num : 0;
}

}  // namespace

// If the layer cannot be created the result is an empty scene, not null.
eng::Scene* mainMenuLayer::createScene() {
    eng::Scene* scene = eng::Scene::create();
    if (mainMenuLayer* layer = create()) scene->addChild(layer, 0);
    return scene;
}

// The observers were added in several places, by the bar builders and by addMainMenu, and are
// dropped here in one call for this target. Without it a later post would call a method on a
// destroyed layer.
mainMenuLayer::~mainMenuLayer() {
    unschedule(kClockKey);
    unschedule("updateleaf");
    unscheduleUpdate();
    if (mapScrollView) mapScrollView->removeAllChildren(true);
    eng::NotificationCenter::instance().removeAllObservers(this);
}

bool mainMenuLayer::init() {
    if (!eng::Layer::init()) return false;
    UserData* user = UserData::getInstance();
    // Must come before initCSb, which already reads and changes the user data.
    if (user->menuFirstInit) initData();
    AudioManager::getInstance()->PlayBackgroundMusic(kMusic);
    initCSb();
    keyListener_ = eng::KeyboardListener::create();
    keyListener_->onKeyReleased = [this](eng::KeyCode code, eng::Event* event) { onKeyReleased(code, event); };
    eng::Director::instance().getEventDispatcher().addListener(keyListener_.get(), this);
    return true;
}

void mainMenuLayer::initCSb() {
    // Nothing here is fatal: without the screen file, or without its panel, the scroll view goes
    // on the layer itself with the same z of 10, so the map can still be built.
    menuRoot = eng::ui::ScreenLoader::createNode(kScreenFile);
    if (menuRoot) {
        addChild(menuRoot);
        mapPanel = dynamic_cast<eng::ui::Layout*>(menuRoot->getChildByName("Panel_14"));
    }
    if (!mapPanel) eng::log("mainMenuLayer: %s has no Panel_14; the map goes on the layer itself", kScreenFile);
    visibleSize = eng::Director::instance().getVisibleSize();

    mapScrollView = eng::ui::ScrollView::create();
    mapScrollView->setInnerContainerSize(eng::Size(visibleSize.width, kMapHeight));
    mapScrollView->setContentSize(visibleSize);
    mapScrollView->setPosition(0, 0);
    mapScrollView->setDirection(eng::ui::ScrollView::Direction::Vertical);
    mapScrollView->setBounceEnabled(false);
    mapScrollView->setTouchEnabled(true);
    mapScrollView->addTouchEventListener([this](eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
        listTouchEvent(sender, static_cast<int>(type));
    });
    if (mapPanel) {
        mapPanel->addChild(mapScrollView, 10);
    } else {
        addChild(mapScrollView, 10);
    }
    // Stays hidden while the pages are added over several frames; addMainMenu shows it once the
    // scroll position is set.
    mapScrollView->setVisible(false);

    UserData* user = UserData::getInstance();
    auto* background = eng::ui::find<eng::ui::ImageView>(mapPanel, "Image_BG0");
    // The flag flips on each pass, so successive menus alternate: one that finds it true loads the
    // other picture, the next finds it false and keeps the picture from the screen file. It flips
    // even when the background image is missing.
    if (user->menuBgToggle) {
        user->menuBgToggle = false;
        if (background) background->loadTexture("pic_xuanchuan5.png");
    } else {
        user->menuBgToggle = true;
    }

    scheduleUpdate();
    user->catchUpStamina();
    user->initUpdateTime(this);
}

// Spreads the map over odd frames, one page each, so that no single frame has to load all of it.
// Halving the odd frame number gives the page: frame 1 gives 0, frame 3 gives 1, frame 7 gives 3,
// and 6 or more falls to the last page. The even frames in between do nothing. As the finishing
// test sits behind the odd-frame check, kLastBuildFrame has to be odd or the bars would never be
// added.
void mainMenuLayer::update(float) {
    ++buildFrame;
    if (buildFrame > kLastBuildFrame || buildFrame % 2 == 0) return;
    ++builtPages;
    switch (buildFrame / 2) {
        case 0: addMapCsb0(); break;
        case 1: addMapCsb1(); break;
        case 2: addMapCsb2(); break;
        case 3: addMapCsb3(); break;
        case 4: addMapCsb4(); break;
        case 5: addMapCsb5(); break;
        default: addMapCsb6(); break;
    }
    if (buildFrame == kLastBuildFrame) finishMapBuild();
}

void mainMenuLayer::finishMapBuild() {
    // Done while the scroll view is still hidden, so the player does not see the map jump. It
    // needs the final page count, hence its place after the last page.
    mapScrollView->jumpToPercentVertical(scrollPercentFor(scrollTarget, builtPages));
    unscheduleUpdate();
    // Every level cleared leaves no level in state 2: the newest open level is then the
    // highest one the player has reached, so that what depends on it (heroes, the
    // progress upload) does not fall back to nothing.
    UserData* user = UserData::getInstance();
    if (!foundOpenLevel) {
        // The smaller of the two counts keeps the index inside the records and the result on a
        // level the map has. With states 3, 3, 1 the scan from the top skips the third record,
        // stops at index 1 and sets openLevel to 2. If no record is above 1, openLevel keeps its
        // value.
        const int mapped = std::min<int>(kMapLevels, static_cast<int>(user->cpStateList.size()));
        for (int i = mapped - 1; i >= 0; --i) {
            if (user->cpStateList[i].state > 1) {
                user->openLevel = i + 1;
                break;
            }
        }
    }
    addMainMenu();
    // Sent last, so the reply cannot arrive in the middle of the page-by-page build.
    RequestData::getInstance()->send_CheckPointList("");
}

void mainMenuLayer::addMainMenu() {
    mapScrollView->setVisible(true);

    // Ties a placeholder in the screen file to the method that builds its bar and to the member
    // that method fills. The member is read through its pointer after the build, so a builder must
    // store its bar there, or leave null when the file is missing.
    struct Slot {
        const char* placeholder;
        void (mainMenuLayer::*build)();
        eng::Node* mainMenuLayer::*bar;
        bool raise;
    };
    // Built in this order; "ZhuJieMian_UP2" keeps the screen file's z-order.
    const Slot slots[] = {
        {"ZhuJieMian_UP", &mainMenuLayer::getMMUCsb, &mainMenuLayer::topBar, true},
        {"ZhuJieMian_UP1", &mainMenuLayer::getMMU1Csb, &mainMenuLayer::topBar1, true},
        {"ZhuJieMian_UP2", &mainMenuLayer::getMMU2Csb, &mainMenuLayer::topBar2, false},
        {"ZhuJieMian_Down", &mainMenuLayer::getMMDCsb, &mainMenuLayer::bottomBar, true},
    };
    for (const Slot& slot : slots) {
        eng::Node* holder = menuRoot ? menuRoot->getChildByName(slot.placeholder) : nullptr;
        // Without a placeholder the builder is not run either, so that bar has no buttons, clock
        // or observers.
        if (!holder) {
            eng::log("mainMenuLayer: no placeholder %s; its bar is left out", slot.placeholder);
            continue;
        }
        if (slot.raise) holder->setLocalZOrder(10);
        (this->*slot.build)();
        if (eng::Node* bar = this->*slot.bar) holder->addChild(bar);
    }

    UserData* user = UserData::getInstance();
    const bool askCheckIn = user->showSign;
    // Counted from now: the story holds it back, but it is coming.
    if (askCheckIn) ++requestsToCome_;
    // Runs at once when no story is playing, otherwise after it. The count raised above is given
    // back here just before sendAfter raises it again for the delayed request, so the pending
    // check-in is counted once throughout.
    afterStory([this, askCheckIn] {
        runLevelIntents();
        if (!askCheckIn) return;
        --requestsToCome_;
        sendAfter(kIntentDelay, [] { RequestData::getInstance()->send_getCheckInConfig(); });
    });
    // The button is made transparent and the two effects take its place on screen; refreshQd_Bx
    // reverses this once the check-in is done. This has to follow the bar loop, because the button
    // and the parent of the effects come from getMMU2Csb.
    if (askCheckIn && checkInButton) {
        checkInButton->setOpacity(0);
        if (!checkInGlow) {
            checkInGlow = glowOver(checkInButton, "guangmang");
            checkInLabelEffect = glowOver(checkInButton, "keqiandao");
        }
    }

    const int goldKeys = inventoryCount("item_17");
    const int silverKeys = inventoryCount("item_16");
    const int scrolls = inventoryCount("item_18");
    // With no key or scroll at all the answer is known locally and no request is sent. Otherwise
    // the three counts are captured now and sent after the delay, as they stood when the menu was
    // built.
    if (goldKeys == 0 && silverKeys == 0 && scrolls == 0) {
        user->canOpenBox = false;
    } else {
        sendAfter(kKeyRequestDelay, [goldKeys, silverKeys, scrolls] {
            RequestData::getInstance()->send_openBaoXiang(goldKeys, silverKeys, scrolls);
        });
    }
    eng::NotificationCenter::instance().addObserver(this, Notify::popHead, &mainMenuLayer::updateHeadNode);
}

// Runs the given step now, or once the story player has left its parent, which is how the end of a
// story is recognised. It sees only a player that createRoleTalk has already set, so that must
// have been called earlier.
void mainMenuLayer::afterStory(std::function<void()> then) {
    if (!talkPlayer || !talkPlayer->getParent()) {
        talkPlayer.reset();
        then();
        return;
    }
    // An interval of 0 checks on each frame. The callback unschedules itself before running the
    // step, so the step runs once; after the unschedule nothing captured may be touched, only the
    // local copy.
    schedule(
        [this, then = std::move(then)](float) {
            if (talkPlayer && talkPlayer->getParent()) return;
            talkPlayer.reset();
            const std::function<void()> run = then;  // the unschedule drops this callback
            unschedule(kStoryWaitKey);
            run();
        },
        0, kStoryWaitKey);
}

// Delays a request and keeps it counted in requestsToCome_ until it goes out. The count drops
// before send runs, so code inside send no longer sees itself as pending. A caller with its own
// count for the same request must release it first, as addMainMenu does.
void mainMenuLayer::sendAfter(float delay, std::function<void()> send) {
    ++requestsToCome_;
    runAction(eng::Sequence::create({eng::Delay::create(delay), eng::Call::create([this, send = std::move(send)] {
                                         --requestsToCome_;
                                         send();
                                     })}));
}

// Acts on what an earlier screen asked the menu to do. For openLevelDialog, a level that needs a
// talk has its number stored in talkLevel and no dialog opens; otherwise the dialog follows after
// a delay, provided the level has a record. With 20 records, level 20 opens and level 21 does not.
void mainMenuLayer::runLevelIntents() {
    UserData* user = UserData::getInstance();
    if (user->openLevelDialog) {
        const int level = user->curLevel;
        if (user->judgeIsNeedTalk(level)) {
            user->talkLevel = level;
        } else if (level <= static_cast<int>(user->cpStateList.size())) {
            // The level is captured by value, so a change of curLevel during the delay does not
            // alter which ranking and battle data are fetched.
            sendAfter(kIntentDelay, [this, level] {
                RequestData::getInstance()->send_rankListInfo(level);
                LoadingSaveData::getInstance()->getBattleBeadItemJson(level);
                openScreen(kLevelStartScreen, 1);
            });
        }
    }
    if (user->reopenLevelDialog) {
        // Uses a plain action instead of sendAfter because it sends no request itself and so must
        // not be counted. The flag is cleared after openScreen, so it still reads true while the
        // screen is being created.
        runAction(eng::Sequence::create({eng::Delay::create(kIntentDelay), eng::Call::create([this] {
                                             openScreen(kLevelStartScreen, 1);
                                             UserData::getInstance()->reopenLevelDialog = false;
                                         })}));
    }
}

// Puts a looping effect over a button. The button must not be null and topBar2 must exist, since
// the effect becomes its child; both callers check their button first. A button at (100, 40) gets
// its effect at (165, 110). Null comes back when the effect cannot be created.
eng::SkeletonAnimation* mainMenuLayer::glowOver(eng::ui::Button* button, const char* name) {
    eng::SkeletonAnimation* effect = CREATE_EFFECT_SPINE(name, topBar2, false, eng::Vec2(0.5f, 0.5f));
    if (!effect) return nullptr;
    effect->setPosition(button->getPosition() + kGlowOffset);
    effect->setAnimation(0, "animation", true);
    return effect;
}

// Takes the pointer by reference so that the member itself becomes null. The callers test that
// member to decide whether a glow is already showing, and a stale pointer would both block a new
// glow and be used after removal.
void mainMenuLayer::removeEffect(eng::SkeletonAnimation*& effect) {
    if (!effect) return;
    effect->removeFromParent(true);
    effect = nullptr;
}

// ---- bars ----

void mainMenuLayer::getMMUCsb() {
    static constexpr const char* kFile = "ZhuJieMian_UP.csb";
    topBar = loadBar(kFile);
    if (!topBar) return;
    eng::Node* panel = panelOf(topBar);
    staminaTimeline = eng::ui::ScreenLoader::createTimeline(kFile);
    if (staminaTimeline) {
        topBar->runAction(staminaTimeline);
        staminaTimeline->gotoFrameAndPlay(0, true);
        UserData* user = UserData::getInstance();
        // The loop is started first and then paused when stamina is below the maximum, so
        // updateUPNode can later switch it with resume and pause alone.
        if (user->getLoveNum() < user->getmaxLoveNum()) staminaTimeline->pause();
    }
    struct Idle {
        const char* effect;
        const char* image;
        float scale;
    };
    for (const Idle& idle : {Idle{"zuanshichangtai", "Image_ZS", 1.0f}, Idle{"jinbichangtai", "Image_JB", 1.2f}}) {
        auto* image = eng::ui::find<eng::Node>(panel, idle.image);
        if (!image) continue;
        if (eng::SkeletonAnimation* effect = CREATE_EFFECT_SPINE(idle.effect, panel, false, eng::Vec2(0.5f, 0.5f))) {
            effect->setPosition(image->getPosition());
            effect->setScale(idle.scale);
            effect->setAnimation(0, "animation", true);
        }
    }
    for (const char* name : {"btn_TL", "btn_JB", "btn_ZS"}) {
        if (auto* button = eng::ui::find<eng::ui::Button>(panel, name)) {
            button->addClickEventListener([this](eng::Ref* sender) { MMLClickBack(sender); });
        }
    }
    eng::NotificationCenter& centre = eng::NotificationCenter::instance();
    centre.addObserver(this, Notify::DiamondAndGold, &mainMenuLayer::updateDiamondAndGold);
    centre.addObserver(this, Notify::updatePackage, &mainMenuLayer::purchaseSuccessBack);
    // Polls 20 times a second, so changes to gold, diamonds or stamina show even when nobody posts
    // a notification. The direct call below fills the texts without waiting for the first tick.
    schedule([this](float dt) { updateTime(dt); }, 0.05f, kClockKey);
    updateUPNode();
}

void mainMenuLayer::updateTime(float) { updateUPNode(); }

void mainMenuLayer::updateUPNode() {
    if (!topBar) return;
    const UserData* user = UserData::getInstance();
    if (auto* diamonds = eng::ui::find<eng::ui::TextBMFont>(topBar, "fnt_ZS")) {
        diamonds->setString(eng::formatText("%d", user->diamondNum));
    }
    if (auto* gold = eng::ui::find<eng::ui::TextBMFont>(topBar, "fnt_JB")) {
        gold->setString(eng::formatText("%d", user->goldNum));
    }
    if (auto* stamina = eng::ui::find<eng::ui::Text>(topBar, "Text_1")) {
        stamina->setString(eng::formatText("%d/%d", user->loveNum, user->maxLoveNum));
        stamina->setLocalZOrder(11);
    }
    if (staminaTimeline) {
        // The animation runs while stamina is full: 3/5 pauses it, 5/5 resumes it, and so does a
        // value above the maximum such as 7/5.
        if (user->loveNum < user->maxLoveNum) {
            staminaTimeline->pause();
        } else {
            staminaTimeline->resume();
        }
    }
}

void mainMenuLayer::getMMU1Csb() {
    topBar1 = loadBar("ZhuJieMian_UP1.csb");
    if (!topBar1) return;
    eng::Node* panel = panelOf(topBar1);
    for (const char* name : {"btn_SZ", "btn_YJ", "btn_XX"}) {
        if (auto* button = eng::ui::find<eng::ui::Button>(panel, name)) {
            button->addClickEventListener([this](eng::Ref* sender) { MMLClickBack(sender); });
        }
    }
    // Kept as members because setMailBadge updates them later; either may be null if the screen
    // file lacks it.
    mailBadgeImage = eng::ui::find<eng::ui::ImageView>(panel, "Image_YJ");
    mailBadgeText = eng::ui::find<eng::ui::Text>(panel, "Text_YJ");
    const int mails = UserData::getInstance()->newMailNum;
    if (mails == 0) {
        if (mailBadgeImage) mailBadgeImage->setVisible(false);
        if (mailBadgeText) mailBadgeText->setVisible(false);
    } else if (mailBadgeText) {
        mailBadgeText->setString(eng::formatText("%d", mails));
    }
    eng::NotificationCenter::instance().addObserver(this, Notify::NewMailNum, &mainMenuLayer::updateEmail);
}

void mainMenuLayer::getMMU2Csb() {
    topBar2 = loadBar("ZhuJieMian_UP2.csb");
    if (!topBar2) return;
    eng::Node* panel = panelOf(topBar2);
    // Both are kept, unlike the buttons of the other bars, because the glow effects, the opacity
    // changes and holdButton need them after the build. The loop below skips one that was not
    // found.
    chestButton = eng::ui::find<eng::ui::Button>(panel, "btn_BX");
    checkInButton = eng::ui::find<eng::ui::Button>(panel, "btn_QD");
    for (eng::ui::Button* button : {chestButton, checkInButton}) {
        if (button) button->addClickEventListener([this](eng::Ref* sender) { MMLClickBack(sender); });
    }
    eng::NotificationCenter::instance().addObserver(this, Notify::QianDaoAndBaoXiang, &mainMenuLayer::refreshQd_Bx);
}

void mainMenuLayer::getMMDCsb() {
    bottomBar = loadBar("ZhuJieMian_Down.csb");
    if (!bottomBar) return;
    eng::Node* panel = panelOf(bottomBar);
    for (const char* name : {"btn_JS", "btn_HY", "btn_BB", "btn_SD"}) {
        if (auto* button = eng::ui::find<eng::ui::Button>(panel, name)) {
            button->addClickEventListener([this](eng::Ref* sender) { MMLClickBack(sender); });
        }
    }
}

// ---- clicks ----

eng::Node* mainMenuLayer::openScreen(const std::string& name, int z, int tag) {
    eng::Node* screen = ScreenFactory::instance().create(name, ScreenArgs{{0}, {}});
    eng::Scene* running = eng::Director::instance().getRunningScene();
    if (!screen || !running) return nullptr;
    running->addChild(screen, z, tag);
    return screen;
}

// Blocks a button for kReenableDelay after a tap, so quick repeated taps do not send the same
// request again. The button comes back by time alone, whether or not a reply has arrived.
void mainMenuLayer::holdButton(eng::ui::Button* button) {
    if (!button) return;
    button->setEnabled(false);
    // The button is part of this menu's tree: it lives as long as the action does.
    runAction(eng::Sequence::create(
        {eng::Delay::create(kReenableDelay), eng::Call::create([button] { button->setEnabled(true); })}));
}

// One handler serves all the menu buttons and tells them apart by node name, so a name in the
// screen files and its branch here must match. An unknown name gives just the click sound.
void mainMenuLayer::MMLClickBack(eng::Ref* sender) {
    playClick();
    auto* node = dynamic_cast<eng::Node*>(sender);
    if (!node) return;
    const std::string& name = node->getName();
    UserData* user = UserData::getInstance();
    RequestData* requests = RequestData::getInstance();
    if (name == "btn_JS") {
        openScreen(kHeroScreen, 1, kHeroTag);
    } else if (name == "btn_BX") {
        holdButton(chestButton);
        requests->send_ChestItemList();
    } else if (name == "btn_QD") {
        requests->send_getCheckInConfig();
        holdButton(checkInButton);
    } else if (name == "btn_HY") {
        if (TipsLayer* tip = TipsLayer::create(TipsLayer::ComingSoon)) {
            if (eng::Scene* running = eng::Director::instance().getRunningScene()) running->addChild(tip, 10);
        }
    } else if (name == "btn_SZ") {
        openScreen(kSettingsScreen, 5);
    } else if (name == "btn_YJ") {
        holdButton(dynamic_cast<eng::ui::Button*>(node));
        requests->send_getEmailInfo();
    } else if (name == "btn_XX") {
        // Inert: only the click sound.
    } else if (name == "btn_BB") {
        openScreen(kBackpackScreen, 1);
    } else if (name == "btn_PB") {
        openScreen(kPackageScreen, 1);
    } else if (name == "btn_SD") {
        // The tab is stored before the request, so it is already in place when the reply is
        // handled. The gold and diamond buttons of the top bar do the same with 3 and 4.
        user->storeTab = kPackagesTab;
        requests->send_getStoreConfig();
    } else if (name == "btn_TL") {
        openScreen(kStaminaScreen, 1, kStaminaTag);
    } else if (name == "btn_JB") {
        user->storeTab = kGoldTab;
        requests->send_getStoreConfig();
    } else if (name == "btn_ZS") {
        user->storeTab = kDiamondsTab;
        // Matches by part of the name, so it comes last, after the exact names. The level is taken
        // from the tag, not from digits in the name: a node with tag 7 opens level 7.
        requests->send_getStoreConfig();
    } else if (name.find("btn_GK") != std::string::npos) {
        tapLevel(node->getTag());
    }
}

void mainMenuLayer::tapLevel(int level) {
    // Read at tap time: a late login reply may have replaced the list under the live map.
    UserData* user = UserData::getInstance();
    const auto& records = user->cpStateList;
    // Levels count from 1 and records from 0, so level 5 reads records[4]. The range check must
    // come before that access, as the tag may exceed a shorter list.
    if (level < 1 || level > static_cast<int>(records.size())) return;  // no record: locked
    if (records[level - 1].state <= 1) return;
    // Stored before the requests and the screen, so whatever they start already finds the tapped
    // level selected.
    user->setcurLevel(level);
    RequestData::getInstance()->send_rankListInfo(level);
    LoadingSaveData::getInstance()->getBattleBeadItemJson(level);
    openScreen(kLevelStartScreen, 5);
}

// The player goes on this layer, far above the map's z of 10. Setting talkPlayer is what makes
// afterStory wait; if the screen cannot be created it is left alone and the menu goes on without a
// story.
void mainMenuLayer::createRoleTalk() {
    eng::Node* player = ScreenFactory::instance().create(kDialogueScreen);
    if (!player) return;
    addChild(player, kDialogueZ);
    talkPlayer = player;
}

// ---- notifications ----

void mainMenuLayer::setMailBadge() {
    const int mails = UserData::getInstance()->newMailNum;
    if (mailBadgeImage) mailBadgeImage->setVisible(mails != 0);
    if (mailBadgeText) {
        mailBadgeText->setVisible(mails != 0);
        if (mails != 0) mailBadgeText->setString(eng::formatText("%d", mails));
    }
}

void mainMenuLayer::updateDiamondAndGold(eng::Ref*) {
    const UserData* user = UserData::getInstance();
    if (auto* diamonds = eng::ui::find<eng::ui::TextBMFont>(topBar, "fnt_ZS")) {
        diamonds->setString(eng::formatText("%d", user->diamondNum));
        diamonds->setLocalZOrder(10);
    }
    if (auto* gold = eng::ui::find<eng::ui::TextBMFont>(topBar, "fnt_JB")) {
        gold->setString(eng::formatText("%d", user->goldNum));
        gold->setLocalZOrder(10);
    }
    // This notification refreshes the mail badge too; setMailBadge checks its nodes for null, so
    // it also works when the second bar was left out.
    setMailBadge();
}

void mainMenuLayer::updateEmail(eng::Ref*) {
    if (topBar1) setMailBadge();
}

// The posted text selects the button to refresh, and an object without text is ignored. The
// check-in part goes one way: it removes the glow once showSign is false and cannot bring it back.
// The chest part follows canOpenBox both ways.
void mainMenuLayer::refreshQd_Bx(eng::Ref* object) {
    const std::string* text = eng::textOf(object);
    if (!text) return;
    UserData* user = UserData::getInstance();
    if (*text == "qiandao") {
        if (user->showSign || !checkInGlow) return;
        removeEffect(checkInGlow);
        removeEffect(checkInLabelEffect);
        if (checkInButton) checkInButton->setOpacity(255);
    } else if (*text == "baoxiang") {
        if (!chestButton) return;
        if (user->canOpenBox) {
            chestButton->setOpacity(0);
            // Repeated posts with canOpenBox still true must not stack further effects on the
            // button, so new ones are made only when none is held.
            if (!chestGlow) {
                chestGlow = glowOver(chestButton, "guangmang");
                chestLabelEffect = glowOver(chestButton, "kedakaibaoxiang");
            }
        } else {
            removeEffect(chestGlow);
            removeEffect(chestLabelEffect);
            chestButton->setOpacity(255);
        }
    }
}

void mainMenuLayer::updateHeadNode(eng::Ref*) {
    if (headMarker) headMarker->updateCSb();
}

// ---- input ----

void mainMenuLayer::onKeyReleased(eng::KeyCode code, eng::Event*) {
    if (code == eng::KeyCode::Back) ThirdSdkMgr::getInstance()->sdkExit();
}

void mainMenuLayer::listTouchEvent(eng::Ref*, int touchEvent) {
    if (touchEvent != static_cast<int>(eng::ui::Widget::TouchEventType::Ended) || !mapScrollView) return;
    const float height = mapScrollView->getInnerContainerSize().height;
    [[maybe_unused]] const float share = height > 0 ? mapScrollView->getInnerContainerPosition().y / height : 0;
}

bool mainMenuLayer::onTouchBegan(eng::Touch* touch, eng::Event*) {
    // A null touch leaves the last recorded point unchanged.
    if (touch) touchPoint = touch->getLocation();
    return true;
}
