// The check-in calendar: drawing each kind of day, the detail popup of a chest day, the
// sign-in over the local game server, chest openings and replies the list cannot place.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "RewardsFixture.h"
#include "UI/CheckIn/DailyAttendance.h"
#include "GameCore/FlyEffectManager.h"
#include "engine/core/IntObject.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/WallClock.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "support/HoldingTransport.h"
#include "support/NotificationRecorder.h"

namespace {

using testsupport::NotificationRecorder;
using uitest::award;
using uitest::checkInDay;

class CheckInTest : public uitest::RewardsFixture {
protected:
    // The calendar as the configuration reply opens it.
    DailyAttendance* openCalendar(std::vector<CheckInValue> days, int signedDays, bool showSign) {
        // The player data is filled before the screen is made, because the calendar draws from it.
        // The numbers handed to the factory are the month (12), the days already signed and the
        // remaining count (4); a later test reads the 12 and the 4 back from the labels.
        user()->checkInList = std::move(days);
        user()->showSign = showSign;
        eng::Node* made = ScreenFactory::instance().create(RequestData::kCheckInScreen, {{12, signedDays, 4}, {}});
        auto* calendar = dynamic_cast<DailyAttendance*>(made);
        EXPECT_NE(calendar, nullptr);
        if (calendar) scene()->addChild(calendar, 10, RequestData::kCheckInTag);
        return calendar;
    }
    // The calendar the local game server's configuration opens, its opening scale over.
    DailyAttendance* calendarFromServer() {
        // May return null when the reply opened no calendar, so callers assert on it. The half
        // second lets the opening animation finish before a test taps anything.
        startServer();
        call([] { requests()->send_getCheckInConfig(); });
        auto* calendar = dynamic_cast<DailyAttendance*>(scene()->getChildByTag(RequestData::kCheckInTag));
        if (calendar) stepSeconds(0.5);
        return calendar;
    }
    // Cells count from 0, so day 1 is cell 0. The panel sits inside the layout that is the cell's
    // first child; a cell that is missing or has no content gives null instead of a crash.
    static eng::Node* cellPanel(DailyAttendance* calendar, int i) {
        eng::Node* cell = calendar->dayCells[static_cast<size_t>(i)];
        if (!cell || cell->getChildren().empty()) return nullptr;
        return cell->getChildren().front()->getChildByName("Panel_1");
    }
    // Taps the middle of the button in world coordinates instead of clicking the widget directly.
    // The touch can thus be taken by whatever is open above the cell, which the popup tests depend
    // on.
    void tapDay(DailyAttendance* calendar, int i) {
        auto* button = widget<eng::ui::Button>(cellPanel(calendar, i), "btn_1");
        ASSERT_NE(button, nullptr);
        const eng::Size size = button->getContentSize();
        tap(button->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2)));
    }
    // What the sign-in reply's parser leaves for the calendar, without granting.
    static void signInAccepted(std::vector<ItemDetail> granted) {
        // The awards have to be in place before the post, since the calendar reads them while it
        // handles the notification. The player's gold and items stay untouched, so a change in
        // them would come from the calendar itself.
        user()->checkInAwardList = std::move(granted);
        eng::NotificationCenter::instance().post(Notify::CMD_CheckInInfomation, eng::IntObject::create(1));
    }
    // Follows the popup down to the panel of its reward content and returns null wherever a link
    // is missing. A null with an open popup therefore means a popup without content, a state the
    // last list test expects.
    static eng::Node* rewardPanel(DailyAttendance* calendar) {
        if (!calendar->popupNode) return nullptr;
        eng::Node* holder = calendar->popupNode->getChildByTag(DailyAttendance::kRewardContentHolderTag);
        eng::Node* content = holder ? holder->getChildByTag(DailyAttendance::kRewardContentTag) : nullptr;
        return content ? content->getChildByName("Panel_1") : nullptr;
    }
};

// ---- drawing ----

struct DayKind {
    // One row per kind of day; the test draws it three times, as signed, as today and as later.
    const char* name;
    std::vector<ItemDetail> awards;
    // The look of a chest: 0 silver, 1 gold, 2 black. Days without a chest use -1, and a chest
    // given -1 is drawn as the silver one.
    int pictureType;
    std::string signedIcon;    // "" hidden
    std::string unsignedIcon;
    float iconScale;           // the file's 0.4 times the day's factor
    std::string idle;          // the unsigned day's looping effect; "" none
    float idleScale;
    std::string amount;        // "" hidden
    // Whether the cell's button takes touches. A day with one reward shows its amount on the cell
    // and does not; chests do, and so does a day without rewards.
    bool tappable;
};

TEST_F(CheckInTest, EachKindOfDayIsDrawnSignedTodayAndLater) {
    // More than one reward is what makes a day a chest; the three kinds with a single reward show
    // that reward's own picture.
    const std::vector<ItemDetail> chest{award("gold", 500), award("diamond", 5), award("item_8", 1)};
    // Worked scales: the currencies are drawn at 0.4 x 2.5 = 1.0, chests at 0.4 x 1.5 = 0.6, and a
    // single item keeps 0.4. Chests change to a picture ending in _1 once signed; the other icons
    // stay the same.
    const std::vector<DayKind> kinds{
        {"no reward", {}, -1, "", "", 0.4f, "", 0, "", true},
        {"one gold", {award("gold", 110)}, -1, "icon_jinbi1.png", "icon_jinbi1.png", 1.0f, "jinbichangtai", 0.55f,
         "110", false},
        {"one diamond", {award("diamond", 6)}, -1, "icon_zuanshi1.png", "icon_zuanshi1.png", 1.0f, "zuanshichangtai",
         0.55f, "6", false},
        {"one item", {award("item_5", 2)}, -1, "item_5.png", "item_5.png", 0.4f, "", 0, "2", false},
        {"silver chest", chest, 0, "icon_baoxiang_1.png", "icon_baoxiang.png", 0.6f, "yinbaoxiang_add", 0.45f, "",
         true},
        {"gold chest", chest, 1, "icon_baoxiang01_1.png", "icon_baoxiang01.png", 0.6f, "jinbaoxiang_add", 0.45f, "",
         true},
        {"black chest", chest, 2, "icon_baoxiang02_1.png", "icon_baoxiang02.png", 0.6f, "heiyaoshibaoxiang_add", 0.45f,
         "", true},
        {"chest of no look", chest, -1, "icon_baoxiang_1.png", "icon_baoxiang.png", 0.6f, "yinbaoxiang_add", 0.45f, "",
         true},
    };
    // Day 1 signed, day 2 today (its sign-in open), day 3 later.
    const char* backgrounds[] = {"pic_qiandaogezi01.png", "pic_qiandaogezi03.png", "pic_qiandaogezi02.png"};
    for (const DayKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        // One signed day with the sign-in still open makes cell 0 signed, cell 1 today and cell 2
        // later, which is the order of the backgrounds above.
        DailyAttendance* calendar = openCalendar({checkInDay(1, kind.awards, kind.pictureType),
                                                  checkInDay(2, kind.awards, kind.pictureType),
                                                  checkInDay(3, kind.awards, kind.pictureType)},
                                                 1, true);
        ASSERT_NE(calendar, nullptr);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const bool isSigned = i == 0;
            eng::Node* panel = cellPanel(calendar, i);
            ASSERT_NE(panel, nullptr);
            EXPECT_EQ(widget<eng::ui::ImageView>(panel, "Image_BG")->getPicture(), backgrounds[i]);
            EXPECT_EQ(widget(panel, "Image_G")->isVisible(), isSigned);
            auto* icon = widget<eng::ui::ImageView>(panel, "Image_DJ");
            const std::string picture = isSigned ? kind.signedIcon : kind.unsignedIcon;
            EXPECT_EQ(icon->isVisible(), !picture.empty());
            if (!picture.empty()) {
                EXPECT_EQ(icon->getPicture(), picture);
            }
            EXPECT_FLOAT_EQ(icon->getScale(), kind.iconScale);
            const auto idle = kind.idle.empty() ? std::vector<eng::SkeletonAnimation*>{} : effectsUnder(icon, kind.idle);
            // The looping effect belongs to days not yet signed: a signed day must have none, even
            // for a kind that has one otherwise.
            EXPECT_EQ(idle.size(), !isSigned && !kind.idle.empty() ? 1u : 0u);
            for (eng::SkeletonAnimation* effect : idle) {
                EXPECT_FLOAT_EQ(effect->getScale(), kind.idleScale);
                ASSERT_NE(effect->getCurrent(0), nullptr);
                EXPECT_TRUE(effect->getCurrent(0)->getLoop());
            }
            auto* amount = widget<eng::ui::Text>(panel, "Text_DJS");
            EXPECT_EQ(amount->isVisible(), !kind.amount.empty());
            if (!kind.amount.empty()) {
                EXPECT_EQ(amount->getString(), kind.amount);
            }
            EXPECT_EQ(widget<eng::ui::Button>(panel, "btn_1")->isTouchEnabled(), kind.tappable);
        }
        // The calendar is taken off before the next kind opens its own under the same tag.
        calendar->removeFromParent(true);
    }
    EXPECT_TRUE(logged("chest look -1 is not 0-2"));
}

TEST_F(CheckInTest, OpenedAfterTodaysSignInTheButtonIsOffAndTheMenuIsTold) {
    // The recorder starts before the calendar opens, because the post it waits for is made during
    // the opening.
    NotificationRecorder posts({Notify::QianDaoAndBaoXiang});
    // Out of order and with a day twice, as a server might send them.
    DailyAttendance* calendar = openCalendar({checkInDay(3, {award("gold", 3)}), checkInDay(1, {award("gold", 1)}),
                                              checkInDay(2, {award("gold", 2)}), checkInDay(1, {award("gold", 9)})},
                                             1, false);
    ASSERT_NE(calendar, nullptr);
    std::vector<int> days;
    for (const CheckInValue& day : user()->checkInList) days.push_back(day.day);
    // Opening the calendar puts the player's list itself in order and drops the second day 1. Only
    // the day numbers are compared, not which of the two entries was kept.
    EXPECT_EQ(days, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(logged("day 1 is listed twice"));

    // With showSign false the button takes no touches and a picture saying so stands in its place.
    EXPECT_FALSE(calendar->signButton->isTouchEnabled());
    auto* done = widget<eng::ui::ImageView>(calendar->rootPanel, "Image_SXT");
    EXPECT_EQ(done->getPicture(), "btn_unpressed_jinriyiqiandao.png");
    EXPECT_FLOAT_EQ(done->getScale(), 3.0f);
    ASSERT_EQ(posts.posts().size(), 1u);
    // The text tells the receiver which of its two offers is over; this one is for the check-in.
    EXPECT_EQ(posts.posts()[0].text, "qiandao");
    EXPECT_EQ(calendar->monthLabel->getString(), "12");
    EXPECT_EQ(calendar->remainLabel->getString(), "4");
    // Today's cell is not lit once today is signed.
    EXPECT_EQ(widget<eng::ui::ImageView>(cellPanel(calendar, 1), "Image_BG")->getPicture(), "pic_qiandaogezi02.png");
}

TEST_F(CheckInTest, AChestDayListsItsFirstFourRewardsUntilATouchOutside) {
    // Five rewards against a popup of four places, so the last one, item_8, is left out and the
    // log says so.
    DailyAttendance* calendar = openCalendar(
        {checkInDay(1, {award("gold", 500), award("diamond", 5), award("item_3", 1), award("item_5", 2),
                        award("item_8", 1)},
                    1)},
        0, true);
    ASSERT_NE(calendar, nullptr);
    stepSeconds(0.5);  // the opening scale is over
    tapDay(calendar, 0);
    EXPECT_EQ(playedEffects(), std::vector<std::string>{"Button01.MP3"});
    ASSERT_TRUE(calendar->popupNode);
    // The reference keeps the popup alive after the calendar lets go of it, so its parent can
    // still be asked for at the end.
    const eng::RefPtr<eng::Node> popup = calendar->popupNode;
    EXPECT_EQ(popup->getParent(), calendar);
    EXPECT_EQ(popup->getPosition(), eng::Vec2(375, 677));
    const std::vector<std::pair<std::string, std::string>> expected{
        {"icon_jinbi1.png", "500"}, {"icon_zuanshi1.png", "5"}, {"item_3.png", "1"}, {"item_5.png", "2"}};
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        // Place i of the list is named FileNode_ followed by i + 1. One child in it means the tip
        // was put in once.
        eng::Node* place = popup->findDescendant("FileNode_" + std::to_string(i + 1));
        ASSERT_EQ(place->getChildrenCount(), 1u);
        eng::Node* panel = place->getChildren().front()->getChildByName("Panel_1");
        auto* icon = widget<eng::ui::ImageView>(panel, "Image_DJ");
        EXPECT_EQ(icon->getPicture(), expected[i].first);
        EXPECT_EQ(widget<eng::ui::Text>(panel, "Text_Num")->getString(), expected[i].second);
        // Currencies: scaled and moved from the tip file's own (50, 80) at scale 1.
        const bool currency = i < 2;
        EXPECT_FLOAT_EQ(icon->getScale(), currency ? 2.2f : 1.0f);
        EXPECT_EQ(icon->getPosition(), currency ? eng::Vec2(19, 47) : eng::Vec2(50, 80));
    }
    EXPECT_TRUE(logged("day 1 has 5 rewards; the detail shows the first 4"));

    ASSERT_TRUE(calendar->selectionEffect);
    EXPECT_EQ(calendar->selectionEffect->getParent(), calendar);
    // The marker is a child of the calendar and not of the cell, so its place is the cell's
    // position plus a fixed offset.
    EXPECT_EQ(calendar->selectionEffect->getPosition(), calendar->dayCells[0]->getPosition() + eng::Vec2(44, 47.5f));
    EXPECT_TRUE(calendar->selectionEffect->getCurrent(0)->getLoop());

    tap(eng::Vec2(375, 677));  // inside the popup's panel
    EXPECT_TRUE(calendar->popupNode);
    tap(eng::Vec2(40, 40));
    EXPECT_FALSE(calendar->popupNode);
    // Closing has to take the looping marker along; otherwise it would go on playing around a day
    // that is no longer selected.
    EXPECT_FALSE(calendar->selectionEffect);
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_TRUE(effectsUnder(calendar, "qiandaoxuanzhong_add").empty());
}

// ---- signing in ----

TEST_F(CheckInTest, SignInOverTheServerShowsTheDayGrantsItOnceAndFollowsTheServersDay) {
    startServer();
    // The sign-in offer is already open after the server start, before the calendar was asked for.
    ASSERT_TRUE(user()->showSign);
    call([] { requests()->send_getCheckInConfig(); });
    auto* calendar = dynamic_cast<DailyAttendance*>(scene()->getChildByTag(RequestData::kCheckInTag));
    ASSERT_NE(calendar, nullptr);
    ASSERT_EQ(user()->checkInList.size(), 31u);
    EXPECT_EQ(calendar->signedDays, 0);
    EXPECT_EQ(widget<eng::ui::ImageView>(cellPanel(calendar, 0), "Image_BG")->getPicture(), "pic_qiandaogezi03.png");

    stepSeconds(0.5);
    // Started after the opening, so the one post counted below comes from the sign-in.
    NotificationRecorder posts({Notify::QianDaoAndBaoXiang});
    clickWidget("btn_SX");
    ASSERT_TRUE(waitFor([&] { return calendar->signedDays == 1; }));
    // Taken right after the reply was seen, because the flight is timed from it and the next
    // checks may not depend on how many frames the wait used.
    const int64_t replyFrame = frame();
    EXPECT_EQ(user()->goldNum, 110);  // day 1: 110 gold, granted by the reply
    EXPECT_FALSE(user()->showSign);
    EXPECT_FALSE(calendar->signButton->isTouchEnabled());
    EXPECT_EQ(posts.count(Notify::QianDaoAndBaoXiang), 1u);
    EXPECT_EQ(widget<eng::ui::ImageView>(cellPanel(calendar, 0), "Image_BG")->getPicture(), "pic_qiandaogezi01.png");

    // The popup of entry 0, the day just signed.
    eng::Node* panel = rewardPanel(calendar);
    ASSERT_NE(panel, nullptr);
    auto* picture = widget<eng::ui::ImageView>(panel, "Image_1");
    EXPECT_EQ(picture->getPicture(), "icon_jinbi.png");
    auto* amount = widget<eng::ui::TextBMFont>(panel, "fnt_DJ1");
    EXPECT_EQ(amount->getString(), "110");
    // The amount stands to the right of the picture by 0.8 times half its width: for a picture 100
    // wide that is 40.
    EXPECT_FLOAT_EQ(amount->getPositionX(), picture->getPositionX() + 0.8f * picture->getContentSize().width / 2);
    // The lower left corner of the area that counts as inside the popup: its centre (375, 677)
    // less 260 and 210, so (115, 467).
    EXPECT_EQ(calendar->popupArea.origin, eng::Vec2(375 - 260, 677 - 210));

    // The icons fly 2.5 s (150 frames) after the reply, and the popup goes.
    FlyEffectManager* fly = FlyEffectManager::getInstance();
    // Goes to frame 149 after the reply however many have passed already: nothing may fly yet. The
    // single step after it reaches frame 150, where the icon flies and the popup closes.
    step(replyFrame + 149 - frame());
    EXPECT_TRUE(fly->getFlyingSprites().empty());
    EXPECT_TRUE(calendar->popupNode);
    step();
    ASSERT_EQ(fly->getFlyingSprites().size(), 1u);
    EXPECT_EQ(fly->getFlyingSprites()[0]->getParent(), calendar);
    EXPECT_FALSE(calendar->popupNode);
    EXPECT_EQ(calendar->getChildByTag(DailyAttendance::kTopLightTag), nullptr);
    EXPECT_EQ(effectsUnder(calendar, "yanhua_add").size(), 2u);  // left behind, as they are
    EXPECT_EQ(user()->goldNum, 110);  // the calendar grants nothing

    // The device clock says tomorrow; the server does not: refused, nothing granted.
    eng::WallClock::instance().advance(uitest::kOneDay);
    // Called directly because the button takes no touches after the sign-in. The request still
    // goes out, so the refusal shown is the server's and not a decision of the calendar.
    call([&] { calendar->CheckInOneDay(nullptr); });
    EXPECT_EQ(takeTips(), std::vector<std::string>{"今天已经签到过了"});
    EXPECT_EQ(user()->goldNum, 110);
    EXPECT_EQ(calendar->signedDays, 1);

    // The server's next day: the second sign-in takes entry 1, day 2's "item_3".
    serverClock += uitest::kOneDay;
    call([&] { calendar->CheckInOneDay(nullptr); });
    EXPECT_EQ(calendar->signedDays, 2);
    // The grant follows the count of signed days, not the date: the second sign-in gives entry 1
    // of the list.
    EXPECT_EQ(itemCount("item_3"), 1);
    ASSERT_NE(rewardPanel(calendar), nullptr);
    EXPECT_EQ(widget<eng::ui::ImageView>(rewardPanel(calendar), "Image_1")->getPicture(), "item_3.png");

    // Checks the saved state as well: after a restart the gold and the item are there once,
    // neither lost nor granted a second time.
    restart();
    EXPECT_EQ(user()->goldNum, 110);
    EXPECT_EQ(itemCount("item_3"), 1);
}

TEST_F(CheckInTest, ALostSignInReplyShowsTheDayTheServerSigned) {
    startServer();
    const struct {
        const char* name;
        // Both faults strike after the server has carried out the request, so server and client
        // disagree until the calendar is read again.
        Fault fault;
    } faults[] = {{"reply dropped", Fault::DropReply}, {"reply garbled", Fault::Garble}};
    // Carried across both passes because they share a server: the first goes from 0 signed days to
    // 1, the second from 1 to 2.
    int signedDays = 0;
    for (const auto& f : faults) {
        SCOPED_TRACE(f.name);
        call([] { requests()->send_getCheckInConfig(); });
        auto* calendar = dynamic_cast<DailyAttendance*>(scene()->getChildByTag(RequestData::kCheckInTag));
        ASSERT_NE(calendar, nullptr);
        ASSERT_EQ(calendar->signedDays, signedDays);
        ASSERT_TRUE(calendar->signButton->isTouchEnabled());
        stepSeconds(0.5);
        // Set after the calendar's own request is answered and for one request, so it hits the
        // sign-in and lets the reading that follows through.
        servers.back()->setFault(f.fault, 1);
        clickWidget("btn_SX");
        // The server signed today in; the calendar asked for again says so.
        ASSERT_TRUE(waitFor([&] { return calendar->signedDays == signedDays + 1; }));
        ++signedDays;
        EXPECT_FALSE(user()->showSign);
        EXPECT_FALSE(calendar->signButton->isTouchEnabled());
        EXPECT_EQ(widget<eng::ui::ImageView>(cellPanel(calendar, signedDays - 1), "Image_BG")->getPicture(),
                  "pic_qiandaogezi01.png");
        // The day's award is lost with the reply, and no popup claims it.
        EXPECT_EQ(user()->goldNum, 0);
        EXPECT_EQ(itemCount("item_3"), 0);
        EXPECT_FALSE(calendar->popupNode);
        takeTips();
        calendar->removeFromParent(true);
        // The second pass needs a new day on the server; without it the sign-in would not be
        // offered again.
        serverClock += uitest::kOneDay;
    }
}

TEST_F(CheckInTest, ADoubleTapSignsInOnceAndTheButtonComesBackAfterAFailure) {
    DailyAttendance* calendar = calendarFromServer();
    ASSERT_NE(calendar, nullptr);

    // Not carried out: the button is held until the failure, then offered again.
    servers.back()->setFault(Fault::Fail, 1);
    clickWidget("btn_SX");
    // The button is held as soon as the request leaves, before any reply. This is what turns the
    // second tap of a double tap away.
    EXPECT_FALSE(calendar->signButton->isTouchEnabled());
    awaitReply();
    EXPECT_EQ(takeTips(), std::vector<std::string>{NetworkManager::kDisconnected});
    EXPECT_EQ(calendar->signedDays, 0);
    EXPECT_TRUE(calendar->signButton->isTouchEnabled());

    // The second tap of a double tap finds the button held: one sign-in, no refusal.
    clickWidget("btn_SX");
    // One frame between the two taps, far less than it takes to release the button, which stays
    // held until the reply.
    step();
    clickWidget("btn_SX");
    awaitReply();
    EXPECT_EQ(calendar->signedDays, 1);
    EXPECT_EQ(user()->goldNum, 110);
    // No message means the second tap sent nothing: a second request on the same day would have
    // brought the server's refusal.
    EXPECT_TRUE(takeTips().empty());
    EXPECT_FALSE(calendar->signButton->isTouchEnabled());
}

TEST_F(CheckInTest, ARereadAnsweredAfterANewerSignInLeavesTheDaySigned) {
    DailyAttendance* calendar = calendarFromServer();
    ASSERT_NE(calendar, nullptr);

    // A failed sign-in asks for the calendar again; the server answers before the next sign-in
    // and the answer is slow on its way back.
    testsupport::HoldingTransport* way = testsupport::HoldingTransport::install();
    // Replies of this address are kept back while others pass, so the later sign-in can overtake
    // the earlier reading.
    way->hold("api/sign/info");
    servers.back()->setFault(Fault::Fail, 1);
    clickWidget("btn_SX");
    ASSERT_TRUE(waitFor([&] { return way->heldBodies().size() == 1; }));
    // The held answer was written before the successful sign-in and still offers today. Applied
    // late, it would switch the button on again for a day already signed.
    EXPECT_NE(way->heldBodies()[0].find(R"("show_sign":true)"), std::string::npos);
    takeTips();
    // The fault was set for one request and is used up, so this sign-in goes through.
    clickWidget("btn_SX");
    ASSERT_TRUE(waitFor([&] { return calendar->signedDays == 1; }));

    way->release();
    // Gives the released answer time to arrive. The log line then shows that it was recognised as
    // older and dropped, and the checks below that nothing on the screen moved.
    step(2);
    EXPECT_TRUE(logged("dropped: the newer calendar request"));
    EXPECT_EQ(calendar->signedDays, 1);
    EXPECT_FALSE(user()->showSign);
    EXPECT_FALSE(calendar->signButton->isTouchEnabled());
    EXPECT_EQ(widget<eng::ui::ImageView>(cellPanel(calendar, 0), "Image_BG")->getPicture(), "pic_qiandaogezi01.png");
    EXPECT_EQ(widget<eng::ui::ImageView>(cellPanel(calendar, 1), "Image_BG")->getPicture(), "pic_qiandaogezi02.png");
    EXPECT_EQ(user()->goldNum, 110);
}

TEST_F(CheckInTest, TheSignInPopupShowsWhatTheReplyGranted) {
    // The award text goes into the reply as it stands; shown is what the popup must list, and the
    // two numbers are the changes in the player's gold and item_3.
    struct Case {
        const char* name;
        const char* award;
        ShownRewards shown;
        int gold, item3;  // what was granted
    };
    // In the first case the two item_3 entries are added up, 1 + 2 = 3, and shown as one. In the
    // second the negative gold, the zero diamonds and item_0 are neither granted nor shown, which
    // leaves one item_3.
    const std::vector<Case> cases{
        {"an id twice", R"({"gold":5,"item":[["item_3",1],["item_3",2]]})",
         {{"icon_jinbi.png", "5"}, {"item_3.png", "3"}}, 5, 3},
        {"refused entries", R"({"gold":-500,"diamond":0,"item":[["item_3",1],["item_0",1]]})", {{"item_3.png", "1"}},
         0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DailyAttendance* calendar = openCalendar({checkInDay(1, {award("gold", 5)})}, 0, true);
        ASSERT_NE(calendar, nullptr);
        // Amounts add up over the cases, so each case compares with what was there before its own
        // reply.
        const int gold = user()->goldNum;
        const int item3 = itemCount("item_3");
        // Runs the reply through the real parser, so unlike signInAccepted() this does grant. The
        // day listed in the calendar has 5 gold; the popup must follow the reply even where the
        // two differ.
        requests()->PareJson(std::string(R"({"error_code":0,"data":{"award":)") + c.award + "}}", IF_getCheckInInfo);
        eng::Node* panel = rewardPanel(calendar);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(shownRewards(panel), c.shown);
        EXPECT_EQ(user()->goldNum - gold, c.gold);
        EXPECT_EQ(itemCount("item_3") - item3, c.item3);
        calendar->removeFromParent(true);
        step();
    }
}

TEST_F(CheckInTest, ASignInAnsweredAfterTheCalendarClosedEndsTodaysOffer) {
    startServer();
    call([] { requests()->send_getCheckInConfig(); });
    ASSERT_NE(scene()->getChildByTag(RequestData::kCheckInTag), nullptr);
    stepSeconds(0.5);
    // The delay leaves the calendar time to close: its fade is over after a quarter of a second,
    // and the reply arrives with nobody there to show it.
    servers.back()->setDelay(std::chrono::milliseconds(300), 1);
    clickWidget("btn_SX");
    clickWidget("btn_FH");
    stepSeconds(0.25);
    ASSERT_EQ(scene()->getChildByTag(RequestData::kCheckInTag), nullptr);
    awaitReply();
    // The gold comes with the reply itself, so it is granted without an open calendar.
    EXPECT_EQ(user()->goldNum, 110);
    // The main menu opens the calendar by itself only while today is offered.
    EXPECT_FALSE(user()->showSign);
}

TEST_F(CheckInTest, ASignInAcrossMidnightShowsWhatTheReplyGranted) {
    // Signed in on the 30th; the calendar opened at 23:59 on the 31st shows day 2 as today.
    serverClock = uitest::kDay27 + 3 * uitest::kOneDay;
    startServer();
    // The first sign-in, on the 30th, brings the first 110 gold of the total checked below.
    call([] { requests()->send_getCheckInInfo(); });
    // Four days after the 27th is the 31st. The reference time is noon, so 11 hours and 59 minutes
    // more make 23:59.
    serverClock = uitest::kDay27 + 4 * uitest::kOneDay + 11 * 3600 + 59 * 60;
    call([] { requests()->send_getCheckInConfig(); });
    auto* calendar = dynamic_cast<DailyAttendance*>(scene()->getChildByTag(RequestData::kCheckInTag));
    ASSERT_NE(calendar, nullptr);
    ASSERT_EQ(calendar->signedDays, 1);
    // Entry 1 is what the open calendar believes it will grant. It must differ from the server's
    // answer, or the test could not tell the two apart.
    ASSERT_EQ(user()->checkInList[1].awards[0].itemId, "item_3");
    stepSeconds(0.5);

    // Accepted after midnight: January's first sign-in, day 1's 110 gold.
    serverClock += 120;
    NotificationRecorder posts({Notify::CMD_CheckInInfomation});
    clickWidget("btn_SX");
    // Waits for the notification and not for a count of signed days, since the server has begun a
    // new month in the meantime.
    ASSERT_TRUE(waitFor([&] { return posts.count(Notify::CMD_CheckInInfomation) == 1; }));
    const int64_t replyFrame = frame();
    // 110 from the 30th and 110 from January's day 1. No item_3 was added, although the calendar
    // on the screen had it listed for today.
    EXPECT_EQ(user()->goldNum, 220);
    EXPECT_EQ(itemCount("item_3"), 0);
    eng::Node* panel = rewardPanel(calendar);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(widget<eng::ui::ImageView>(panel, "Image_1")->getPicture(), "icon_jinbi.png");
    EXPECT_EQ(widget<eng::ui::TextBMFont>(panel, "fnt_DJ1")->getString(), "110");
    step(replyFrame + 150 - frame());
    // The flight must take its picture from the reply too, not from the entry the calendar had
    // marked as today.
    const std::vector<eng::Sprite*> flying = FlyEffectManager::getInstance()->getFlyingSprites();
    ASSERT_EQ(flying.size(), 1u);
    EXPECT_NE(flying[0]->getPicture(), "item_3.png");
}

TEST_F(CheckInTest, TheServersNextDayOffersTheSignInAgain) {
    startServer();
    call([] { requests()->send_getCheckInConfig(); });
    auto* calendar = dynamic_cast<DailyAttendance*>(scene()->getChildByTag(RequestData::kCheckInTag));
    ASSERT_NE(calendar, nullptr);
    // Signs in without the button or the wait for the opening animation, as only the server's
    // state matters here.
    call([&] { calendar->CheckInOneDay(nullptr); });
    ASSERT_FALSE(user()->showSign);
    // The old calendar is removed so that the search by tag below finds the one the new reply
    // opens.
    calendar->removeFromParent(true);
    // Past the server's midnight, with the game still running: the calendar asks and is told.
    serverClock += uitest::kOneDay;
    call([] { requests()->send_getCheckInConfig(); });
    EXPECT_TRUE(user()->showSign);
    calendar = dynamic_cast<DailyAttendance*>(scene()->getChildByTag(RequestData::kCheckInTag));
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->signedDays, 1);
    EXPECT_TRUE(calendar->signButton->isTouchEnabled());
    EXPECT_EQ(widget<eng::ui::ImageView>(cellPanel(calendar, 1), "Image_BG")->getPicture(), "pic_qiandaogezi03.png");
}

TEST_F(CheckInTest, AChestOpensOnItsCellAndALaterOpeningKeepsItsOwnEffect) {
    const std::vector<ItemDetail> chest{award("gold", 500), award("item_8", 1)};
    // Cells 0 and 1 get different looks, gold and black, so the file name of an opening tells
    // which cell it belongs to.
    DailyAttendance* calendar =
        openCalendar({checkInDay(1, chest, 1), checkInDay(2, chest, 2), checkInDay(3, {award("gold", 5)})}, 0, true);
    ASSERT_NE(calendar, nullptr);
    signInAccepted(chest);
    ASSERT_TRUE(calendar->chestOpenEffect);
    // Held so that the first effect can still be asked for its parent after the calendar has
    // removed it.
    const eng::RefPtr<eng::SkeletonAnimation> first = calendar->chestOpenEffect;
    EXPECT_EQ(first->getSkeletonFile(), "jinbaoxiangdakai.json");
    EXPECT_EQ(first->getPosition(), calendar->dayCells[0]->getPosition() + eng::Vec2(67, 70));
    EXPECT_FLOAT_EQ(first->getScale(), 0.5f);
    EXPECT_EQ(first->getBlendFunc(), eng::BlendFunc::additive());
    ASSERT_NE(rewardPanel(calendar), nullptr);
    // The popup lists the rewards in their order: the gold is in Image_1 and item_8, the second,
    // in Image_2.
    EXPECT_EQ(widget<eng::ui::ImageView>(rewardPanel(calendar), "Image_2")->getPicture(), "item_8.png");

    // While the chest opens, a day tap closes the popup and opens nothing.
    tapDay(calendar, 1);
    EXPECT_FALSE(calendar->popupNode);
    EXPECT_FALSE(calendar->selectionEffect);

    // A second accepted sign-in half-way: its opening replaces the first in the field.
    stepSeconds(0.5);
    signInAccepted(chest);
    ASSERT_TRUE(calendar->chestOpenEffect);
    // The second sign-in counts as day 2, so its chest opens in look 2.
    const eng::RefPtr<eng::SkeletonAnimation> second = calendar->chestOpenEffect;
    EXPECT_NE(second, first);
    EXPECT_EQ(second->getSkeletonFile(), "heiyaoshidakai.json");
    stepSeconds(0.6);  // the first has ended and gone; the second plays on
    EXPECT_EQ(first->getParent(), nullptr);
    // The end of the first effect may clear only its own entry. If it emptied the field without
    // looking, the second effect would be forgotten while it still plays.
    EXPECT_EQ(calendar->chestOpenEffect, second);
    EXPECT_EQ(second->getParent(), calendar);
    stepSeconds(0.5);
    EXPECT_FALSE(calendar->chestOpenEffect);
    EXPECT_TRUE(effectsUnder(calendar, "heiyaoshidakai").empty());
    // With no chest opening any more, the tap that was turned away before opens the detail again.
    tapDay(calendar, 0);
    EXPECT_TRUE(calendar->popupNode);
}

TEST_F(CheckInTest, RepliesAndListsTheCalendarCannotPlaceAreCountedAndSkipped) {
    // 32 days, an unknown id, a chest of seven rewards (no content file has seven places).
    std::vector<CheckInValue> days;
    days.push_back(checkInDay(1, {award("item_99", 1)}));
    std::vector<ItemDetail> seven;
    for (int k = 1; k <= 7; ++k) seven.push_back(award("item_" + std::to_string(k), 1));
    days.push_back(checkInDay(2, seven, 7));
    // Together with the two days above this makes 32 entries, one more than the calendar has
    // cells.
    for (int d = 3; d <= 32; ++d) days.push_back(checkInDay(d, {award("gold", d)}));
    DailyAttendance* calendar = openCalendar(days, 1, true);
    ASSERT_NE(calendar, nullptr);
    EXPECT_TRUE(logged("32 days listed; only the first 31 are shown"));
    // An id without a catalogue row hides the icon; the cell itself is still drawn.
    EXPECT_FALSE(widget(cellPanel(calendar, 0), "Image_DJ")->isVisible());
    EXPECT_TRUE(logged("no catalogue row for \"item_99\""));
    EXPECT_TRUE(logged("chest look 7 is not 0-2"));

    // Day 2: a popup without content; it still goes at the fly step.
    signInAccepted(seven);
    // The popup opens although its content cannot be loaded, and it has to close at the usual
    // time; otherwise it would stay on the screen with nothing in it.
    EXPECT_TRUE(calendar->popupNode);
    EXPECT_EQ(rewardPanel(calendar), nullptr);
    stepSeconds(2.5);
    EXPECT_FALSE(calendar->popupNode);
    EXPECT_TRUE(FlyEffectManager::getInstance()->getFlyingSprites().empty());
    assetsMayBeMissing = true;  // "Tips_JLDJ7.csb" is missing on purpose

    // A sign-in past the end of the list (a second accepted tap): what it granted still
    // shows and flies, its chest in look 0; the list is redrawn as signed.
    calendar->removeFromParent(true);
    // One listed day and two accepted sign-ins: the first takes entry 0, the second looks for
    // entry 1, which does not exist.
    calendar = openCalendar({checkInDay(1, {award("gold", 110)})}, 0, true);
    ASSERT_NE(calendar, nullptr);
    signInAccepted({award("gold", 110)});
    signInAccepted({award("gold", 150), award("item_8", 1)});
    // The count follows the accepted sign-ins and may run past the end of the list, so whoever
    // uses it as an index has to check the range first.
    EXPECT_EQ(calendar->signedDays, 2);
    ASSERT_NE(rewardPanel(calendar), nullptr);
    EXPECT_EQ(widget<eng::ui::TextBMFont>(rewardPanel(calendar), "fnt_DJ1")->getString(), "150");
    EXPECT_TRUE(logged("no day listed at 1; its chest opens in look 0"));
    // Two rewards make the second grant a chest. Without a listed day there is no look to read, so
    // look 0 and its silver opening are used.
    ASSERT_TRUE(calendar->chestOpenEffect);
    EXPECT_EQ(calendar->chestOpenEffect->getSkeletonFile(), "yinbaoxiangdakai.json");
    EXPECT_FALSE(calendar->signButton->isTouchEnabled());
    EXPECT_EQ(widget<eng::ui::ImageView>(cellPanel(calendar, 0), "Image_BG")->getPicture(), "pic_qiandaogezi01.png");
    stepSeconds(2.5);
    // One icon for each reward of the second grant, the gold and the item.
    EXPECT_EQ(FlyEffectManager::getInstance()->getFlyingSprites().size(), 2u);
    EXPECT_EQ(user()->goldNum, 0);  // the calendar grants nothing
}

TEST_F(CheckInTest, BackClosesAfterTheFadeWithoutASound) {
    DailyAttendance* calendar = openCalendar({checkInDay(1, {award("gold", 1)})}, 0, true);
    ASSERT_NE(calendar, nullptr);
    stepSeconds(0.5);
    clickWidget("btn_FH");
    // The press starts the closing and does not remove the calendar at once; it is gone after the
    // quarter of a second that follows.
    EXPECT_EQ(calendar->getParent(), scene());
    stepSeconds(0.25);
    EXPECT_EQ(scene()->getChildByTag(RequestData::kCheckInTag), nullptr);
    // A tap on a chest day plays a button sound; the back button must not.
    EXPECT_TRUE(playedEffects().empty());
}

}  // namespace
