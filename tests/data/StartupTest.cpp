/*
 * Runs the app delegate's launch, background and foreground callbacks against the engine's shared
 * singletons, then checks how the host settings take a salt, a server URL and a writable
 * directory. The startup tests call the delegate directly and read the results back from the
 * director, the audio engine's call log and the file search list. Launch comes before a frame
 * step, because the loading scene and its music are looked at only after that step. The settings
 * tests share one process-wide object and environment variables, so their fixture clears both
 * around each test.
 */
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Data/AppDelegate.h"
#include "Data/AudioManager.h"
#include "Data/HostSettings.h"
#include "Data/UserData.h"
#include "UI/StartLoading.h"
#include "engine/media/AudioEngine.h"
#include "engine/io/FileUtils.h"
#include "support/GameTest.h"
#include "support/TempDir.h"

namespace {

class StartupTest : public testsupport::GameTest {
protected:
    // Counts the logged calls whose op matches, adding each comparison as 0 or 1. The count is
    // cumulative, so later expectations in a test include calls made by its earlier steps.
    static size_t audioCalls(const std::string& op) {
        size_t n = 0;
        for (const eng::AudioCall& call : eng::AudioEngine::instance().calls()) n += call.op == op;
        return n;
    }

    AppDelegate app;
};

TEST_F(StartupTest, StartSetsTheViewTheScreenAndRunsTheLoadingScene) {
    // Other values first, so that each setting is seen to be made.
    director().setDesignResolution(320, 480, eng::ResolutionPolicy::NoBorder);
    director().setDisplayStats(true);
    director().setFrameInterval(1.0 / 30);
    // The launch has to create the view itself; with one already present, the checks on name and
    // frame would prove nothing about that.
    ASSERT_EQ(director().getView(), nullptr);

    EXPECT_TRUE(app.applicationDidFinishLaunching());
    eng::View* view = director().getView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getName(), "BuLaMo");
    EXPECT_EQ(view->getFrame(), eng::Rect(0, 0, 750, 1334));
    EXPECT_FLOAT_EQ(view->getZoom(), 1.0f);
    EXPECT_EQ(director().getDesignResolution(), eng::Size(750, 1334));
    EXPECT_EQ(director().getResolutionPolicy(), eng::ResolutionPolicy::ShowAll);
    EXPECT_FALSE(director().isDisplayStats());
    EXPECT_DOUBLE_EQ(director().getFrameInterval(), 1.0 / 60);

    step();
    eng::Scene* first = director().getRunningScene();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, scene());
    // Fatal on mismatch, because front() on an empty child list is undefined.
    ASSERT_EQ(first->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<StartLoading*>(first->getChildren().front()), nullptr);
}

TEST_F(StartupTest, ViewTheHostMadeIsKeptAsItIs) {
    // Name, frame and zoom all differ from what launch uses for its own view, so an overwrite
    // would show.
    eng::View* hostView = eng::View::create("host", eng::Rect(0, 0, 1080, 1920), 2.0f);
    director().setView(hostView);
    app.applicationDidFinishLaunching();
    EXPECT_EQ(director().getView(), hostView);
    EXPECT_EQ(hostView->getName(), "host");
    EXPECT_EQ(hostView->getFrame(), eng::Rect(0, 0, 1080, 1920));
}

TEST_F(StartupTest, StartRoutesThePlayerStateSoundsThroughTheAudioManager) {
    app.applicationDidFinishLaunching();
    UserData* user = UserData::getInstance();
    // Set directly so that the single playEffect counted below comes from addLoveNum alone.
    user->loveNum = 10;
    user->addLoveNum(5);
    ASSERT_EQ(audioCalls("playEffect"), 1u);
    EXPECT_EQ(eng::AudioEngine::instance().calls().back().path, UserData::kAddLoveSound);
}

TEST_F(StartupTest, BackgroundTwiceThenForeground) {
    app.applicationDidFinishLaunching();
    step();
    EXPECT_EQ(eng::AudioEngine::instance().currentMusic(), "music01.MP3") << "the loading screen's track";
    // A foreground call with no background before it still issues a resume, which makes the later
    // total 2 rather than 1.
    app.applicationWillEnterForeground();
    EXPECT_EQ(audioCalls("resumeMusic"), 1u);

    // Asks for the track that is already current. The playMusic count of 1 further down shows that
    // this request does not start it again.
    AudioManager::getInstance()->PlayBackgroundMusic("music01.MP3");
    app.applicationDidEnterBackground();
    // Each background call pauses the music, giving two pauses, yet one foreground call is enough
    // to restart it: the calls are not counted as nested pairs.
    app.applicationDidEnterBackground();
    EXPECT_FALSE(director().isAnimating());
    // step returns the frames actually run: 0 of 30 while animation is stopped, 30 of 30 after the
    // return.
    EXPECT_EQ(director().step(30), 0);
    EXPECT_EQ(audioCalls("pauseMusic"), 2u);
    EXPECT_FALSE(eng::AudioEngine::instance().isMusicPlaying());

    app.applicationWillEnterForeground();
    EXPECT_TRUE(director().isAnimating());
    EXPECT_EQ(director().step(30), 30);
    EXPECT_EQ(audioCalls("resumeMusic"), 2u);
    EXPECT_TRUE(eng::AudioEngine::instance().isMusicPlaying());
    EXPECT_EQ(audioCalls("playMusic"), 1u);

    // Music switched off meanwhile: coming back leaves it paused.
    app.applicationDidEnterBackground();
    AudioManager::getInstance()->setAudioMusicState(false);
    app.applicationWillEnterForeground();
    EXPECT_TRUE(director().isAnimating());
    EXPECT_FALSE(eng::AudioEngine::instance().isMusicPlaying());
    // Still 2, so with music off the engine is not even asked to resume, although animation
    // restarts.
    EXPECT_EQ(audioCalls("resumeMusic"), 2u);
}

class StartupAssetsTest : public StartupTest {
protected:
    // The override and assets_ are usable only once the base constructors have finished, so a base
    // class may call this from SetUp but not from its constructor.
    std::string assetRoot() const override { return assets_.path(); }
    testsupport::TempDir assets_;
};

TEST_F(StartupAssetsTest, SearchPathsReplaceTheListAndAreSearchedInOrder) {
    // One file name in three directories with different text, so the text read back tells which
    // directory won.
    assets_.write("res/dup.txt", "res");
    assets_.write("studioRes/dup.txt", "studio");
    assets_.write("CSV/dup.txt", "csv");
    assets_.write("top.txt", "root");
    assets_.write("otherPicture/pic.txt", "trailing slash");
    app.applicationDidFinishLaunching();

    const std::vector<std::string>& paths = eng::FileUtils::instance().getSearchPaths();
    // This comparison alone would follow any change to the delegate's list; the literal entries
    // below pin its order.
    EXPECT_EQ(paths, AppDelegate::searchPaths());
    // Must stop the test on a mismatch, since the slice of seven and the indexes 39 and 40 would
    // otherwise run past the end.
    ASSERT_EQ(paths.size(), 41u);
    const std::vector<std::string> head(paths.begin(), paths.begin() + 7);
    EXPECT_EQ(head, (std::vector<std::string>{"res", "stone", "zhangai", "w640", "item", "fonts", "effect"}));
    EXPECT_EQ(paths[39], "studioRes/animation/juese");
    EXPECT_EQ(paths[40], "CSV");

    eng::FileUtils& files = eng::FileUtils::instance();
    // "res" is entry 0 and "CSV" is entry 40, so the earlier directory supplies the text.
    EXPECT_EQ(files.readText("dup.txt"), std::optional<std::string>("res"));
    EXPECT_EQ(files.readText("pic.txt"), std::optional<std::string>("trailing slash"));
    EXPECT_FALSE(files.exists("top.txt")) << "the asset root itself is no longer searched";
}

// ---- the host program's settings ----

class HostSettingsTest : public testsupport::GameTest {
protected:
    // Clearing the variable as well as the object keeps a salt from the developer's shell or an
    // earlier test out of the results.
    void SetUp() override {
        GameTest::SetUp();
        HostSettings::reset();
        ::unsetenv(HostSettings::kSaltVariable);
    }
    void TearDown() override {
        ::unsetenv(HostSettings::kSaltVariable);
        HostSettings::reset();
        GameTest::TearDown();
    }
    HostSettings& host() { return HostSettings::instance(); }
};

TEST_F(HostSettingsTest, SaltFileGivesItsFirstLine) {
    // The first line carries a trailing space and a carriage return; both are dropped, leaving
    // exactly 12 characters.
    writableDir().write("salt.txt", "abcDEF123456 \r\nsecond line\n");
    EXPECT_TRUE(host().readSaltFile(writableDir() / "salt.txt"));
    EXPECT_TRUE(host().hasSalt());
    EXPECT_EQ(host().salt(), "abcDEF123456");
}

TEST_F(HostSettingsTest, UnusableSaltsAreRefusedWithoutShowingThem) {
    // A salt is 12 ASCII letters or digits. The first three have 0, 11 and 13 characters; the
    // others are 12 bytes long but contain punctuation, a space or a two-byte UTF-8 letter. The
    // shared SECRET prefix is what the log is searched for afterwards.
    const char* refused[] = {"", "SECRET12345", "SECRET1234567", "SECRET12345!", "SECRET 12345", "SECRET1234\xc3\xa9"};
    for (const char* salt : refused) {
        SCOPED_TRACE(salt);
        // A good salt goes in first, so the checks show that a refusal clears the old value
        // instead of keeping it.
        ASSERT_TRUE(host().setSalt("abcdef123456"));
        EXPECT_FALSE(host().setSalt(salt));
        EXPECT_FALSE(host().hasSalt());
        EXPECT_EQ(host().salt(), "");
    }
    writableDir().write("bad.txt", "SECRETshort\n");
    EXPECT_FALSE(host().readSaltFile(writableDir() / "bad.txt"));
    EXPECT_FALSE(host().readSaltFile(writableDir() / "missing.txt"));
    EXPECT_TRUE(logged("signing salt"));
    EXPECT_FALSE(logged("SECRET"));
}

TEST_F(HostSettingsTest, SaltFromTheEnvironment) {
    EXPECT_FALSE(host().readSaltFromEnvironment());
    EXPECT_FALSE(host().hasSalt());
    EXPECT_FALSE(logged("signing salt")) << "no salt at all is not an error";

    ::setenv(HostSettings::kSaltVariable, "Zz0123456789", 1);
    EXPECT_TRUE(host().readSaltFromEnvironment());
    EXPECT_EQ(host().salt(), "Zz0123456789");

    ::setenv(HostSettings::kSaltVariable, "SECRET", 1);
    // The refused value also removes the salt accepted just before.
    EXPECT_FALSE(host().readSaltFromEnvironment());
    EXPECT_FALSE(host().hasSalt());
    EXPECT_FALSE(logged("SECRET"));
}

TEST_F(HostSettingsTest, ServerUrlEndsInASlashAndMustBeWeb) {
    EXPECT_EQ(host().serverUrl(), "http://127.0.0.1:2016/");
    EXPECT_TRUE(host().setServerUrl("http://game.example:8080/bulamo"));
    EXPECT_EQ(host().serverUrl(), "http://game.example:8080/bulamo/");
    EXPECT_TRUE(host().setServerUrl("https://game.example/"));
    EXPECT_EQ(host().serverUrl(), "https://game.example/");
    // Wrong scheme, no scheme, no host and empty. Unlike a refused salt, a refused URL leaves the
    // previous one in place.
    for (const char* bad : {"ftp://game.example/", "game.example", "http://", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(host().setServerUrl(bad));
        EXPECT_EQ(host().serverUrl(), "https://game.example/");
    }
}

TEST_F(HostSettingsTest, DefaultWritableDirFollowsXdgStateHome) {
    const char* saved = std::getenv("XDG_STATE_HOME");
    // Copied into a string because the pointer from getenv may be invalidated by the setenv below;
    // nullopt keeps unset apart from set but empty.
    const std::optional<std::string> previous = saved ? std::optional<std::string>(saved) : std::nullopt;

    ::setenv("XDG_STATE_HOME", "/var/state", 1);
    EXPECT_EQ(HostSettings::defaultWritableDir(), "/var/state/bulamo");
    ::unsetenv("XDG_STATE_HOME");
    EXPECT_EQ(HostSettings::defaultWritableDir(), (std::filesystem::temp_directory_path() / "bulamo").string());

    // If the variable was unset at the start, the unsetenv above has already restored that state.
    if (previous) ::setenv("XDG_STATE_HOME", previous->c_str(), 1);
}

}  // namespace
