/*
 * Runs the start-up screen: it spreads the loading of the game's data over numbered frames, moves
 * a progress bar along with them and finally shows the button that leads to the main menu.
 * updateTime counts frames and runFrameAction picks the work for the current one. At the login
 * frame an update request goes out, and if the stored first-update flag is still unset, a
 * once-a-second check replaces the frame schedule. That check either lets the count go on from
 * where it stopped or, after kWaitChecks tries, starts it again from zero.
 */
#include "UI/StartLoading.h"

#include <string>

#include "Data/AudioManager.h"
#include "Data/CREATE_EFFECT_SPINE.h"
#include "Data/LoadingSaveData.h"
#include "Data/TipsLayer.h"
#include "Data/UserData.h"
#include "Network/RequestData.h"
#include "Network/ThirdSdkMgr.h"
#include "UI/mainMenuLayer.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Scene.h"
#include "engine/io/KeyValueStore.h"
#include "engine/media/SkeletonAnimation.h"
#include "engine/media/VideoPlayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Find.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScreenLoader.h"

namespace {

// The two schedules have separate keys so that either can be stopped by name while the other is
// being started.
constexpr const char* kFrameKey = "updateTime";
constexpr const char* kWaitKey = "updateTime1";
constexpr const char* kClickSound = "Button01.MP3";

// Frame 38 is free: the story dialogue is read there, after the shop and before the login.
constexpr int kConversationFrame = 38;
constexpr int kHideBarFrame = 78;

// Reads the store afresh on every call, so a flag written during the wait is seen by the next
// check. A device with no such entry counts as not updated and has to wait.
bool firstUpdateDone() { return eng::KeyValueStore::instance().getBool(StartLoading::kFirstUpdateKey, false); }

}  // namespace

eng::Scene* StartLoading::createScene() {
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(create());
    return scene;
}

StartLoading::~StartLoading() {
    unschedule(kFrameKey);
    eng::NotificationCenter::instance().removeAllObservers(this);
}

bool StartLoading::init() {
    if (!eng::Layer::init()) return false;
    frameCount = 0;
    waitSeconds = 0;
    // Set before the first frame runs, so the id is in UserData by the time the login frame sends
    // its request.
    UserData::getInstance()->uid = eng::KeyValueStore::instance().getString("uuid", "");

    AudioManager* audio = AudioManager::getInstance();
    if (audio->getAudioMusicState()) audio->setAudioMusicState(true);
    if (audio->getAudioSoundState()) audio->setAudioSoundState(true);
    audio->PlayBackgroundMusic(kMusic);

    eng::Node* root = eng::ui::ScreenLoader::createNode(kScreenFile);
    if (root) {
        addChild(root);
        if (eng::ui::Timeline* timeline = eng::ui::ScreenLoader::createTimeline(kScreenFile)) {
            root->runAction(timeline);
            timeline->gotoFrameAndPlay(0, true);
        }
        // The cast gives null when the node is missing or is not a Layout. init still succeeds
        // then and the frames still run, which is why every widget looked up below is tested
        // before use.
        rootPanel = dynamic_cast<eng::ui::Layout*>(root->getChildByName("Panel_1"));
    }
    if (!rootPanel) eng::log("StartLoading: %s has no Panel_1; the screen shows nothing", kScreenFile);

    startButton = eng::ui::find<eng::ui::Button>(rootPanel, "btn_KS_0");
    startButtonImage = eng::ui::find<eng::ui::ImageView>(rootPanel, "Image_KS_0");
    if (startButton) {
        startButton->addClickEventListener([this](eng::Ref* sender) { menuCallback(sender); });
        startButton->setTag(kStartTag);
        // Hidden until the last frame, so the main menu can't be opened before the loading steps
        // have run.
        startButton->setVisible(false);
    }
    if (startButtonImage) startButtonImage->setVisible(false);
    if (auto* videoButton = eng::ui::find<eng::ui::Button>(rootPanel, "btn_KS")) {
        videoButton->addClickEventListener([this](eng::Ref* sender) { menuCallback(sender); });
        videoButton->setTag(kVideoTag);
    }

    startFrames();

    loadingBar = eng::ui::find<eng::ui::LoadingBar>(rootPanel, "LoadingBar_1");
    if (loadingBar) {
        loadingBar->setPercent(0);
        loadingBar->setVisible(true);
    }
    barBackground = eng::ui::find<eng::ui::ImageView>(rootPanel, "Image_LDBG");
    barMarker = eng::ui::find<eng::ui::ImageView>(rootPanel, "Image_LDXT");
    if (barBackground) barWidth = barBackground->getContentSize().width;
    // Puts the marker half a width left of the background's position, the 0% point that setBar
    // also measures from.
    if (barBackground && barMarker) barMarker->setPositionX(barBackground->getPositionX() - barWidth / 2);
    for (size_t i = 0; i < loadingDots.size(); ++i) {
        loadingDots[i] = eng::ui::find<eng::ui::ImageView>(rootPanel, "Image_D" + std::to_string(i));
    }

    if (auto* logo = eng::ui::find<eng::ui::ImageView>(rootPanel, "Image_LOGO")) {
        if (eng::SkeletonAnimation* effect = CREATE_EFFECT_SPINE("logo_add", logo, true, eng::Vec2(0.5f, 0.5f))) {
            effect->setPosition(265, 177);
            effect->setScale(1.5f);
            effect->setAnimation(0, "animation", true);
        }
    }
    return true;
}

// Leaves frameCount alone: after a successful wait the count goes on with the frame after the
// login one, and a caller that wants a full rerun must zero it first.
void StartLoading::startFrames() {
    schedule([this](float dt) { updateTime(dt); }, 0, kFrameKey);
}

void StartLoading::startWaiting() {
    unschedule(kFrameKey);
    schedule([this](float dt) { updateTime1(dt); }, 1.0f, kWaitKey);
}

void StartLoading::updateTime(float) {
    ++frameCount;
    runFrameAction(frameCount);
    // Also on frames 40 and 80, after the step has stopped itself.
    setBar();
}

// Frames without a case only move the bar. The count rises by one per call, so a step runs once
// per pass, and again if a timed-out wait restarts the count.
void StartLoading::runFrameAction(int frame) {
    LoadingSaveData* loader = LoadingSaveData::getInstance();
    switch (frame) {
        case 1: loader->getCommonInfo(); break;
        case 5: loader->getLevelConfigure(); break;
        case 9: loader->getCheckpointStateJson(); break;
        case 12: loader->getItemConfigureJson(); break;
        case 16: loader->getEnemyDesListJson(); break;
        case 20: loader->getLeadCharItem(); break;
        case 24: loader->getLeadCharLevelItem(); break;
        case 28: loader->getEnemyInfoJson(); break;
        case 32: loader->getItemDetail(); break;
        case 36: loader->getShopInfoJson(); break;
        case kConversationFrame: loader->getConversationJson(); break;
        case kLoginFrame:
            // Sent on every pass, even when the flag is already set; in that case the frames go on
            // without waiting for an answer.
            RequestData::getInstance()->send_UpdateInfo();
            if (!firstUpdateDone()) startWaiting();
            break;
        case kHideBarFrame:
            // The casts give the three pointers, which have different types, the common type the
            // list needs.
            for (eng::Node* node : {static_cast<eng::Node*>(barBackground), static_cast<eng::Node*>(loadingBar),
                                    static_cast<eng::Node*>(barMarker)}) {
                if (node) node->setVisible(false);
            }
            for (eng::ui::ImageView* dot : loadingDots) {
                if (dot) dot->setVisible(false);
            }
            loader->getNotificationState();
            ThirdSdkMgr::getInstance()->setUserInfo();
            break;
        case kLastFrame:
            if (startButton) startButton->setVisible(true);
            if (startButtonImage) startButtonImage->setVisible(true);
            unschedule(kFrameKey);
            break;
        default: break;
    }
}

// With a last frame of 80, frame 20 gives 25%. For a background at x 500 and 400 wide, the marker
// then stands at 500 - 200 + 100 = 400. The bar rests at the login frame's value during a wait.
void StartLoading::setBar() {
    const auto percent = static_cast<float>(static_cast<double>(frameCount) * 100 / kLastFrame);
    if (loadingBar) loadingBar->setPercent(percent);
    if (barBackground && barMarker) {
        barMarker->setPositionX(barBackground->getPositionX() - barWidth / 2 + barWidth * percent / 100);
    }
}

void StartLoading::updateTime1(float) {
    ++waitSeconds;
    if (waitSeconds > kWaitChecks) return;
    // Tested before the timeout below, so a flag that arrives in time for the very last check
    // still counts as success.
    if (firstUpdateDone()) {
        startFrames();
        unschedule(kWaitKey);
        return;
    }
    if (waitSeconds == kWaitChecks) {
        if (TipsLayer* tip = TipsLayer::create(TipsLayer::CheckNetwork)) {
            if (eng::Scene* running = eng::Director::instance().getRunningScene()) running->addChild(tip, 0);
        }
        // Both counters go back to zero, so the next pass repeats all the loads, sends the request
        // again and, if the flag is still unset, gets a full new wait.
        frameCount = 0;
        waitSeconds = 0;
        startFrames();
        unschedule(kWaitKey);
    }
}

// Serves both buttons and tells them apart by the tag given in init; a sender that is not a node
// only makes the click sound.
void StartLoading::menuCallback(eng::Ref* sender) {
    AudioManager::getInstance()->PlaySound(kClickSound, false);
    auto* node = dynamic_cast<eng::Node*>(sender);
    if (!node) return;
    switch (node->getTag()) {
        case kStartTag: eng::Director::instance().replaceScene(mainMenuLayer::createScene()); break;
        case kVideoTag: showVideo(); break;
        default: break;
    }
}

void StartLoading::showVideo() {
    eng::VideoPlayer* player = eng::VideoPlayer::create();
    if (!player) return;
    const eng::Director& director = eng::Director::instance();
    const eng::Size visible = director.getVisibleSize();
    const eng::Vec2 origin = director.getVisibleOrigin();
    // The origin is added because the visible area need not begin at zero: with origin (0, 50) and
    // a size of 960 by 540, the centre is (480, 320).
    player->setPosition(origin.x + visible.width / 2, origin.y + visible.height / 2);
    player->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    player->setContentSize(visible);
    addChild(player);
    player->setFileName(kVideo);
    player->play();
    player->addEventListener([this](eng::VideoPlayer* video, eng::VideoPlayer::EventType event) {
        videoEventCallback(video, static_cast<int>(event));
    });
}

// Acts on completion alone; other player events are ignored.
void StartLoading::videoEventCallback(eng::Ref*, int event) {
    if (event == static_cast<int>(eng::VideoPlayer::EventType::Completed)) videoPlayOverCallback();
}

void StartLoading::GoBackLayer(eng::Ref*) { removeFromParent(true); }
