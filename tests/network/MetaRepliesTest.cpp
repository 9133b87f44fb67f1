// The meta-game and administration replies, parsed in process: the edge cases of each
// parser and replies of the wrong shape.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "Data/NotificationNames.h"
#include "support/NetworkTest.h"
#include "UI/ScreenFactory.h"
#include "support/NotificationRecorder.h"

namespace {

using nettest::NetworkTest;
using testsupport::NotificationRecorder;

// A reply's envelope around `data`.
std::string withData(const std::string& data) { return R"({"error_code":0,"data":)" + data + "}"; }

// Builds one mail as the server writes it, with each plain member as text, "type" included.
// `award` is pasted in as raw JSON, so a caller passes an object; `title` is pasted unescaped and
// must hold no quote or backslash.
std::string mail(const std::string& title, const std::string& award = "{}") {
    return R"({"sender":"s","title":")" + title + R"(","content":"c","create_time":"t","type":"1","award":)" +
           award + "}";
}

// Feeds replies straight to the parser and looks at three things afterwards: the player's data,
// the notifications posted and the screens built. The five screens are replaced by makers that
// note their name and hand back a bare node, so no real layer is needed.
class MetaRepliesTest : public NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        // These are the notifications the tests below count or look up in posts(). A test for a
        // further one has to add its name here.
        recorder = std::make_unique<NotificationRecorder>(std::vector<std::string>{
            Notify::ChestItemList, Notify::OpenchestItem, Notify::QianDaoAndBaoXiang, Notify::CMD_CheckInInfomation,
            Notify::CMD_ReadEmailInfomation, Notify::updateRankList});
        for (const char* name : {RequestData::kChestScreen, RequestData::kCheckInScreen, RequestData::kMailScreen,
                                 RequestData::kFriendsScreen, RequestData::kStoreScreen}) {
            // `name` is captured by value because the loop variable changes with each turn and is
            // gone when a screen is finally made. The recorder is reached through `this` when the
            // maker runs, so it has to exist by then and not when the maker is registered.
            ScreenFactory::instance().registerScreen(name, [this, name](const ScreenArgs&) -> eng::Node* {
                made.push_back(name);
                // Notes how many posts had gone out when the screen was built: 0 means that the
                // screen was there before the first recorded notification.
                madeAfterPosts.push_back(recorder->posts().size());
                return eng::Node::create();
            });
        }
    }
    // Parses at once on the calling thread, with no transport between, so a test can check the
    // results on the next line. Mind the order: the code comes first here and last in PareJson.
    static void reply(enum_Interface code, const std::string& data) { requests()->PareJson(withData(data), code); }
    // Gives 0 both for an item the player has no entry for and for an entry whose number is 0; a
    // test cannot tell the two apart with it.
    static int itemCount(const char* id) {
        const ItemDetail* item = user()->getItemDetailByName(id);
        return item ? item->m_Num : 0;
    }

    // Undoes SetUp in reverse: the recorder goes while the base fixture is still up. The screen
    // makers dereference it, so nothing may open a screen after the reset.
    void TearDown() override {
        recorder.reset();
        NetworkTest::TearDown();
    }

    // Held by pointer so that its life lies inside SetUp and TearDown; a plain member would be
    // built before the base SetUp and outlive the base TearDown.
    std::unique_ptr<NotificationRecorder> recorder;
    // One entry for each screen built, in order and with repeats, so a second opening shows up as
    // a greater size.
    std::vector<std::string> made;
    // Runs parallel to `made`: entry i belongs to the screen made[i].
    std::vector<size_t> madeAfterPosts;
};

TEST_F(MetaRepliesTest, ChestListOpensTheScreenOnceBeforeTellingIt) {
    // Each member of "boxes" is a slot number with its opened flag, so here slot 2 alone is open.
    const std::string nine = R"({"refresh_time_remain":60,"boxes":{"1":0,"2":1,"3":0,"4":0,"5":0,"6":0,"7":0,"8":0,"9":0}})";
    reply(IF_ChestItemList, nine);
    EXPECT_EQ(made, std::vector<std::string>{RequestData::kChestScreen});
    // One element with the value 0, not an empty list: one screen was built, and before any post.
    // In the other order, a screen that fills itself on the notification would miss the first one.
    EXPECT_EQ(madeAfterPosts, std::vector<size_t>{0});
    EXPECT_EQ(recorder->count(Notify::ChestItemList), 1u);
    EXPECT_EQ(user()->chestRefreshTime, 60);
    // A refresh while the screen is open refills the slots only.
    reply(IF_RefreshChestItemList, R"({"boxes":{"1":1,"2":1,"3":1}})");
    EXPECT_EQ(made.size(), 1u);
    // The three slots replace the nine instead of being merged into them. Entry 2 is slot "3",
    // which was closed in the first list and is open now. The refresh carries no
    // "refresh_time_remain", so the 60 seconds of the first reply stay.
    ASSERT_EQ(user()->chestItemList.size(), 3u);
    EXPECT_EQ(user()->chestItemList[2].opened, 1);
    EXPECT_EQ(user()->chestRefreshTime, 60);

    // A "boxes" that is no object or holds no slot: nothing opens, nothing is posted.
    user()->chestItemList.clear();
    // In turn: an array for the object, no slots, a slot whose flag is text, no "boxes" at all,
    // and data that is itself an array.
    for (const char* data : {R"({"boxes":[0,1]})", R"({"boxes":{}})", R"({"boxes":{"1":"open"}})", R"({})", "[]"}) {
        SCOPED_TRACE(data);
        reply(IF_ChestItemList, data);
        EXPECT_EQ(made.size(), 1u);
        // The 2 are the first list and the refresh above; a bad reply that posted would make it 3.
        EXPECT_EQ(recorder->count(Notify::ChestItemList), 2u);
    }
    EXPECT_TRUE(logged("\"boxes\" holds no slot"));
}

TEST_F(MetaRepliesTest, AnOpenedChestIsListedInOrderAndNothingIsGranted) {
    // "gold" stands after "item" in the reply yet is listed first, and the text "bad" between the
    // two pairs is dropped without ending the list.
    reply(IF_openChest, R"({"item":[["item_16",1],"bad",["item_3",2]],"gold":100})");
    std::vector<std::pair<std::string, int>> opened;
    for (const openChestItem& item : user()->openChestItemList) opened.emplace_back(item.itemId, item.count);
    EXPECT_EQ(opened, (std::vector<std::pair<std::string, int>>{{"gold", 100}, {"item_16", 1}, {"item_3", 2}}));
    // The opened list is for showing what was in the chest. The player's gold and items stay as
    // they were, so a grant added to this parser would fail here.
    EXPECT_EQ(user()->goldNum, 0);
    EXPECT_TRUE(user()->itemDetailList.empty());
    EXPECT_EQ(recorder->count(Notify::OpenchestItem), 1u);
}

TEST_F(MetaRepliesTest, ChestPermissionAlwaysTellsTheMenu) {
    const struct {
        const char* data;
        bool before;
        bool after;
    } cases[] = {
        {R"({"can_open_box":true})", false, true},
        {R"({})", true, true},
        {R"({"can_open_box":1})", false, false},  // mistyped: absent
    };
    // `before` is set so that a flag left alone can be told from one written: {} has to keep true,
    // and the number 1 must not turn false into true. The recorder is cleared each turn, so the
    // one post counted belongs to this reply, which is sent whether or not the flag changed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        recorder->clear();
        user()->canOpenBox = c.before;
        reply(IF_openBaoXiang, c.data);
        EXPECT_EQ(user()->canOpenBox, c.after);
        ASSERT_EQ(recorder->posts().size(), 1u);
        EXPECT_EQ(recorder->posts()[0].name, Notify::QianDaoAndBaoXiang);
        EXPECT_EQ(recorder->posts()[0].text, "baoxiang");
    }
}

TEST_F(MetaRepliesTest, TheCalendarFillsItsDaysAndOpensOnlyWithAMonth) {
    // Seven keys, of which three make a day. "1" has gold and one item, hence two awards and
    // picture type 1; "2" and "4" have no "picture_type" and get -1.
    reply(IF_getCheckInConfig,
          R"({"sign_awards":{"2":{"award":{"diamond":5}},"1":{"award":{"gold":10,"item":[["item_1",1]]},"picture_type":1},)"
          R"("0":{"award":{}},"32":{"award":{}},"x":{"award":{}},"3":"bad","4":{}}})");
    std::vector<std::tuple<int, int, size_t>> days;
    for (const CheckInValue& day : user()->checkInList) days.emplace_back(day.day, day.pictureType, day.awards.size());
    // Document order; days outside 1-31 and non-objects skipped; a day without "award" has none.
    EXPECT_EQ(days, (std::vector<std::tuple<int, int, size_t>>{{2, -1, 1}, {1, 1, 2}, {4, -1, 0}}));
    // The days were stored although the reply has no "month"; filling the list and opening the
    // screen are separate steps.
    EXPECT_TRUE(made.empty());
    // The three are "0", "32" and "x". "3" is a proper day with a bad value, so it is skipped
    // without this line.
    EXPECT_EQ(log().count("not a day of the month; skipped"), 3u);

    // An empty "sign_awards" clears the three days from before, while "month" opens the calendar.
    // The next reply has a month too, but the calendar is already showing, so no second one is
    // made.
    reply(IF_getCheckInConfig, R"({"month":12,"signed_days_len":3,"remain_days":4,"sign_awards":{}})");
    EXPECT_EQ(made, std::vector<std::string>{RequestData::kCheckInScreen});
    EXPECT_TRUE(user()->checkInList.empty());
    reply(IF_getCheckInConfig, R"({"month":12})");
    EXPECT_EQ(made.size(), 1u);

    // "show_sign" is read when the server sends it; without it (or mistyped) the flag stays.
    const struct {
        const char* data;
        bool before, after;
    } offers[] = {
        {R"({"show_sign":true})", false, true}, {R"({"show_sign":false})", true, false},
        {R"({})", true, true},                  {R"({})", false, false},
        {R"({"show_sign":1})", false, false},
    };
    // These replies have neither a month nor awards, which shows that the flag is read
    // independently of the calendar. The last case starts from false, so a 1 taken for true would
    // be noticed.
    for (const auto& c : offers) {
        SCOPED_TRACE(c.data);
        user()->showSign = c.before;
        reply(IF_getCheckInConfig, c.data);
        EXPECT_EQ(user()->showSign, c.after);
    }
}

TEST_F(MetaRepliesTest, ASignInGrantsItsAwardAndSavesIt) {
    user()->showSign = true;
    reply(IF_getCheckInInfo, R"({"award":{"diamond":20,"item":[["item_2",3]]}})");
    EXPECT_FALSE(user()->showSign);  // whether or not a calendar is there to show it
    EXPECT_EQ(user()->diamondNum, 20);
    EXPECT_EQ(itemCount("item_2"), 3);
    ASSERT_EQ(recorder->count(Notify::CMD_CheckInInfomation), 1u);
    EXPECT_EQ(recorder->posts()[0].number, 1);
    // Memory is rebuilt from the store here, so the 20 diamonds and 3 items found afterwards show
    // that the parser saved its grant without being asked to.
    restart();
    EXPECT_EQ(user()->diamondNum, 20);
    EXPECT_EQ(itemCount("item_2"), 3);

    // Without an award the calendar is still told; nothing is granted.
    reply(IF_getCheckInInfo, R"({"award":[1]})");
    EXPECT_EQ(user()->diamondNum, 20);
    EXPECT_EQ(recorder->count(Notify::CMD_CheckInInfomation), 2u);
}

TEST_F(MetaRepliesTest, MailsAreIndexedByTheServersPositionsNewFirst) {
    // The old mails go on counting where the new ones stop: with two new mails, the 7 has index 2
    // and "c" index 3. The index is what send_ReadEmail sends back, so closing the gap would make
    // the game ask for the wrong mail.
    reply(IF_getEmailInfo, R"({"new_mails":[)" + mail("a") + "," + mail("b") + R"(],"old_mails":[7,)" + mail("c") + "]}");
    std::vector<std::tuple<bool, int, std::string>> mails;
    for (const EmailValue& m : user()->emailList) mails.emplace_back(m.isNew, m.index, m.title);
    // The old mail that is not an object is skipped but keeps its place.
    EXPECT_EQ(mails, (std::vector<std::tuple<bool, int, std::string>>{{true, 0, "a"}, {true, 1, "b"}, {false, 3, "c"}}));
    EXPECT_EQ(made, std::vector<std::string>{RequestData::kMailScreen});
    // With the mailbox showing, a list refills it.
    reply(IF_getEmailInfo, R"({"new_mails":[],"old_mails":[]})");
    EXPECT_EQ(made.size(), 1u);
    EXPECT_TRUE(user()->emailList.empty());
    // The first list opened the mailbox without this notification; the one post comes from the
    // refill.
    EXPECT_EQ(recorder->count(Notify::CMD_ReadEmailInfomation), 1u);

    // A taken attachment is granted once; a list without "award" only refreshes.
    reply(IF_ReadEmail, R"({"new_mails":[],"old_mails":[)" + mail("a") + R"(],"award":{"gold":50}})");
    reply(IF_ReadEmail, R"({"new_mails":[],"old_mails":[)" + mail("a") + "]}");
    EXPECT_EQ(user()->goldNum, 50);
    EXPECT_EQ(user()->emailList.size(), 1u);
    EXPECT_EQ(recorder->count(Notify::CMD_ReadEmailInfomation), 3u);
    EXPECT_EQ(made.size(), 1u);
}

TEST_F(MetaRepliesTest, RankingRows) {
    // The rank is the position in "tops" plus one, counted before bad rows are dropped: "bad" uses
    // up rank 3 and the row without a "uid" rank 4, so uid 5 keeps rank 5. A row without a name or
    // picture gets the default name and 0.
    reply(IF_rankListInfo,
          R"({"tops":[{"uid":"1","score":90,"userName":"甲","headIndex":2},{"uid":"2","score":80},"bad",)"
          R"({"score":70},{"uid":"5","score":60}]})");
    std::vector<std::tuple<int, std::string, std::string, int, int>> rows;
    for (const auto& row : user()->rankList) rows.emplace_back(row->rank, row->uid, row->userName, row->headIndex, row->score);
    EXPECT_EQ(rows, (std::vector<std::tuple<int, std::string, std::string, int, int>>{
                        {1, "1", "甲", 2, 90}, {2, "2", RequestData::kDefaultRankName, 0, 80}, {5, "5", RequestData::kDefaultRankName, 0, 60}}));
    EXPECT_EQ(recorder->count(Notify::updateRankList), 1u);

    // A "tops" of the wrong type empties the list and still tells the screen, whereas data without
    // "tops" posts nothing, so the count stops at 2.
    reply(IF_rankListInfo, R"({"tops":{"uid":"1"}})");
    EXPECT_TRUE(user()->rankList.empty());
    EXPECT_EQ(recorder->count(Notify::updateRankList), 2u);
    reply(IF_rankListInfo, R"({})");
    EXPECT_EQ(recorder->count(Notify::updateRankList), 2u);

    // A reply without a ranking leaves none of the last level's rows, and tells no screen.
    reply(IF_rankListInfo, R"({"tops":[{"uid":"7","score":5}]})");
    // The member is "top", not "tops". The row of uid 7 has to go, and the third post is the one
    // that came with that row.
    reply(IF_rankListInfo, R"({"top":[]})");
    EXPECT_TRUE(user()->rankList.empty());
    EXPECT_EQ(recorder->count(Notify::updateRankList), 3u);
}

TEST_F(MetaRepliesTest, TheStoreAndTheFriendsOpenByName) {
    // No reply is fed in and nothing is waited for: the call itself opens the store. The second
    // call finds it open and makes none.
    requests()->send_getStoreConfig();
    requests()->send_getStoreConfig();
    EXPECT_EQ(made, std::vector<std::string>{RequestData::kStoreScreen});
    // The maker's bare node carries no tag, so whoever opens the screen sets it. An open screen is
    // looked up by that tag.
    EXPECT_NE(scene()->getChildByTag(RequestData::kStoreTag), nullptr);

    // The friends come inside "update_userInfo", beside the envelope's "data", so the reply()
    // helper cannot build this one.
    requests()->PareJson(R"({"error_code":0,"update_userInfo":{"friends":[]}})", IF_getFriendInfo);
    EXPECT_EQ(made.back(), RequestData::kFriendsScreen);

    // A screen nobody registered is a log line; the parser still tells the rest.
    ScreenFactory::reset();
    reply(IF_ChestItemList, R"({"boxes":{"1":0}})");
    EXPECT_TRUE(logged("screen not built yet: openChestLayer"));
    EXPECT_EQ(recorder->count(Notify::ChestItemList), 1u);
}

TEST_F(MetaRepliesTest, ARenameStoresTheNameTheServerTookAndOnlyThat) {
    // Neither the reply nor a request says which name was taken: the name in memory, typed
    // for some rename, goes back to the stored one.
    store().setString("roleName", "旧名字");
    // Data that is no object, a missing name and a name of the wrong type. The typed name is put
    // back on each turn, since the turn before has restored the stored one.
    for (const char* data : {"[]", "{}", R"({"role_name":7})"}) {
        SCOPED_TRACE(data);
        user()->roleName = "新名字";
        reply(IF_EditRoleName, data);
        EXPECT_EQ(store().getString("roleName"), "旧名字");
        EXPECT_EQ(user()->roleName, "旧名字");
    }
    EXPECT_TRUE(tips().empty());
    reply(IF_EditRoleName, R"({"role_name":"新名字"})");
    EXPECT_EQ(store().getString("roleName"), "新名字");
    EXPECT_EQ(user()->roleName, "新名字");
    EXPECT_EQ(tips(), std::vector<std::string>{"昵称修改成功"});
}

// ---- administration ----

TEST_F(MetaRepliesTest, BoardLayoutsOfCodeTwoDoNotCountTheEnvelope) {
    // The layouts are members of the top level, next to "error_code" and "update_userInfo". A
    // parser that took each member for a board would list three; one is expected, and the mail
    // flag is still read.
    requests()->PareJson(
        R"({"error_code":0,"update_userInfo":{"flags":{"new_mail_num":1}},"1":{"DownTable":[],"TableTable":[],"UpTable":[],"MidTable":[]}})",
        IF_ChooseConquer);
    EXPECT_EQ(user()->battleBeadList.size(), 1u);
    EXPECT_EQ(user()->newMailNum, 1);
}

#if BULAMO_ADMIN
// A JSON array of `count` equal numbers; 81 is the size of a full board table. The comma goes
// before every cell but the first, so a count of 0 gives "[]".
std::string cells(int value, int count = 81) {
    std::string out = "[";
    for (int k = 0; k < count; ++k) out += (k ? "," : "") + std::to_string(value);
    return out + "]";
}
// The same for the "MidTable", whose cells are pairs.
std::string pairs(int count = 81) {
    std::string out = "[";
    for (int k = 0; k < count; ++k) out += k ? ",[0,1]" : "[0,1]";
    return out + "]";
}

TEST_F(MetaRepliesTest, LevelTablesAreTakenWholeOrNotAtAll) {
    // Each table has a number of its own, 1, 3 and 2, so that a table stored in another's place is
    // noticed.
    const std::string down = R"("DownTable":)" + cells(1);
    const std::string up = R"("UpTable":)" + cells(3);
    const std::string table = R"("TableTable":)" + cells(2);
    // The cases miss in one way each. In "a text cell", cells(1, 80) has its opening bracket
    // replaced by a comma and follows ["1", which gives 81 cells: the length is right and the type
    // of the first cell alone is wrong.
    const struct {
        const char* name;
        std::string reply;
        bool taken;
    } cases[] = {
        {"all four", "{" + down + "," + table + "," + up + R"(,"MidTable":)" + pairs() + "}", true},
        {"no MidTable", "{" + down + "," + table + "," + up + "}", false},
        {"a table of 80", R"({"DownTable":)" + cells(1, 80) + "," + table + "," + up + R"(,"MidTable":)" + pairs() + "}",
         false},
        {"a table of 82", R"({"DownTable":)" + cells(1, 82) + "," + table + "," + up + R"(,"MidTable":)" + pairs() + "}",
         false},
        {"80 pairs", "{" + down + "," + table + "," + up + R"(,"MidTable":)" + pairs(80) + "}", false},
        {"a text cell", R"({"DownTable":["1")" + cells(1, 80).replace(0, 1, ",") + "," + table + "," + up +
                            R"(,"MidTable":)" + pairs() + "}",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 9 appears in no reply, so a refused reply that merely left the table alone would show
        // it. The other tables still hold the values of the accepted first case when the second
        // one is refused.
        user()->downTable.fill(9);
        // The tables are at the top level and there is no envelope, not even an "error_code"; the
        // parser takes that as a reply without an error.
        requests()->PareJson(c.reply, IF_levelConfigureLayer);
        if (c.taken) {
            EXPECT_EQ(user()->downTable[80], 1);
            EXPECT_EQ(user()->tableTable[0], 2);
            EXPECT_EQ(user()->upTable[40], 3);
            EXPECT_EQ(user()->midTable[7], (midcell{0, 1}));
        } else {
            // A refused reply empties all four tables, even those that arrived in order. The piece
            // table is emptied with -2, not with the -1 of the others.
            EXPECT_EQ(user()->downTable[80], -1);
            EXPECT_EQ(user()->tableTable[0], -2);
            EXPECT_EQ(user()->upTable[40], -1);
            EXPECT_EQ(user()->midTable[7], (midcell{-1, -1}));
        }
    }
}

TEST_F(MetaRepliesTest, AdministrationRequestsCarryTheirMembersToTheirPaths) {
    nettest::RequestLog seen;
    // Each request is noted and answered with success, so no server is needed. `seen` is captured
    // by reference and filled as the requests are handed over, hence the handedOver() before it is
    // read.
    answerInProcess([&](const eng::HttpRequest& request) {
        seen.add(request);
        return eng::InProcessTransport::Reply{200, R"({"error_code":0})", ""};
    });
    requests()->send_ZzLayer();
    requests()->send_levelConfigureLayer("12");
    requests()->sendCommonInfo();
    handedOver();
    // Each request leaves on a worker of its own: they are found by path, not by order.
    const auto bodyTo = [&](const std::string& end) {
        // Compares the end of the URL, so the host does not matter. A path that was not used fails
        // the test and gives an empty body, in which the searches below find nothing either.
        for (const auto& request : seen.seen()) {
            if (request.url.ends_with(end)) return request.body;
        }
        ADD_FAILURE() << "nothing sent to " << end;
        return std::string();
    };
    EXPECT_EQ(seen.seen().size(), 3u);
    // Called for its check alone: this path needs the port and the double slash exactly as
    // written.
    bodyTo(":2016//admin/update_conquer_config/");
    // The body is form-encoded: this is "conquer_id":"12", the level sent as text. The next search
    // is for "data":"{, which means that the inner JSON travels as a string and not as a nested
    // object.
    EXPECT_NE(bodyTo("/admin/get_conquer_term_config").find("%22conquer_id%22%3A%2212%22"), std::string::npos);
    EXPECT_NE(bodyTo("/admin/get_userlv_config").find("%22data%22%3A%22%7B"), std::string::npos);
    // The last code set stays: sendCommonInfo has none of its own.
    EXPECT_EQ(requests()->getcurrentIF(), IF_levelConfigureLayer);
}
#endif

}  // namespace
