/*
 * Brings the game from process start to its first scene and handles the way to the background and
 * back. Launch installs the hooks and registers the screens, then sets up view, resolution, frame
 * rate and search paths, and runs the loading scene last. The two background calls stop and
 * restart the frame loop together with the music. The test reset returns the shared singletons to
 * their start and then repeats the screen registration that launch makes.
 */
#include "Data/AppDelegate.h"

#include "Data/AudioManager.h"
#include "Data/HostSettings.h"
#include "Data/LoadingSaveData.h"
#include "Data/SQLManager.h"
#include "Data/SaveGroup.h"
#include "Data/UserData.h"
#include "GameCore/FlyEffectManager.h"
#include "GameCore/MagicSSControl.h"
#include "GameCore/MagicSSData.h"
#include "Network/NetworkManager.h"
#include "Network/RequestData.h"
#include "UI/ScreenFactory.h"
#include "UI/StartLoading.h"
#include "engine/core/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/core/Scene.h"

// Built on the first call and handed out by reference afterwards. A new entry in the middle can
// change which of two files with the same name is found.
const std::vector<std::string>& AppDelegate::searchPaths() {
    // Some entries carry a trailing "/": they are used exactly as they stand.
    static const std::vector<std::string> paths{
        "res",
        "stone",
        "zhangai",
        "w640",
        "item",
        "fonts",
        "effect",
        "Email",
        "juqing",
        "Video",
        "Music",
        "Music/AudioMusic",
        "Music/AudioSound",
        "otherPicture/",
        "spineAnimation/",
        "studioRes/",
        "studioRes/UI/CSD/",
        "studioRes/UI/images",
        "studioRes/UI/images/icon",
        "studioRes/UI/images/youxinei",
        "studioRes/UI/CSD/zhandou",
        "studioRes/UI/CSD/Tips",
        "studioRes/UI/CSD/shezhi",
        "studioRes/UI/CSD/jiesuan",
        "studioRes/UI/CSD/zhujiemian",
        "studioRes/UI/CSD/zhujiemian/Guanka",
        "studioRes/UI/CSD/bianjiqi",
        "studioRes/UI/CSD/xinshouyindao",
        "studioRes/UI/CSD/beibao",
        "studioRes/UI/CSD/juqing",
        "studioRes/UI/CSD/baoxiang",
        "studioRes/UI/CSD/Store",
        "studioRes/UI/CSD/DengLu",
        "studioRes/UI/CSD/DaoJuSM",
        "studioRes/UI/CSD/HaoYou",
        "studioRes/UI",
        "studioRes/UI/images/scene",
        "studioRes/UI/CSD/zhujue",
        "studioRes/UI/CSD/yiyuanLB",
        "studioRes/animation/juese",
        "CSV",
    };
    return paths;
}

bool AppDelegate::applicationDidFinishLaunching() {
    // The player state reaches sound and persistence only through these hooks.
    AudioManager::installHooks();
    LoadingSaveData::installHooks();
    registerGameScreens();

    eng::Director& director = eng::Director::instance();
    // A view the host has already made is kept, and the design resolution below still applies to
    // it.
    if (!director.getView()) {
        director.setView(eng::View::create(kViewName, eng::Rect(0, 0, kDesignWidth, kDesignHeight), 1.0f));
    }
    director.setDesignResolution(kDesignWidth, kDesignHeight, eng::ResolutionPolicy::ShowAll);
    director.setDisplayStats(false);
    // The interval is in seconds, about 0.0167 for sixty frames a second. The 1.0 matters: 1 / 60
    // in integers would be 0.
    director.setFrameInterval(1.0 / 60);
    eng::FileUtils::instance().setSearchPaths(searchPaths());
    // Last, so that whatever the scene loads or lays out already sees the search paths and the
    // resolution set above.
    director.runScene(StartLoading::createScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    eng::Director::instance().stopAnimation();
    AudioManager::getInstance()->PauseAllAudio();
}

void AppDelegate::applicationWillEnterForeground() {
    eng::Director::instance().startAnimation();
    AudioManager::getInstance()->ResumeAllAudio();
}

void AppDelegate::resetGameForTests() {
    NetworkManager::resetForTests();
    RequestData::resetForTests();
    AudioManager::resetForTests();
    HostSettings::reset();
    // The hooks are emptied before the player state is reset, so nothing that reset does can save
    // or make a sound through them. They stay empty afterwards: a test that needs them has to
    // install them again.
    UserData::hooks() = {};
    UserData::resetForTests();
    SQLManager::getInstance()->closeDataBase();
    SaveGroup::resetForTests();
    FlyEffectManager::getInstance()->detach();
    MagicSSControl::getInstance()->clear();
    MagicSSData::getInstance()->clear();
    ScreenFactory::reset();
    registerGameScreens();
}
