// The chest screen on the fixed clock: how slots are drawn, what a tap does with and without
// keys, a whole opening over the local game server, failed requests and closing mid-opening,
// the renewal, the countdown, the lock and the screen's opener.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "GameCore/FlyEffectManager.h"
#include "RewardsFixture.h"
#include "UI/getReward.h"
#include "UI/openChestLayer.h"
#include "engine/core/Layer.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/WallClock.h"
#include "engine/io/FileUtils.h"
#include "engine/io/JsonText.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "server/SignedForm.h"
#include "support/NotificationRecorder.h"

namespace {

using testsupport::NotificationRecorder;
using Reply = eng::InProcessTransport::Reply;

// These tests drive the chest screen through fixture steps of a fixed clock and check widgets,
// inventory, tips and the requests that go out. By default an in-process handler answers from a
// table of replies by path after a set number of frames; tests that call useLocalServer() send
// real requests to the local game server instead. A test sets its replies and inventory first,
// opens the screen with openWith() or openFromServer(), and usually clears the request log before
// the tap it is about. The layer pointer is shared by the helpers and only becomes valid once one
// of these two has run. Frame counts assume 60 frames a second, so 30 steps are half a second.
constexpr const char* kEmptySuccess = R"({"error_code":0,"data":{}})";

// One logged request, cut down to what the tests compare: the path from "api/" on, and the JSON
// taken out of the signed body, or an empty string when the body holds none.
struct Sent {
    std::string path;
    std::string json;

    // A member of the request as text ("" when absent); ints in decimal.
    std::string member(const char* name) const {
        // Text that does not parse, a root that is not an object and an absent member all give "",
        // so a test cannot tell these apart from a member that is an empty string.
        rapidjson::Document document;
        if (!eng::JsonText::parse(json, document) || !document.IsObject() || !document.HasMember(name)) return "";
        const rapidjson::Value& value = document[name];
        if (value.IsString()) return value.GetString();
        return nettest::toText(value);
    }
};

// Fixture for the screen tests. It adds reply and request bookkeeping, inventory and slot setup,
// and widget lookup to the shared rewards fixture.
class ChestTest : public uitest::RewardsFixture {
protected:
    void SetUp() override {
        RewardsFixture::SetUp();
        answerAfter(1);
        // The purchase dialogs are replaced by empty layers that only note their name and first
        // argument, so a tap without a silver key leaves "PurchaseItem(item_16)" in made. The
        // lambda copies the name pointer, which stays valid after the loop because it points to a
        // string literal.
        for (const char* name : {"PurchaseItem", "purchaseGoldkeyLayer", "purchasePowLayer"}) {
            ScreenFactory::instance().registerScreen(name, [this, name](const ScreenArgs& args) -> eng::Node* {
                made.push_back(std::string(name) + "(" + args.textAt(0) + ")");
                eng::Layer* layer = eng::Layer::create();
                layer->setName(name);
                return layer;
            });
        }
    }

    // The replies set with answer() (an empty success otherwise), `frames` after each send.
    void answerAfter(int frames) {
        // Calling this again installs a handler with a new delay, while the replies table and the
        // log are members and carry over. Tests use that to open the screen with quick answers and
        // then slow down just the request they study.
        answerInProcess(
            [this](const eng::HttpRequest& request) {
                requestLog.add(request);
                // Pairs with the lock in answer(), so a reply can be replaced while requests are
                // being served.
                std::lock_guard lock(repliesMutex);
                auto it = replies.find(pathOf(request.url));
                return it == replies.end() ? Reply{200, kEmptySuccess, ""} : it->second;
            },
            frames);
    }
    // Drops whatever stands before "api/" so that paths compare equal whichever host they were
    // sent to; a URL without that part is returned whole.
    static std::string pathOf(const std::string& url) {
        const size_t api = url.find("api/");
        return api == std::string::npos ? url : url.substr(api);
    }
    void answer(const std::string& path, Reply reply) {
        std::lock_guard lock(repliesMutex);
        replies[path] = std::move(reply);
    }

    // The requests handed over so far, their JSON decoded from the signed form.
    std::vector<Sent> sent() {
        // Worker threads are joined before the log is read; otherwise a request still being handed
        // over could be missing and an exact count would depend on timing.
        eng::WorkerThreads::joinAll();
        std::vector<Sent> out;
        for (const nettest::RequestLog::Seen& seen : requestLog.seen()) {
            const std::optional<SignedForm> form = SignedForm::parse(seen.body);
            out.push_back({pathOf(seen.url), form && form->data ? *form->data : ""});
        }
        return out;
    }
    std::vector<std::string> sentPaths() {
        std::vector<std::string> paths;
        for (const Sent& request : sent()) paths.push_back(request.path);
        return paths;
    }
    void forget() {
        // Joined before clearing, so that a request sent earlier cannot reach the log after the
        // clear and be counted with the next step.
        eng::WorkerThreads::joinAll();
        requestLog.clear();
    }

    // Takes the opened values by position and gives them ids from 1, so the value at index 0
    // belongs to box 1 and button btn_BX0. A shorter vector leaves the last boxes out of the list
    // altogether.
    static void setSlots(const std::vector<int>& opened) {
        user()->chestItemList.clear();
        for (size_t i = 0; i < opened.size(); ++i) user()->chestItemList.push_back({static_cast<int>(i) + 1, opened[i]});
    }
    static void setItem(const char* id, int count) {
        // Any earlier entry with this id goes first, so one entry remains and the count is set
        // rather than added. A count of 0 still leaves an entry, which differs from having none.
        std::erase_if(user()->itemDetailList, [id](const ItemDetail& item) { return item.itemId == id; });
        ItemDetail item;
        item.itemId = id;
        item.m_Num = count;
        user()->itemDetailList.push_back(item);
    }

    // A screen on the scene, given this list, its opening animation over.
    openChestLayer* openWith(const std::vector<int>& opened, int refresh = 3600) {
        // The list and the refresh time are stored before the screen is made and the notification
        // is posted after it joins the scene, because the post carries no data and the screen has
        // to find both in the user data. The 20 steps matter to later timing: a tick due one
        // second after the list is then 40 steps away.
        setSlots(opened);
        user()->chestRefreshTime = refresh;
        layer = openChestLayer::create();
        EXPECT_NE(layer, nullptr);
        scene()->addChild(layer, 10);
        eng::NotificationCenter::instance().post(Notify::ChestItemList);
        step(20);
        return layer;
    }

    // Slots count from 0 here and in widget names, while box ids in the list and in requests count
    // from 1: slot 4 is box 5.
    eng::ui::Button* chestButton(int slot) const {
        return widget<eng::ui::Button>(layer->chestPanel, "btn_BX" + std::to_string(slot));
    }
    bool shown(const std::string& name) const { return widget(layer->chestPanel, name)->isVisible(); }
    std::vector<bool> enabledButtons() const {
        std::vector<bool> out;
        for (int i = 0; i < openChestLayer::kSlots; ++i) out.push_back(chestButton(i)->isEnabled());
        return out;
    }
    static std::vector<bool> all(bool value) { return std::vector<bool>(openChestLayer::kSlots, value); }
    void tapChest(int slot) { chestButton(slot)->performClick(); }

    // The screen on the running scene, if any.
    openChestLayer* shownScreen() const {
        for (eng::Node* child : scene()->getChildren()) {
            if (auto* screen = dynamic_cast<openChestLayer*>(child)) return screen;
        }
        return nullptr;
    }
    ::getReward* popup() const {
        for (eng::Node* child : layer->getChildren()) {
            if (auto* found = dynamic_cast<::getReward*>(child)) return found;
        }
        return nullptr;
    }

    // Real requests to the local game server in place of the in-process answers.
    void useLocalServer() {
        // The client is reset first so that the in-process transport is no longer in use when the
        // local server starts. From here on the replies table and requestLog play no part.
        eng::HttpClient::reset();
        startServer();
    }
    // The list from the local server opens the screen; its two key reports are answered.
    void openFromServer() {
        // The recorder must exist before the list is asked for, since both posts could otherwise
        // come before anyone counts them.
        NotificationRecorder reports({Notify::QianDaoAndBaoXiang});
        call([] { requests()->send_ChestItemList(); });
        // The reply creates the screen, not the test, so it has to be looked up in the scene
        // before any helper that uses layer can run.
        layer = shownScreen();
        ASSERT_NE(layer, nullptr);
        ASSERT_TRUE(waitFor([&] { return reports.count(Notify::QianDaoAndBaoXiang) == 2; }));
        step(20);
    }
    // Takes the screen out directly, without the close button and so without its wait for a
    // pending opening. The layer member is not cleared, so it must not be used again until the
    // next screen is opened.
    void closeScreen() {
        layer->removeFromParent(true);
        step();
    }

    openChestLayer* layer = nullptr;
    nettest::RequestLog requestLog;
    std::mutex repliesMutex;
    std::map<std::string, Reply> replies;
    std::vector<std::string> made;
};

const std::vector<int> kAllClosed(9, 0);
// Only index 4, the centre, is still closed. This is the one combination in which the centre can
// be opened, and one more 0 anywhere keeps it locked.
const std::vector<int> kOuterOpened{1, 1, 1, 1, 0, 1, 1, 1, 1};

// Checks three widgets per slot: the button, the opened picture (Image_BXW0_n) and the closed
// picture (Image_BXWn). A locked centre is the special case, as it shows the closed picture
// without its button.
TEST_F(ChestTest, SlotsAreDrawnFromTheList) {
    struct Case {
        const char* name;
        std::vector<int> opened;
        int slot;
        bool buttonShown, openedShown, closedShown;
    };
    const std::vector<Case> cases{
        {"silver closed", kAllClosed, 0, true, false, true},
        {"silver opened", {1, 0, 0, 0, 0, 0, 0, 0, 0}, 0, false, true, false},
        {"gold closed", kAllClosed, 7, true, false, true},
        {"gold opened (any non-zero value)", {0, 0, 0, 0, 0, 0, 0, 2, 0}, 7, false, true, false},
        {"centre locked", {1, 1, 1, 1, 0, 1, 1, 1, 0}, 4, false, false, true},
        {"centre unlocked", kOuterOpened, 4, true, false, true},
        {"centre opened", {1, 1, 1, 1, 1, 1, 1, 1, 1}, 4, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openWith(c.opened);
        const std::string k = std::to_string(c.slot);
        EXPECT_EQ(chestButton(c.slot)->isVisible(), c.buttonShown);
        EXPECT_EQ(shown("Image_BXW0_" + k), c.openedShown);
        EXPECT_EQ(shown("Image_BXW" + k), c.closedShown);
        // The expectations for the centre are chosen by the case's name, so renaming one of these
        // cases means changing the strings here too. In the opened case both comparisons are
        // false: no lock and no enabled button.
        if (c.slot == openChestLayer::kCentre) {
            const bool unlocked = std::string(c.name) == "centre unlocked";
            EXPECT_EQ(layer->centreLock->isVisible(), std::string(c.name) == "centre locked");
            EXPECT_EQ(chestButton(4)->isEnabled(), unlocked);
        }
        closeScreen();
        // Closing the screen empties the list in the user data, which is why openWith() fills it
        // again for each case.
        EXPECT_TRUE(user()->chestItemList.empty());
    }
}

// A list that is too short must not make the screen offer a box the server never named, even
// though the slot is still drawn.
TEST_F(ChestTest, ASlotMissingFromTheListIsDrawnClosedAndStaysDisabled) {
    openWith({1, 0, 0, 0, 0, 0, 0});  // slots 8 and 9 missing
    for (int slot : {7, 8}) {
        SCOPED_TRACE(slot);
        EXPECT_TRUE(chestButton(slot)->isVisible());
        EXPECT_FALSE(chestButton(slot)->isEnabled());
        EXPECT_TRUE(shown("Image_BXW" + std::to_string(slot)));
    }
    // Both calls can enable buttons again, as happens after an opening. Slot 6, the last one
    // listed, comes back while slot 8 stays off, so the absence from the list has to outlast a
    // general enable.
    layer->updateChest();
    layer->setBtnState(true);
    EXPECT_FALSE(chestButton(8)->isEnabled());
    EXPECT_TRUE(chestButton(6)->isEnabled());
    EXPECT_FALSE(layer->getChestItemState());
    // The message counts from 1, so "slot 9" is the button checked above as slot 8.
    EXPECT_TRUE(logged("slot 9 is not listed"));
}

// No entry and a count of 0 must behave alike, and one key must be enough. The buttons are
// switched off by the tap, so the path that only opens a dialog has to switch them on again
// itself.
TEST_F(ChestTest, TapsWithoutAKeyOfferTheDialogAndGiveTheButtonsBack) {
    struct Case {
        const char* name;
        int slot;
        int keys;  // -1: no inventory entry
    };
    const std::vector<Case> cases{
        {"silver, no entry", 0, -1}, {"silver, count 0", 5, 0}, {"silver, count 1", 5, 1},
        {"gold, no entry", 6, -1},   {"gold, count 0", 8, 0},   {"gold, count 1", 8, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Holds only for the slots used in this table: 0 and 5 take the silver key item_16, 6 and
        // 8 the gold key item_17.
        const bool silver = c.slot != 6 && c.slot != 8;
        const char* key = silver ? "item_16" : "item_17";
        std::erase_if(user()->itemDetailList, [](const ItemDetail&) { return true; });
        if (c.keys >= 0) setItem(key, c.keys);
        openWith(kAllClosed);
        // Opening the screen with a key already sent key reports; they are dropped so that the tap
        // alone accounts for what sent() returns.
        forget();
        made.clear();
        tapChest(c.slot);
        if (c.keys < 1) {
            // The two colours differ: silver shows a tip and passes its item id to the dialog,
            // gold opens its own dialog with no tip and no argument.
            EXPECT_EQ(takeTips(), silver ? std::vector<std::string>{"您的银钥匙不足"} : std::vector<std::string>{});
            EXPECT_EQ(made, std::vector<std::string>{silver ? "PurchaseItem(item_16)" : "purchaseGoldkeyLayer()"});
            EXPECT_EQ(enabledButtons(), all(true));
            EXPECT_TRUE(sent().empty());
            EXPECT_EQ(layer->opening, openChestLayer::Opening::None);
        } else {
            const std::vector<Sent> requests = sent();
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(requests[0].path, "api/box/open_box");
            EXPECT_EQ(requests[0].member("box_id"), std::to_string(c.slot + 1));
            EXPECT_EQ(itemCount(key), 1);  // taken with the answer, not now
            // Everything stays disabled until the answer has been dealt with, which keeps a second
            // chest from being opened meanwhile.
            EXPECT_EQ(enabledButtons(), all(false));
            EXPECT_EQ(layer->currentChest, c.slot);
        }
        closeScreen();
    }
    // The dialogs not built: the buttons still come back.
    ScreenFactory::reset();
    std::erase_if(user()->itemDetailList, [](const ItemDetail&) { return true; });
    openWith(kAllClosed);
    tapChest(6);
    EXPECT_EQ(enabledButtons(), all(true));
    EXPECT_TRUE(logged("screen not built yet: purchaseGoldkeyLayer"));
}

// With keys the screen sends its counts, and without keys it only clears the flag and posts the
// notification. Both happen twice for one opening, and openFromServer() relies on that number.
TEST_F(ChestTest, OpeningTheScreenReportsTheKeysTwice) {
    setItem("item_17", 2);
    openWith(kAllClosed);
    std::vector<Sent> requests = sent();
    ASSERT_EQ(requests.size(), 2u);
    for (const Sent& request : requests) {
        EXPECT_EQ(request.path, "api/charactor/refresh");
        EXPECT_EQ(request.member("boxkeys"), R"({"goldkey_num":2,"silverkey_num":0,"scroll_num":0})");
    }
    closeScreen();

    // Without keys: the glow goes, twice, and nothing is sent.
    std::erase_if(user()->itemDetailList, [](const ItemDetail&) { return true; });
    forget();
    // Set before opening so that the false expected below must come from the screen and not from a
    // default.
    user()->canOpenBox = true;
    NotificationRecorder posts({Notify::QianDaoAndBaoXiang});
    openWith(kAllClosed);
    EXPECT_TRUE(sent().empty());
    EXPECT_FALSE(user()->canOpenBox);
    ASSERT_EQ(posts.count(Notify::QianDaoAndBaoXiang), 2u);
    EXPECT_EQ(posts.posts()[0].text, std::optional<std::string>("baoxiang"));
}

// Follows one silver chest from the click to the saved state, with the frame at which each stage
// begins. The order is answer and grant, key flight, popup with opening effect, popup closed,
// buttons back.
TEST_F(ChestTest, AWholeOpeningOverTheLocalServer) {
    useLocalServer();
    user()->updateItemDetailList("item_16", 1, true);
    int itemSaves = 0;
    int commonSaves = 0;
    UserData::Hooks& hooks = UserData::hooks();
    // The old hook is copied into the lambda before the assignment replaces it, so saves are
    // counted and still carried out. Without the inner call the restart at the end would not find
    // the new values through this hook.
    hooks.saveItemDetail = [&itemSaves, save = hooks.saveItemDetail] {
        ++itemSaves;
        save();
    };
    hooks.saveCommonInfo = [&commonSaves, save = hooks.saveCommonInfo] {
        ++commonSaves;
        save();
    };
    openFromServer();
    EXPECT_EQ(layer->getLocalZOrder(), 10);
    // Read after the screen is up, so the difference checked later is due to the chest alone.
    const int gold = user()->goldNum;

    NotificationRecorder posts({Notify::OpenchestItem, Notify::ChestItemBack});
    clickWidget("btn_BX0");
    ASSERT_TRUE(waitFor([&] { return posts.count(Notify::OpenchestItem) == 1; }));
    // Box 1 holds 100 gold: granted with the answer, the key taken, one save of each kind.
    EXPECT_EQ(user()->goldNum, gold + 100);
    EXPECT_EQ(itemCount("item_16"), 0);
    EXPECT_EQ(itemSaves, 1);
    EXPECT_EQ(commonSaves, 1);
    EXPECT_EQ(playedEffects().back(), "kaibaoxiang.MP3");
    ASSERT_EQ(effectsUnder(layer, "yinyaoshi").size(), 1u);

    // The key flies for 0.5 s; then the popup and the opening effect.
    step(29);
    EXPECT_EQ(popup(), nullptr);
    step();
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->getLocalZOrder(), openChestLayer::kPopupZ);
    EXPECT_EQ(effectsUnder(layer, "yinbaoxiangdakai").size(), 1u);
    EXPECT_FALSE(chestButton(0)->isVisible());
    EXPECT_TRUE(shown("Image_BXW0_0"));
    // The opening effect (1 s) and the key go 0.02 s after it ends.
    step(62);
    EXPECT_TRUE(effectsUnder(layer, "yinyaoshi").empty());
    EXPECT_TRUE(effectsUnder(layer, "yinbaoxiangdakai").empty());

    ASSERT_TRUE(runUntil([&] { return posts.count(Notify::ChestItemBack) == 1; }, 300));
    EXPECT_EQ(enabledButtons(), all(false));
    // The buttons return on the ninth frame after the popup has closed, 0.15 s later. Eight steps
    // must still find them disabled, so a tap cannot reach a chest while the popup is going.
    step(8);
    EXPECT_EQ(enabledButtons(), all(false));
    step();
    std::vector<bool> back = all(true);
    EXPECT_EQ(enabledButtons(), back);
    EXPECT_TRUE(tips().empty());

    // What was granted is what the next start reads.
    restart();
    EXPECT_EQ(user()->goldNum, gold + 100);
    EXPECT_EQ(itemCount("item_16"), 0);
}

// The centre needs no key, so no inventory is set. Opening it completes the set, and the screen
// must then ask for a new list by itself.
TEST_F(ChestTest, TheCentreEndsTheSetAndAsksForTheListAgain) {
    answer("api/box/open_box", Reply{200, R"({"error_code":0,"data":{"diamond":10}})", ""});
    openWith(kOuterOpened);
    const int diamonds = user()->diamondNum;
    ASSERT_TRUE(chestButton(4)->isEnabled());
    forget();
    NotificationRecorder posts({Notify::ChestItemBack});
    tapChest(4);
    handedOver();
    // The limit of 10 frames is well under the 30 a key flight takes, so this also fails if the
    // centre waits for a key that is not there.
    ASSERT_TRUE(runUntil([&] { return popup() != nullptr; }, 10));
    EXPECT_EQ(user()->diamondNum, diamonds + 10);
    EXPECT_EQ(effectsUnder(layer, "heiyaoshidakai").size(), 1u);
    // At this point only the opening has been sent. The list request must wait until the popup
    // closes, as the second comparison shows.
    EXPECT_EQ(sentPaths(), std::vector<std::string>{"api/box/open_box"});
    ASSERT_TRUE(runUntil([&] { return posts.count(Notify::ChestItemBack) == 1; }, 300));
    EXPECT_EQ(sentPaths(), (std::vector<std::string>{"api/box/open_box", "api/box/info"}));
    // The same nine frames as after an ordinary chest: no tip at eight, the tip and the enabled
    // buttons at nine.
    step(8);
    EXPECT_TRUE(tips().empty());
    step();
    EXPECT_EQ(takeTips(), std::vector<std::string>{"宝箱已全部打开,宝库重置!"});
    EXPECT_TRUE(chestButton(0)->isEnabled());
}

// Both notifications may be posted by something other than this screen's own opening. With
// currentChest at -1 the filled reward list must not be granted, or the same contents could be
// paid out without a chest.
TEST_F(ChestTest, ContentsOrAPopupCloseWithNoOpeningPendingAreIgnored) {
    openWith(kAllClosed);
    const std::vector<bool> before = enabledButtons();
    EXPECT_EQ(layer->currentChest, -1);
    user()->openChestItemList = {{"gold", 100}};
    const int gold = user()->goldNum;
    eng::NotificationCenter::instance().post(Notify::OpenchestItem);
    eng::NotificationCenter::instance().post(Notify::ChestItemBack);
    step(20);
    EXPECT_EQ(user()->goldNum, gold);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_EQ(enabledButtons(), before);
}

// Two troubles at once: a reward id the game does not know, and no effect files. Neither may keep
// the known rewards back or leave the buttons disabled, since the stages of an opening normally
// follow the effects.
TEST_F(ChestTest, UnknownRewardsAreNotGrantedAndMissingEffectsDoNotStallTheOpening) {
    answer("api/box/open_box",
           Reply{200, R"({"error_code":0,"data":{"gold":5,"item":[["item_19",1],["item_3",2]]}})", ""});
    setItem("item_16", 3);
    openWith(kAllClosed);
    const int gold = user()->goldNum;
    // No skeleton can be made: no key flies, the popup comes with the answer.
    eng::FileUtils::instance().setSearchPaths({"nowhere"});
    assetsMayBeMissing = true;
    NotificationRecorder posts({Notify::ChestItemBack});
    tapChest(1);
    handedOver();
    // One step is enough here where a key flight would take 30 frames.
    step();
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(user()->goldNum, gold + 5);
    EXPECT_EQ(itemCount("item_3"), 2);
    EXPECT_EQ(user()->getItemDetailByName("item_19"), nullptr);
    EXPECT_TRUE(logged("\"item_19\" 1: not granted"));
    // One of the three keys is used although no key could be seen flying, so the charge does not
    // depend on the effect.
    EXPECT_EQ(itemCount("item_16"), 2);
    ASSERT_TRUE(runUntil([&] { return posts.count(Notify::ChestItemBack) == 1; }, 300));
    step(9);
    EXPECT_EQ(enabledButtons(), all(true));
}

// What the popup lists must match what was granted. Negative gold gives no icon and takes nothing,
// and repeated ids are added up: 1 and 2 of item_3 give one icon with "3", while the unknown
// item_19 is left out.
TEST_F(ChestTest, ThePopupShowsWhatTheChestGrants) {
    struct Case {
        const char* name;
        const char* award;
        ShownRewards shown;
        int gold, diamonds, item3;  // what was granted
        // Counts only sprites whose parent is the popup. Gold and an item give 2 in the first
        // case; the three diamonds of the second case add none, so 0 is expected there.
        int flying;
    };
    const std::vector<Case> cases{
        {"as listed", R"({"gold":100,"item":[["item_3",2]]})", {{"icon_jinbi.png", "100"}, {"item_3.png", "2"}}, 100, 0,
         2, 2},
        {"gold below 0", R"({"gold":-500,"diamond":3})", {{"icon_zuanshi.png", "3"}}, 0, 3, 0, 0},
        {"an id twice and an unknown one", R"({"item":[["item_3",1],["item_19",1],["item_3",2]]})",
         {{"item_3.png", "3"}}, 0, 0, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answer("api/box/open_box", Reply{200, std::string(R"({"error_code":0,"data":)") + c.award + "}", ""});
        setItem("item_16", 1);
        openWith(kAllClosed);
        // Amounts are compared as differences because the cases share one user: the item_3 won in
        // the first case is still there in the third.
        const int gold = user()->goldNum;
        const int diamonds = user()->diamondNum;
        const int item3 = itemCount("item_3");
        tapChest(0);
        handedOver();
        ASSERT_TRUE(runUntil([&] { return popup() != nullptr; }, 120));
        eng::Node* content = popup()->rootNode->getChildByTag(::getReward::kContentTag);
        ASSERT_NE(content, nullptr);
        eng::Node* panel = content->getChildByName("Panel_1");
        EXPECT_EQ(shownRewards(panel), c.shown);
        EXPECT_EQ(user()->goldNum - gold, c.gold);
        EXPECT_EQ(user()->diamondNum - diamonds, c.diamonds);
        EXPECT_EQ(itemCount("item_3") - item3, c.item3);
        // No coin flies to a purse that does not change.
        ASSERT_TRUE(runUntil([&] { return !popup()->rootNode->isVisible(); }, 240));
        const std::vector<eng::Sprite*> flying = FlyEffectManager::getInstance()->getFlyingSprites();
        EXPECT_EQ(std::count_if(flying.begin(), flying.end(), [&](eng::Sprite* sprite) { return sprite->getParent() == popup(); }),
                  c.flying);
        closeScreen();
        step(60);
    }
}

// The reply reports success but its data is an empty array, so there are no contents to grant.
// This has to be handled as a failed opening: slot, key and state all return to what they were.
TEST_F(ChestTest, AnOpenAnsweredWithoutContentsGivesTheSlotBack) {
    answer("api/box/open_box", Reply{200, R"({"error_code":0,"data":[]})", ""});
    setItem("item_16", 1);
    openWith(kAllClosed);
    tapChest(3);
    // The slot is marked opened at the tap, before any answer. A failure therefore has to undo the
    // mark, as checked below.
    EXPECT_EQ(layer->chestSlots[3].opened, 1);
    handedOver();
    // Two key reports sent before the failure is known, answered right after it.
    eng::NotificationCenter::instance().post(Notify::updateKeyAndDiamond);
    handedOver();
    step();
    EXPECT_EQ(layer->chestSlots[3].opened, 0);
    EXPECT_EQ(layer->opening, openChestLayer::Opening::None);
    // The keys go to the server again; the chests come back with the answer to that report,
    // not to the earlier ones.
    EXPECT_EQ(enabledButtons(), all(false));
    handedOver();
    step();
    EXPECT_EQ(enabledButtons(), all(true));
    EXPECT_EQ(itemCount("item_16"), 1);
    EXPECT_EQ(popup(), nullptr);
}

// The server refuses or its reply cannot be accepted, so nothing may be spent for an opening or
// for a paid renewal. Each failure also brings a fresh list and a new key report before the screen
// is usable again.
TEST_F(ChestTest, ServerFaultsOnAnOpenAndAPaidRenewalLoseNothing) {
    useLocalServer();
    const struct {
        const char* name;
        Fault fault;
    } faults[] = {{"HTTP 500", Fault::Fail}, {"wrong signature", Fault::WrongSignature}};
    for (const auto& f : faults) {
        SCOPED_TRACE(f.name);
        setItem("item_16", 1);
        setItem("item_18", 1);
        openFromServer();
        NotificationRecorder failures({Notify::requestFailed});
        NotificationRecorder lists({Notify::ChestItemList});
        // Set after the screen is open and for one request only, so the fault meets the opening
        // while the list and key report that follow are answered normally.
        servers.back()->setFault(f.fault, 1);
        clickWidget("btn_BX2");
        ASSERT_TRUE(waitFor([&] { return failures.posts().size() == 1; }));
        EXPECT_EQ(failures.posts()[0].number, std::optional<int>(IF_openChest));
        EXPECT_EQ(layer->chestSlots[2].opened, 0);
        EXPECT_EQ(layer->currentChest, -1);
        EXPECT_EQ(enabledButtons(), all(false));  // until the keys are reported again
        // The list asked for again shows the set as the server left it: the slot closed,
        // the centre locked.
        ASSERT_TRUE(waitFor([&] { return lists.count(Notify::ChestItemList) == 1 && !layer->keyReportAwaited; }));
        EXPECT_EQ(layer->chestSlots[2].opened, 0);
        std::vector<bool> outer = enabledButtons();
        // The centre is locked and its button disabled, so its place is filled in by hand to let
        // the other eight be compared with one value.
        outer[openChestLayer::kCentre] = true;
        EXPECT_EQ(outer, all(true));
        EXPECT_TRUE(layer->centreLock->isVisible());
        EXPECT_EQ(itemCount("item_16"), 1);
        takeTips();

        // A paid renewal while the countdown runs: the scroll stays.
        layer->chestSlots[0].opened = 1;
        servers.back()->setFault(f.fault, 1);
        forget();
        clickWidget("btn_SX");
        clickWidget("btn_SX");  // waits: no second request
        ASSERT_TRUE(waitFor([&] { return failures.posts().size() == 2; }));
        EXPECT_EQ(failures.posts()[1].number, std::optional<int>(IF_scrollRefreshChestItemList));
        EXPECT_EQ(itemCount("item_18"), 1);
        EXPECT_FALSE(layer->paidRefreshPending);
        // The recorder has counted since the start of this round, so the list that follows the
        // second failure is number 2.
        ASSERT_TRUE(waitFor([&] { return lists.count(Notify::ChestItemList) == 2 && !layer->keyReportAwaited; }));
        takeTips();
        closeScreen();
    }
}

// Unlike a refused opening, the server has done its part here and only the reply is lost. The
// screen therefore has to take the slot's state from the new list instead of simply restoring it.
TEST_F(ChestTest, ALostOpenReplyShowsTheChestTheServerOpenedAndTheNextOneOpens) {
    useLocalServer();
    const struct {
        const char* name;
        Fault fault;
        int slot;
    } faults[] = {{"reply dropped", Fault::DropReply, 0}, {"reply garbled", Fault::Garble, 1}};
    // Both rounds use the same server, which remembers opened boxes, so each needs fresh slots:
    // the first loses 0 and then opens 2, the second loses 1 and then opens 3. These are all
    // silver chests.
    for (const auto& f : faults) {
        SCOPED_TRACE(f.name);
        setItem("item_16", 1);
        openFromServer();
        const int gold = user()->goldNum;
        NotificationRecorder lists({Notify::ChestItemList, Notify::requestFailed});
        servers.back()->setFault(f.fault, 1);
        clickWidget("btn_BX" + std::to_string(f.slot));
        // The server opened it; the list asked for again says so.
        ASSERT_TRUE(waitFor([&] { return lists.count(Notify::ChestItemList) == 1; }));
        // The order matters: the failure is announced first and the list that corrects the slot
        // follows it.
        EXPECT_EQ(lists.names(), (std::vector<std::string>{Notify::requestFailed, Notify::ChestItemList}));
        EXPECT_EQ(layer->chestSlots[static_cast<size_t>(f.slot)].opened, 1);
        EXPECT_FALSE(chestButton(f.slot)->isVisible());
        EXPECT_TRUE(shown("Image_BXW0_" + std::to_string(f.slot)));
        // What it held is lost with the reply: nothing granted, the key kept.
        EXPECT_EQ(user()->goldNum, gold);
        EXPECT_EQ(itemCount("item_16"), 1);
        EXPECT_EQ(layer->opening, openChestLayer::Opening::None);
        takeTips();
        // The server is told of the key kept before the next chest is offered: the next
        // silver chest opens with it.
        ASSERT_TRUE(waitFor([&] { return chestButton(f.slot + 2)->isEnabled(); }));
        clickWidget("btn_BX" + std::to_string(f.slot + 2));
        // A tip also ends the wait, so a refused opening fails at the next line with its text
        // instead of running into the timeout.
        ASSERT_TRUE(waitFor([&] { return popup() != nullptr || !tips().empty(); }));
        EXPECT_EQ(takeTips(), std::vector<std::string>{});
        EXPECT_EQ(itemCount("item_16"), 0);
        closeScreen();
    }
}

// The lists this screen asks for itself are meant for it alone. If it has closed before the reply
// comes, the reply must not bring the screen back the way a list requested from outside does.
TEST_F(ChestTest, TheScreensOwnListsFillItAndOpenNoScreenOnceItHasClosed) {
    const std::string renewed = R"({"error_code":0,"data":{"refresh_time_remain":3600,"boxes":{"1":0,"2":0,"3":0,"4":0,)"
                                R"("5":0,"6":0,"7":0,"8":0,"9":0}}})";
    answer("api/box/refresh_boxes", Reply{200, renewed, ""});
    answer("api/box/info", Reply{200, renewed, ""});
    answer("api/box/open_box", Reply{200, R"({"error_code":0,"data":{"gold":5}})", ""});
    // Exactly these two members in this order: the request must carry nothing that would mark it
    // as coming from an open screen.
    const auto envelopeOnly = [](const Sent& request) {
        rapidjson::Document document;
        EXPECT_TRUE(eng::JsonText::parse(request.json, document) && document.IsObject());
        std::vector<std::string> names;
        for (const auto& member : document.GetObject()) names.emplace_back(member.name.GetString());
        return names == std::vector<std::string>{"uid", "timestamp"};
    };
    // The one request sent is the list's as ever; its reply, come after the screen closed,
    // opens none and keeps nothing.
    const auto answeredAfterClosing = [&](const char* path) {
        const std::vector<Sent> requests = sent();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].path, path);
        EXPECT_TRUE(envelopeOnly(requests[0]));
        closeScreen();
        step(40);
        EXPECT_EQ(shownScreen(), nullptr);
        EXPECT_TRUE(user()->chestItemList.empty());
    };

    // The free renewal.
    openWith({1, 0, 0, 0, 0, 0, 0, 0, 0}, 0);
    // The first tick comes 60 frames after the list, and with openWith()'s own 20 these steps
    // reach frame 90, so the renewal is a free one.
    step(70);  // the countdown has stopped
    answerAfter(30);
    forget();
    clickWidget("btn_SX");
    answeredAfterClosing("api/box/refresh_boxes");

    // The list after the centre.
    answerAfter(1);
    openWith(kOuterOpened);
    NotificationRecorder posts({Notify::ChestItemBack});
    tapChest(4);
    handedOver();
    ASSERT_TRUE(runUntil([&] { return popup() != nullptr; }, 10));
    // Slowed only now, after the opening was answered quickly, so that the delay applies to the
    // list request sent when the popup closes.
    answerAfter(30);
    forget();
    ASSERT_TRUE(runUntil([&] { return posts.count(Notify::ChestItemBack) == 1; }, 300));
    answeredAfterClosing("api/box/info");
    takeTips();
}

// The back button during an opening only sets closeRequested. The chest may already be opened on
// the server, so the screen stays until the contents are granted and the key is taken, and then
// closes by itself.
TEST_F(ChestTest, ClosingWhileAnOpeningWaitsGrantsItThenCloses) {
    setItem("item_17", 1);
    answer("api/box/open_box", Reply{200, R"({"error_code":0,"data":{"gold":700}})", ""});
    answerAfter(30);
    openWith(kAllClosed);
    // Together with the 20 steps in openWith() this makes 60 frames, past the 30 the key reports
    // need for their answers.
    step(40);  // the key reports answered
    const int gold = user()->goldNum;
    tapChest(6);
    handedOver();
    clickWidget("btn_FH");
    step(5);
    EXPECT_EQ(shownScreen(), layer);
    EXPECT_TRUE(layer->closeRequested);
    EXPECT_EQ(enabledButtons(), all(false));
    // With the 5 steps before, 35 frames have gone by since the click, so the answer due after 30
    // has come; the screen is allowed 13 more to close.
    step(30);
    EXPECT_EQ(user()->goldNum, gold + 700);
    EXPECT_EQ(itemCount("item_17"), 0);
    step(13);
    EXPECT_EQ(shownScreen(), nullptr);
    EXPECT_TRUE(user()->chestItemList.empty());
}

// The button looks first for an opened slot, then at the countdown, then for a scroll. Only a
// value of exactly 1 counts as opened here, although a 2 is drawn as opened, so a set with just a
// 2 is refused.
TEST_F(ChestTest, TheRenewalButtonDecides) {
    struct Case {
        const char* name;
        std::vector<int> opened;
        int countdown;
        int scrolls;  // -1: no entry
        std::vector<std::string> sent;
        std::vector<std::string> tips;
    };
    const std::vector<Case> cases{
        {"nothing opened", kAllClosed, 0, 1, {}, {"你还未开启任何宝箱"}},
        {"nothing opened (2 counts as not 1)", {2, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 1, {}, {"你还未开启任何宝箱"}},
        {"countdown over: free", {1, 0, 0, 0, 0, 0, 0, 0, 0}, 0, -1, {"api/box/refresh_boxes"}, {}},
        {"countdown runs, a scroll", {1, 0, 0, 0, 0, 0, 0, 0, 0}, 100, 1, {"api/box/refresh_boxes"}, {}},
        {"countdown runs, no scroll", {1, 0, 0, 0, 0, 0, 0, 0, 0}, 100, -1, {},
         {"刷新冷却时间未到,您可购买宝库重置卷轴立即刷新宝箱"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::erase_if(user()->itemDetailList, [](const ItemDetail&) { return true; });
        if (c.scrolls >= 0) setItem("item_18", c.scrolls);
        openWith(c.opened, c.countdown);
        forget();
        clickWidget("btn_SX");
        EXPECT_EQ(sentPaths(), c.sent);
        EXPECT_EQ(takeTips(), c.tips);
        // Nothing is taken before the renewed list arrives.
        EXPECT_EQ(itemCount("item_18"), std::max(c.scrolls, 0));
        closeScreen();
    }
}

// The scroll is charged on the arrival of the renewed list and not at the click, and only for the
// list that answers this request. The second half uses a success without boxes, which must not
// count as a renewal.
TEST_F(ChestTest, APaidRenewalTakesTheScrollWhenTheListArrives) {
    answer("api/box/refresh_boxes",
           Reply{200, R"({"error_code":0,"data":{"refresh_time_remain":3600,"boxes":{"1":0,"2":0,"3":0,"4":0,)"
                      R"("5":0,"6":0,"7":0,"8":0,"9":0}}})",
                 ""});
    setItem("item_18", 1);
    openWith({1, 0, 0, 0, 0, 0, 0, 0, 0}, 100);
    int itemSaves = 0;
    UserData::hooks().saveItemDetail = [&itemSaves, save = UserData::hooks().saveItemDetail] {
        ++itemSaves;
        save();
    };
    forget();
    clickWidget("btn_SX");
    clickWidget("btn_SX");
    EXPECT_EQ(sentPaths(), std::vector<std::string>{"api/box/refresh_boxes"});
    EXPECT_EQ(itemCount("item_18"), 1);
    // A list that renews nothing (one asked for again) neither takes the scroll nor plays
    // the renewal.
    eng::NotificationCenter::instance().post(Notify::ChestItemList);
    EXPECT_EQ(itemCount("item_18"), 1);
    EXPECT_TRUE(effectsUnder(layer, "baoxiangshuaxin").empty());
    EXPECT_TRUE(layer->paidRefreshPending);
    step();
    // The renewed list came while the countdown runs: the renewal effect and sound.
    EXPECT_EQ(itemCount("item_18"), 0);
    EXPECT_EQ(itemSaves, 1);
    EXPECT_EQ(effectsUnder(layer, "baoxiangshuaxin").size(), 1u);
    EXPECT_EQ(playedEffects().back(), "baoxiangshuaxin.MP3");
    // Slot 0 was opened before, so its visible button shows that the renewed list has been drawn.
    EXPECT_TRUE(chestButton(0)->isVisible());
    step(33);
    EXPECT_TRUE(effectsUnder(layer, "baoxiangshuaxin").empty());

    // A success that holds no list says nothing of a renewal: the scroll stays, and the
    // server is told so; the set is asked for again.
    answer("api/box/refresh_boxes", Reply{200, R"({"error_code":0,"data":{"refresh_time_remain":3600}})", ""});
    setItem("item_18", 1);
    // The renewal has closed all the boxes, so one has to be marked opened again or the next click
    // would only bring a tip.
    layer->chestSlots[0].opened = 1;
    forget();
    clickWidget("btn_SX");
    handedOver();
    step();
    EXPECT_EQ(itemCount("item_18"), 1);
    EXPECT_FALSE(layer->paidRefreshPending);
    // Keyed by path because the report and the list request have no fixed order. The report's
    // scroll_num of 1 tells the server that the scroll was kept.
    std::map<std::string, std::string> requests;  // path: "boxkeys", in whatever order they went
    for (const Sent& request : sent()) requests[request.path] = request.member("boxkeys");
    EXPECT_EQ(requests, (std::map<std::string, std::string>{
                            {"api/box/refresh_boxes", ""},
                            {"api/charactor/refresh", R"({"goldkey_num":0,"silverkey_num":0,"scroll_num":1})"},
                            {"api/box/info", ""}}));
}

// Game and server keep separate scroll counts, and a renewal must leave them equal. The test shows
// this by trying one more paid renewal and watching whether the server accepts it.
TEST_F(ChestTest, AfterARenewalTheServerAndTheGameCountTheSameScrolls) {
    struct Case {
        const char* name;
        std::function<void()> renew;
        int scrollsAfter;
    };
    const std::vector<Case> cases{
        {"paid, answered after the screen closed",
         [&] {
             // The delay leaves time to close the screen with the request under way. The scroll
             // must still be taken when the reply comes, since the server has renewed the set for
             // it.
             servers.back()->setDelay(std::chrono::milliseconds(300), 1);
             clickWidget("btn_SX");
             closeScreen();
             awaitReply();
             step();
             // It opens no screen and keeps no list.
             EXPECT_EQ(shownScreen(), nullptr);
             EXPECT_TRUE(user()->chestItemList.empty());
         },
         0},
        {"pressed after an hour in the background, when the server renews free",
         [&] {
             AppDelegate app;
             app.applicationDidEnterBackground();
             eng::WallClock::instance().advance(3601);
             // The server has its own clock, which has to move by the same 3601 s. That is just
             // past the hour, so the server renews free of charge and the scroll count stays at 1.
             serverClock += 3601;
             app.applicationWillEnterForeground();
             NotificationRecorder lists({Notify::ChestItemList});
             clickWidget("btn_SX");
             ASSERT_TRUE(waitFor([&] { return lists.count(Notify::ChestItemList) == 1; }));
             EXPECT_EQ(layer->chestSlots[0].opened, 0);
             closeScreen();
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useLocalServer();
        setItem("item_18", 1);
        openFromServer();
        layer->chestSlots[0].opened = 1;  // as after an opening
        c.renew();
        EXPECT_EQ(itemCount("item_18"), c.scrollsAfter);
        // Opening the screen reports the game's count, which the server takes as its own.
        openFromServer();
        closeScreen();
        // A renewal during the new countdown, sent past the screen's own check, is taken
        // exactly when the server counts a scroll: a second renewal needs a second scroll.
        call([] { requests()->send_RefreshChestItemListWithScroll(); });
        EXPECT_EQ(takeTips(), c.scrollsAfter > 0 ? std::vector<std::string>{} : std::vector<std::string>{"刷新冷却时间未到"});
        // Both cases end at 0 for different reasons: in the first the scroll was already spent and
        // the request is refused, in the second the remaining scroll is used now.
        EXPECT_EQ(itemCount("item_18"), 0);
    }
}

// The time left is derived from the wall clock at each tick and not from counted frames, so a
// pause in the frames does not stretch the countdown.
TEST_F(ChestTest, TheCountdownFollowsTheWallClockAndStops) {
    eng::WallClock& clock = eng::WallClock::instance();
    openWith(kAllClosed, 3725);
    EXPECT_FALSE(layer->countdownText->isVisible());
    clock.advance(1);
    step(40);  // the first tick, a second after the list
    // 3725 s less 1 s is 3724 s: 1 hour (3600), 2 minutes (120) and 4 seconds.
    EXPECT_EQ(layer->countdownText->getString(), "01:02:04");
    EXPECT_TRUE(layer->countdownText->isVisible());
    EXPECT_TRUE(layer->countdownLabel->isVisible());
    // Time the frames did not see (the background) counts at the next tick; frames alone
    // count nothing.
    clock.advance(600);
    step(60);
    // 3724 less 600 leaves 3124 s, which is 52 minutes (3120) and 4 seconds.
    EXPECT_EQ(layer->countdownText->getString(), "00:52:04");
    step(60);
    EXPECT_EQ(layer->countdownText->getString(), "00:52:04");
    // Away past its end: the next tick shows 0, the one after stops.
    clock.advance(4000);
    // 4000 s is more than the 3124 left, so the value has to stop at 0 instead of going negative.
    step(60);
    EXPECT_EQ(layer->countdownText->getString(), "00:00:00");
    EXPECT_TRUE(layer->countdownRunning);
    step(60);
    EXPECT_FALSE(layer->countdownRunning);
    EXPECT_FALSE(layer->countdownText->isVisible());
    closeScreen();

    // 0 (and a negative time) stops at the first tick, never shown; the keys reported 0.5 s on.
    for (int start : {0, -5}) {
        SCOPED_TRACE(start);
        setItem("item_16", 3);
        openWith(kAllClosed, start);
        // Drops the two reports sent on opening, so the single one expected later is the one
        // caused by the end of the countdown.
        forget();
        step(40);
        EXPECT_FALSE(layer->countdownRunning);
        EXPECT_FALSE(layer->countdownText->isVisible());
        // Starting from -5 also ends at exactly 0, so a negative time is brought up to 0 as well.
        EXPECT_EQ(layer->refreshCountdown, 0);
        EXPECT_TRUE(sent().empty());
        step(30);
        const std::vector<Sent> requests = sent();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].member("boxkeys"), R"({"goldkey_num":0,"silverkey_num":3,"scroll_num":0})");
        closeScreen();
    }
    // Without keys only the flag goes.
    std::erase_if(user()->itemDetailList, [](const ItemDetail&) { return true; });
    openWith(kAllClosed, 0);
    // Set after openWith(), because opening without keys clears the flag too and would hide
    // whether the countdown does it. The 80 steps reach frame 100, past the tick at 60 and the 30
    // frames that follow it.
    user()->canOpenBox = true;
    forget();
    step(80);
    EXPECT_FALSE(user()->canOpenBox);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(openChestLayer::countdownString(59), "00:00:59");
}

// A touch arrives in world coordinates while the lock's position is in its parent's space. With
// the root left in place the two could coincide and a missing conversion would go unnoticed.
TEST_F(ChestTest, TheLockTipComparesTheTouchInTheLocksOwnSpace) {
    openWith({1, 0, 0, 0, 0, 0, 0, 0, 0});
    // Moved, so that the lock's parent space is not the world's.
    layer->chestRoot->setPosition(layer->chestRoot->getPosition() + eng::Vec2(0, 400));
    eng::Node* lock = layer->centreLock;
    const eng::Vec2 local = lock->getPosition();
    const eng::Vec2 world = lock->getParent()->convertToWorldSpace(local);
    // This point would hit if the touch were compared unconverted, so it must give no tip.
    tap(local);
    EXPECT_TRUE(tips().empty());
    tap(world);
    EXPECT_EQ(takeTips(), std::vector<std::string>{"您需要先打开其他颜色的宝箱"});
    // Not while an opening runs.
    layer->setBtnState(false);
    tap(world);
    EXPECT_TRUE(tips().empty());
}

// A second list while the screen is up must not add another. The later part shows that this cannot
// be decided by whether the user's list is empty, since a screen that failed to open leaves it
// filled.
TEST_F(ChestTest, TheListOpensOneScreenWhateverItHolds) {
    const std::string list =
        R"({"error_code":0,"data":{"refresh_time_remain":10,"boxes":{"1":0,"2":0,"3":0,"4":0,"5":0,"6":0,"7":0,"8":0,"9":0}}})";
    requests()->PareJson(list, IF_ChestItemList);
    requests()->PareJson(list, IF_ChestItemList);
    int screens = 0;
    // Adds the comparison's result as 0 or 1, so screens ends up as the number of children bearing
    // the chest screen's name.
    for (eng::Node* child : scene()->getChildren()) screens += child->getName() == RequestData::kChestScreen;
    EXPECT_EQ(screens, 1);
    EXPECT_EQ(shownScreen()->getLocalZOrder(), 10);

    // A screen that could not be made leaves the list filled: the next list still opens one.
    shownScreen()->removeFromParent(true);
    ScreenFactory::instance().registerScreen(RequestData::kChestScreen, [](const ScreenArgs&) -> eng::Node* { return nullptr; });
    requests()->PareJson(list, IF_ChestItemList);
    EXPECT_FALSE(user()->chestItemList.empty());
    // Puts a working creator back in place of the failing one, so the next list can open its
    // screen although the old list was never cleared.
    ScreenFactory::instance().registerScreen(RequestData::kChestScreen,
                                             [](const ScreenArgs&) -> eng::Node* { return openChestLayer::create(); });
    requests()->PareJson(list, IF_ChestItemList);
    ASSERT_NE(shownScreen(), nullptr);
    EXPECT_EQ(shownScreen()->chestSlots.size(), 9u);
}

}  // namespace
