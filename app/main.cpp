// Host program: starts the game headless on the engine's fixed-step loop, optionally walks
// it from the loading screen to the main menu's map (or logs in directly, installs the
// configuration and opens a level's battle), runs the game for a number of frames and prints the scene tree and what the game asked of the audio engine and the
// host bridge.
#include <cerrno>
#include <climits>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <algorithm>
#include <vector>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>

#include "Data/AppDelegate.h"
#include "Data/HostSettings.h"
#include "Data/LoadingSaveData.h"
#include "Data/NotificationNames.h"
#include "Data/TipsLayer.h"
#include "Data/UsageReport.h"
#include "Data/UserData.h"
#include "GameCore/PlayLayer.h"
#include "Network/NetworkManager.h"
#include "Network/RequestData.h"
#include "Network/Sdk_MiDaS.h"
#include "UI/StartLoading.h"
#include "UI/mainMenuLayer.h"
#include "engine/media/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/Engine.h"
#include "engine/core/IntObject.h"
#include "engine/core/NotificationCenter.h"
#include "engine/io/DiskFaults.h"
#include "engine/io/HostBridge.h"
#include "engine/io/KeyValueStore.h"
#include "engine/core/Scene.h"
#include "engine/input/EventDispatcher.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "player/BattlePlayer.h"

namespace {

// Longer than the HTTP client's connect and read time-outs together.
constexpr std::chrono::seconds kLoginWait{60};

// Tests only: the faults test stops a run at each durable write in turn.
constexpr const char* kKillAtWriteVariable = "BULAMO_TEST_KILL_AT_WRITE";

// Filled by parse() and read by main(). The asset root, writable directory, server URL and salt
// are not kept here, because parse() hands them straight to HostSettings; only the salt file's
// name waits here until all arguments are read.
struct Options {
    long frames = 600;
    // Unset and 0 differ: unset gives a random seed and prints no write counts, while 0 keeps the
    // fixed seed and prints the counts but stops no write.
    std::optional<long> killAtWrite;
    bool lifecycle = false;
    bool login = false;
    bool walk = false;
    // When set, parse() has checked that it lies between 1 and INT_MAX and that login is set too.
    std::optional<int> battle;
    std::optional<std::string> saltFile;
};

void usage(FILE* out) {
    std::fputs(
        "usage: bulamo [--assets DIR] [--writable DIR] [--server URL] [--salt-file FILE]\n"
        "              [--walk | --login [--battle N]] [--frames N] [--lifecycle]\n"
        "  --assets DIR      asset root (default \"assets\")\n"
        "  --writable DIR    saved data (default $XDG_STATE_HOME/bulamo, else bulamo in the temp dir)\n"
        "  --server URL      game server base URL (default http://127.0.0.1:2016/)\n"
        "  --salt-file FILE  request-signing salt: the file's first line; else $BULAMO_SIGNING_SALT\n"
        "  --walk            play from the loading screen: it loads the saved state and logs in,\n"
        "                    a message showing is answered (its text printed), the start\n"
        "                    button is tapped, the map is built, and the walk waits at the\n"
        "                    real pace (60 s at most) until every request of the menu has\n"
        "                    been answered or has failed, the check-in request included,\n"
        "                    which waits for the menu's story; each failed request is named;\n"
        "                    prints the menu, then runs the frames; exit 1 (with the cause)\n"
        "                    when the menu is not reached\n"
        "  --login           load the saved state, log in to the server and install its\n"
        "                    configuration before the frames run; exit 1 when that fails\n"
        "  --battle N        after --login: load level N's board layout and play its battle\n"
        "                    to its end; the frames run after it\n"
        "  --frames N        frames to run (default 600)\n"
        "  --lifecycle       go to the background and back once, halfway\n"
        "  $BULAMO_TEST_KILL_AT_WRITE=K  tests only: the K-th durable write of the run and every\n"
        "                    later one do nothing, as if the program had been killed there\n"
        "                    (0: none); the random source takes a fixed seed, so that runs\n"
        "                    repeat write for write, and the writes are counted on the output\n",
        out);
}

// Also reads the level number and the kill count, so it returns a value for 0 and leaves stricter
// limits to the caller. "600" gives 600; "12x", "-1", an empty text and a number too large for a
// long give nothing.
std::optional<long> parseFrames(const std::string& text) {
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so a value left from an
    // earlier call would make a good number look bad.
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    // The empty text needs its own test: strtol returns 0 for it with end at the terminator, which
    // would pass as a valid 0. For "12x" end stops at the x, so the second test refuses it.
    if (text.empty() || *end != '\0' || errno != 0 || value < 0) return std::nullopt;
    return value;
}

// The exit code when the program is to stop here.
std::optional<int> parse(int argc, char** argv, Options& options) {
    // Options are applied to the shared settings as they are met, so a later --assets or
    // --writable replaces an earlier one, and settings made before a bad argument stay made.
    HostSettings& host = HostSettings::instance();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        }
        if (arg == "--lifecycle") {
            options.lifecycle = true;
            continue;
        }
        if (arg == "--login") {
            options.login = true;
            continue;
        }
        if (arg == "--walk") {
            options.walk = true;
            continue;
        }
        const bool takesValue = arg == "--assets" || arg == "--writable" || arg == "--server" ||
                                arg == "--salt-file" || arg == "--frames" || arg == "--battle";
        // An unknown word and a known option at the end of the line both stop here, and takesValue
        // picks which message is printed. Past this point argv[i + 1] exists.
        if (!takesValue || i + 1 >= argc) {
            std::fprintf(stderr, "bulamo: %s %s\n", arg.c_str(), takesValue ? "needs a value" : "is not an option");
            usage(stderr);
            return 2;
        }
        // The next argument is taken whatever it looks like, so "--assets --walk" sets the asset
        // root to "--walk" and does not turn the walk on.
        const std::string value = argv[++i];
        if (arg == "--assets") {
            host.setAssetRoot(value);
        } else if (arg == "--writable") {
            host.setWritableDir(value);
        } else if (arg == "--server") {
            if (!host.setServerUrl(value)) return 2;
        } else if (arg == "--salt-file") {
            options.saltFile = value;
        } else if (arg == "--battle") {
            const std::optional<long> level = parseFrames(value);
            // The upper limit keeps the cast to int below from changing the number where long is
            // wider than int.
            if (!level || *level < 1 || *level > INT_MAX) {
                std::fprintf(stderr, "bulamo: --battle takes a level number of 1 or more, not %s\n", value.c_str());
                return 2;
            }
            options.battle = static_cast<int>(*level);
        } else if (auto frames = parseFrames(value)) {
            // This branch is --frames by elimination: the list in takesValue lets no other option
            // through. An option added to that list needs its own branch above, or its value would
            // be read as a frame count.
            options.frames = *frames;
        } else {
            std::fprintf(stderr, "bulamo: --frames takes a whole number of 0 or more, not %s\n", value.c_str());
            return 2;
        }
    }
    // The combinations are checked after the loop, so the order of the options does not matter:
    // "--battle 3 --login" is accepted just as "--login --battle 3" is.
    if (options.walk && options.login) {
        std::fprintf(stderr, "bulamo: --walk logs in through the loading screen; drop --login\n");
        return 2;
    }
    if (options.battle && !options.login) {
        std::fprintf(stderr, "bulamo: --battle needs --login (the levels come with the server's configuration)\n");
        return 2;
    }
    // A salt given but unusable is a mistake to stop on; none at all only turns the
    // server requests off.
    if (options.saltFile) {
        if (!host.readSaltFile(*options.saltFile)) return 2;
    } else if (!host.readSaltFromEnvironment() && std::getenv(HostSettings::kSaltVariable)) {
        // Reached when the variable is set but its salt could not be taken. When it is not set at
        // all, getenv returns null and the run goes on without a salt.
        return 2;
    }
    if (!host.hasSalt()) {
        std::fprintf(stderr, "bulamo: no signing salt (--salt-file or %s): server requests will not be sent\n",
                     HostSettings::kSaltVariable);
    }
    // The default fills in just when no --writable gave a directory, and it must be set before
    // main() copies the path into the engine settings.
    if (host.writableDir().empty()) host.setWritableDir(HostSettings::defaultWritableDir());
    // A variable that is set but empty still gives a non-null pointer. parseFrames() then refuses
    // the empty text and the program stops with 2, instead of running as if the variable were
    // absent.
    if (const char* kill = std::getenv(kKillAtWriteVariable)) {
        options.killAtWrite = parseFrames(kill);
        if (!options.killAtWrite) {
            std::fprintf(stderr, "bulamo: %s takes a whole number of 0 or more, not %s\n", kKillAtWriteVariable, kill);
            return 2;
        }
    }
    return std::nullopt;
}

// The text of the connection message on screen, if one is.
std::optional<std::string> connectionMessage() {
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    // The flag in UserData decides whether there is a message; the scene's children are searched
    // just for its text.
    if (!scene || !UserData::getInstance()->connectTipShowing) return std::nullopt;
    for (eng::Node* child : scene->getChildren()) {
        // Takes the first popup that has a text label, whereas frontMessage() takes the last popup
        // of the scene.
        if (auto* tip = dynamic_cast<TipsLayer*>(child); tip && tip->messageText) return tip->messageText->getString();
    }
    // The flag is set but no popup with a label was found. The result is an empty text and not
    // nullopt, so callers that test for presence still see that the connection failed.
    return std::string();
}

void printInstalled() {
    // The lists and the account come from UserData, the version and the layout count from the
    // key-value store, so this shows both places the login's reply is installed in. walk() prints
    // it too, after its last wait.
    const UserData* user = UserData::getInstance();
    eng::KeyValueStore& store = eng::KeyValueStore::instance();
    std::printf("login: uid %s, account %s, role %s, configuration version %d%s\n", user->uid.c_str(),
                user->account.c_str(), user->roleName.c_str(), store.getInt("last_update_time", 0),
                store.getBool("isFirstUpdate", false) ? "" : " (no configuration yet)");
    std::printf("installed: %zu levels (%zu with progress), %zu heroes, %zu bosses, %zu catalogue rows, "
                "%d board layouts saved (each read when its level starts), %zu conversations, %zu boss descriptions\n",
                user->levelConItemList.size(), user->cpStateList.size(), user->leadCharList.size(),
                user->enemyInfoList.size(), user->itemConfigList.size(), store.getInt("battleBeadNum", 0),
                user->converInfoList.size(), user->enemyDesList.size());
    std::printf("shop rows: package %zu, item %zu, gold %zu, diamond %zu, special %zu\n", user->packageShopList.size(),
                user->propShopList.size(), user->goldShopList.size(), user->diamondShopList.size(),
                user->specialShopList.size());
}

// Sends the login and runs frames at their real pace until its reply has been handled or
// a connection message shows. True when the reply was installed.
bool logIn() {
    LoadingSaveData::getInstance()->loadSavedState();
    RequestData::getInstance()->send_UpdateInfo();
    const NetworkManager* network = NetworkManager::getInstance();
    // The steady clock keeps the time-out right when the system's time of day is changed during
    // the wait.
    const auto deadline = std::chrono::steady_clock::now() + kLoginWait;
    const auto frame = std::chrono::duration<double>(eng::Director::kFrameSeconds);
    while (!network->replyDone && !connectionMessage() && std::chrono::steady_clock::now() < deadline) {
        eng::Director::instance().step(1);
        // The sleep comes on top of the time the step itself took, so the loop runs at the real
        // pace or a little slower, not faster.
        std::this_thread::sleep_for(frame);
    }
    // The loop ends on a reply, a message or the deadline, and the tests after it tell these
    // apart. The message is tested first, so a reply that also brought up a message counts as a
    // failed login.
    if (const std::optional<std::string> message = connectionMessage()) {
        std::fprintf(stderr, "bulamo: login failed: %s\n", message->c_str());
        return false;
    }
    if (!network->replyDone) {
        std::fprintf(stderr, "bulamo: login failed: no reply within %lld s\n",
                     static_cast<long long>(kLoginWait.count()));
        return false;
    }
    printInstalled();
    return true;
}

// Searches the direct children of the running scene and returns the first of the asked-for type,
// or null when there is no scene or no such child. The pointer is borrowed: a step may replace the
// scene, so walk() looks its layer up again after each wait.
template <class T>
T* runningLayer() {
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    // Without a scene the loop walks an empty temporary list. With one it walks a copy of the
    // child list, since the two arms of the conditional must give one value.
    for (eng::Node* child : scene ? scene->getChildren() : std::vector<eng::Node*>{}) {
        if (auto* layer = dynamic_cast<T*>(child)) return layer;
    }
    return nullptr;
}

// Runs frames at their real pace, so that the one-second checks of the screens see the
// server's replies as a player would, until `done` or the deadline. The frames run.
long runAtRealPace(const std::function<bool()>& done) {
    // Each call gets a fresh deadline, so the three waits of walk() can take up to 60 s each, 180
    // s together.
    const auto deadline = std::chrono::steady_clock::now() + kLoginWait;
    const auto frame = std::chrono::duration<double>(eng::Director::kFrameSeconds);
    long ran = 0;
    // The condition is tested before the first step, so nothing runs when it already holds. The
    // return value does not tell success from a time-out, so callers must test their condition
    // again afterwards.
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        ran += static_cast<long>(eng::Director::instance().step(1));
        std::this_thread::sleep_for(frame);
    }
    return ran;
}

// The menu as the player finds it: the pages of the map and the bars with their widgets.
void printMenu(const mainMenuLayer& menu) {
    size_t pages = 0, effects = 0;
    // A child of the map that has a "Panel_14" of its own counts as a page and any other child as
    // an effect; the conditional picks which of the two counters is raised.
    for (eng::Node* child : menu.mapScrollView->getChildren()) ++(child->getChildByName("Panel_14") ? pages : effects);
    std::printf("main menu: map of %zu pages (and %zu effects over them), opened at %.2f pages, newest open level %d\n",
                pages, effects, static_cast<double>(menu.scrollTarget), UserData::getInstance()->openLevel);
    for (eng::Node* page : menu.mapScrollView->getChildren()) {
        if (eng::Node* panel = page->getChildByName("Panel_14")) {
            std::printf("  page %s at y %.0f, %zu widgets\n", page->getName().c_str(),
                        static_cast<double>(page->getPositionY()), panel->getChildrenCount());
        }
    }
    for (eng::Node* bar : {menu.topBar, menu.topBar1, menu.topBar2, menu.bottomBar}) {
        // A bar may be null and is then left out.
        if (bar) std::fputs(bar->describeTree().c_str(), stdout);
    }
}

// The front-most message popup on the running scene, if one shows.
TipsLayer* frontMessage() {
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    TipsLayer* front = nullptr;
    for (eng::Node* child : scene ? scene->getChildren() : std::vector<eng::Node*>{}) {
        // Each later popup replaces the earlier one, so the last in child order wins. With popups
        // A then B on the scene, B is returned and answered first.
        if (auto* tip = dynamic_cast<TipsLayer*>(child)) front = tip;
    }
    return front;
}

// A popup without a label gives an empty text, so callers can print the result without a test.
std::string messageText(const TipsLayer& tip) { return tip.messageText ? tip.messageText->getString() : ""; }

// The centre is worked out in the node's own coordinates and then converted to world space, which
// the dispatcher takes. A node of 200 by 80 is tapped at its local point (100, 40), wherever its
// parents have placed it.
void tapCentre(const eng::Node& node) {
    const eng::Size size = node.getContentSize();
    eng::Director::instance().getEventDispatcher().tap(node.convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2)));
}

// A message takes every touch, so the player answers it before anything beneath can be
// tapped: its OK is tapped, front-most first, and its text printed. False (with a line)
// when one stays after its OK was tapped.
bool answerMessages() {
    // Each pass either sees the popup leave its parent or returns false, so one that refuses to
    // close cannot keep the loop turning.
    while (TipsLayer* tip = frontMessage()) {
        // Closing the popup can drop the scene's reference to it. This one keeps the object alive
        // for the getParent() test after the tap.
        const eng::RefPtr<TipsLayer> held(tip);
        std::printf("message: %s\n", messageText(*tip).c_str());
        if (const eng::Node* ok = tip->findDescendant("btn_SY")) tapCentre(*ok);
        // No frame runs between the tap and this test, so the popup has to leave its parent during
        // the tap itself. One without a "btn_SY" is not tapped, keeps its parent and is reported
        // here as well.
        if (tip->getParent()) {
            std::fprintf(stderr, "bulamo: the message \"%s\" did not close on its OK\n", messageText(*tip).c_str());
            return false;
        }
    }
    return true;
}

// While it lives, names each request that comes to nothing ("requestFailed"), with the
// message the screen shows for it.
class FailedRequests {
public:
    // The observer is registered under this object's address, which the destructor uses to remove
    // it. Copying is deleted so that one object stands for one registration.
    FailedRequests() {
        eng::NotificationCenter::instance().addObserver(this, Notify::requestFailed, [](eng::Ref* object) {
            const std::optional<int> code = eng::intOf(object);
            // A notification without a number gives an empty path, which is printed as
            // "(unknown)".
            const std::string path =
                code ? NetworkManager::getInstance()->pathOf(static_cast<enum_Interface>(*code)) : std::string();
            const std::optional<std::string> message = connectionMessage();
            std::fprintf(stderr, "bulamo: request %s failed%s%s\n", path.empty() ? "(unknown)" : path.c_str(),
                         message ? "; the screen shows: " : "", message ? message->c_str() : "");
        });
    }
    ~FailedRequests() { eng::NotificationCenter::instance().removeAllObservers(this); }
    FailedRequests(const FailedRequests&) = delete;
    FailedRequests& operator=(const FailedRequests&) = delete;
};

// From the loading screen to the live main menu. The frames it ran, or nothing (with a
// message naming what stood in the way) when the menu was not reached.
std::optional<long> walk() {
    // Declared first so that it covers all three waits below and is removed on every return from
    // the function.
    const FailedRequests failures;
    long ran = runAtRealPace([] {
        const StartLoading* loading = runningLayer<StartLoading>();
        return loading && loading->startButton && loading->startButton->isVisible();
    });
    StartLoading* loading = runningLayer<StartLoading>();
    // The wait may have ended at its deadline, so the same three conditions are tested again
    // before the button is used.
    if (!loading || !loading->startButton || !loading->startButton->isVisible()) {
        const TipsLayer* tip = frontMessage();
        std::fprintf(stderr, "bulamo: the start button did not show within %lld s%s%s\n",
                     static_cast<long long>(kLoginWait.count()), tip ? "; the screen shows: " : "",
                     tip ? messageText(*tip).c_str() : "");
        return std::nullopt;
    }
    // This has to come before the tap on the start button, which a popup would otherwise take. No
    // frame is stepped in between, so the button found above is still the one tapped.
    if (!answerMessages()) return std::nullopt;
    tapCentre(*loading->startButton);
    // The tap replaces the scene in the next frame; a loading screen still there after
    // that was not left.
    const int64_t tappedAt = eng::Director::instance().getFrameCount();
    // Without a menu the wait ends once the count is more than one past the tap: tapped at frame
    // 100, it goes on at 101 and gives up at 102. With a menu it goes on until the map is visible.
    ran += runAtRealPace([tappedAt] {
        const mainMenuLayer* menu = runningLayer<mainMenuLayer>();
        if (!menu) return eng::Director::instance().getFrameCount() > tappedAt + 1;
        return menu->mapScrollView && menu->mapScrollView->isVisible();
    });
    const mainMenuLayer* menu = runningLayer<mainMenuLayer>();
    if (!menu || !menu->mapScrollView->isVisible()) {
        const TipsLayer* tip = frontMessage();
        const std::string cause = !menu ? "the start tap did not leave the loading screen"
                                        : "the main menu's map was not built within " +
                                              std::to_string(kLoginWait.count()) + " s";
        std::fprintf(stderr, "bulamo: %s%s%s\n", cause.c_str(), tip ? "; the screen shows: " : "",
                     tip ? messageText(*tip).c_str() : "");
        return std::nullopt;
    }
    // Every request of the menu ends, answered or failed: those of its build and those it
    // sends later, the check-in request once the story has played out.
    const NetworkManager* network = NetworkManager::getInstance();
    ran += runAtRealPace([network] {
        const mainMenuLayer* shown = runningLayer<mainMenuLayer>();
        // Both counts are needed. A request not yet sent is missing from those in flight, so
        // testing these alone could end the wait in a gap before the check-in request. When the
        // menu is no longer on the scene, just the requests in flight matter.
        return (!shown || shown->requestsToCome() == 0) && network->requestsInFlight() == 0;
    });
    const mainMenuLayer* shown = runningLayer<mainMenuLayer>();
    const int toCome = shown ? shown->requestsToCome() : 0;
    // Running out of time here is reported but is not a failure: the menu was reached, so its
    // state is printed and the frames are returned.
    if (toCome > 0 || network->requestsInFlight() > 0) {
        std::fprintf(stderr, "bulamo: after %lld s the menu has %d requests without their replies and %d still to send\n",
                     static_cast<long long>(kLoginWait.count()), network->requestsInFlight(), toCome);
    }
    printInstalled();
    if (shown) printMenu(*shown);
    return ran;
}

// Makes level N the level in hand, loads its board layout and replaces the scene with its
// battle. False, with a message, when the installed configuration has no such level.
bool startBattle(int level) {
    UserData* user = UserData::getInstance();
    levelConfigureItemPtr config;
    for (const levelConfigureItemPtr& entry : user->levelConItemList) {
        // The level is stored as text and compared as text, so 3 matches "3" but not "03". Null
        // entries are skipped and the first match is kept.
        if (entry && entry->level == std::to_string(level)) {
            config = entry;
            break;
        }
    }
    const int layouts = eng::KeyValueStore::instance().getInt("battleBeadNum", 0);
    // A level needs both its configuration row and a saved layout. With 10 levels but 8 layouts,
    // level 9 is found in the list and still refused.
    if (!config || level > layouts) {
        std::fprintf(stderr, "bulamo: no level %d in the installed configuration (%zu levels, %d layouts)\n", level,
                     user->levelConItemList.size(), layouts);
        return false;
    }
    // Just this level's layout is read, before the player starts the battle.
    LoadingSaveData::getInstance()->getBattleBeadItemJson(level);
    battleplayer::BattlePlayer player;
    std::string error;
    if (!player.start(level, error)) {
        std::fprintf(stderr, "bulamo: %s\n", error.c_str());
        return false;
    }
    std::printf("battle: level %d, %s moves, goals %zu, spawn colours %zu\n", level, config->step.c_str(),
                config->ConditionTable.size(), config->TypeTable.size());
    // The best move each time the board waits, a line per round, then the end.
    player.onRound = [n = 0](const battleplayer::RoundRecord& round) mutable {
        std::printf("round %d: frame %lld, score %d, moves left %d, board %016llx\n", ++n,
                    static_cast<long long>(round.frame), round.score, round.movesLeft,
                    static_cast<unsigned long long>(round.digest));
    };
    const battleplayer::BattleResult result = player.play(battleplayer::Strategy::best);
    if (!result.error.empty()) std::fprintf(stderr, "bulamo: battle: %s\n", result.error.c_str());
    // An empty end screen means that no result was shown, so the battle is called unfinished; any
    // other result that is not a win is called lost.
    std::printf("battle over: %s after %d moves, frame %lld\n",
                result.won() ? "won" : (result.endScreen.empty() ? "unfinished" : "lost"), result.movesMade,
                static_cast<long long>(result.endFrame));
    // A lost battle still returns true, so the program goes on to its frames. Just an error from
    // the player makes main() stop with 1.
    return result.error.empty();
}

// The board of the battle on screen, if one is.
void printBattle() {
    const PlayLayer* battle = runningLayer<PlayLayer>();
    if (!battle) return;
    int pieces = 0, ups = 0, ice = 0, edges = 0;
    // The grids are parallel arrays: index k is the same cell in each of them, so the length of
    // the pieces serves for all.
    for (size_t k = 0; k < battle->grids.pieces.size(); ++k) {
        pieces += battle->grids.pieces[k] != nullptr;
        ups += battle->grids.upObstacles[k] != nullptr;
        ice += battle->grids.downObstacles[k] != nullptr;
        // A cell holds several edge slots, so one cell can add more than one to this count.
        for (const MiddleObstacle* edge : battle->grids.middleObstacles[k]) edges += edge != nullptr;
    }
    std::printf("board: %d pieces, %d over-cell obstacles, %d ice, %d edges; %s\n", pieces, ups, ice, edges,
                battle->judgeCanTouchMove() ? "waiting for a move" : "not taking moves yet");
}

void printCallSummary() {
    // Calls are grouped by operation and path, and the map's order sorts the lines, so the summary
    // does not depend on the order of the calls. Three calls with the same pair become one line
    // ending in x3.
    std::map<std::pair<std::string, std::string>, int> audio;
    for (const eng::AudioCall& call : eng::AudioEngine::instance().calls()) ++audio[{call.op, call.path}];
    std::printf("audio calls: %zu\n", eng::AudioEngine::instance().calls().size());
    for (const auto& [key, count] : audio) {
        const auto& [op, path] = key;
        std::printf("  %s%s%s x%d\n", op.c_str(), path.empty() ? "" : " ", path.c_str(), count);
    }

    std::map<std::string, int> bridge;
    for (const eng::HostCall& call : eng::HostBridge::instance().calls()) {
        // The signature is part of the key, so calls to one method name with different signatures
        // are counted on separate lines.
        ++bridge[call.className + "." + call.methodName + " " + call.signature];
    }
    std::printf("host bridge calls: %zu\n", eng::HostBridge::instance().calls().size());
    for (const auto& [method, count] : bridge) std::printf("  %s x%d\n", method.c_str(), count);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    // Tests whether a code is present, not its value: --help returns 0, and that ends the program
    // too.
    if (const std::optional<int> code = parse(argc, argv, options)) return *code;

    const HostSettings& host = HostSettings::instance();
    eng::EngineSettings settings;
    settings.assetRoot = host.assetRoot();
    settings.writablePath = host.writableDir();
    // With the kill variable set, even to 0, the seed keeps the default of EngineSettings, so that
    // write number K falls at the same point in each run.
    if (!options.killAtWrite) settings.seed = std::random_device()();
    if (!eng::startEngine(settings)) {
        std::fprintf(stderr, "bulamo: the writable directory %s cannot hold the saved data (see above)\n",
                     settings.writablePath.c_str());
        eng::resetEngine();
        return 2;
    }
    // An empty optional compares less than 0, so neither an unset variable nor 0 arms the fault.
    // Arming comes before the launch, so that writes made from there on can be the one that is
    // stopped.
    if (options.killAtWrite > 0) eng::DiskFaults::arm(eng::DiskFaults::Mode::Kill, *options.killAtWrite);
    // This host offers every method the game calls; they are recorded and summed up at the end.
    Sdk_MiDaS::registerHostMethods();

    usageReportAttach(nullptr);
    AppDelegate app;
    app.applicationDidFinishLaunching();

    const auto countWrites = [&](const char* when) {
        if (!options.killAtWrite) return;
        std::printf("durable writes %s: %lld%s\n", when, static_cast<long long>(eng::DiskFaults::steps()),
                    eng::DiskFaults::killed() ? " (killed)" : "");
    };
    // Login, battle and walk run in this order. parse() has ruled out --walk with --login and
    // --battle without it, so a battle finds the configuration installed and a walk starts from
    // the loading screen.
    if (options.login && !logIn()) {
        eng::resetEngine();
        return 1;
    }
    countWrites("before the battle");
    if (options.battle && !startBattle(*options.battle)) {
        eng::resetEngine();
        return 1;
    }
    long walked = 0;
    if (options.walk) {
        const std::optional<long> frames = walk();
        if (!frames) {
            eng::resetEngine();
            return 1;
        }
        walked = *frames;
    }
    // Frames of the walk count towards --frames: with 600 asked and 450 walked, 150 are left, and
    // with 700 walked none are. The frames of a login or a battle are not taken off.
    const long remaining = std::max(0L, options.frames - walked);

    eng::Director& director = eng::Director::instance();
    long ran = walked;
    if (options.lifecycle) {
        ran += static_cast<long>(director.step(remaining / 2));
        app.applicationDidEnterBackground();
        // These steps are asked for while the game is in the background. Their count is printed to
        // show whether the loop really stopped and is left out of the total.
        const long inBackground = static_cast<long>(director.step(remaining / 2));
        app.applicationWillEnterForeground();
        std::printf("background: %ld frames ran while stopped\n", inBackground);
        // Taking the half away from the whole keeps the odd frame: of 601 frames, 300 run before
        // the background and 301 after it, and the 300 asked for in between are extra.
        ran += static_cast<long>(director.step(remaining - remaining / 2));
    } else {
        ran += static_cast<long>(director.step(remaining));
    }

    std::printf("ran %ld frames (%.2f s of game time)\n", ran, director.getTotalSeconds());
    if (const mainMenuLayer* menu = runningLayer<mainMenuLayer>()) {
        printMenu(*menu);
    } else if (eng::Scene* scene = director.getRunningScene()) {
        std::fputs(scene->describeTree().c_str(), stdout);
    }
    printBattle();
    printCallSummary();
    countWrites("in all");
    // Comes last because the summaries above still read the scene, the recorded calls and the
    // write count.
    eng::resetEngine();
    return 0;
}
