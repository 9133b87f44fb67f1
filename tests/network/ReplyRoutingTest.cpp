/*
 * Sends requests through an in-process transport and checks that a reply is handled by the parser
 * that belongs to its own request, whatever order replies come back in. A test sets the answers
 * first, then sends, calls handedOver() and steps frames until the reply has been handled, and
 * then reads the player state, the store, the log and the popups. Since latency is counted in
 * frames, the number of steps decides which replies are back and which are still on their way.
 * Awards, mail counts and stored names serve as traces that show which parser took a reply.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Data/NotificationNames.h"
#include "support/NetworkTest.h"
#include "engine/core/NotificationCenter.h"
#include "server/SignedForm.h"
#include "support/HoldingTransport.h"
#include "support/NotificationRecorder.h"

namespace {

using nettest::demoConfigs;
using nettest::loginReply;
using nettest::NetworkTest;
using Reply = eng::InProcessTransport::Reply;
using testsupport::NotificationRecorder;

// A store reply of one item row.
const std::string kStoreReply =
    R"({"error_code":0,"data":{"item":{"1":{"cost_diamond":7,"shopid":"one","award":{"item":[["item_3",1]]}}}}})";

// answerByPath() and answerAll() choose a reply without regard to the order of requests, while
// overtake() chooses by order of arrival, so its two requests may go to any address.
class ReplyRoutingTest : public NetworkTest {
protected:
    // Answers by the end of the request's URL.
    void answerByPath(std::vector<std::pair<std::string, Reply>> replies, int latency) {
        // The list is moved into the handler because requests are answered after this function has
        // returned.
        answerInProcess(
            [replies = std::move(replies)](const eng::HttpRequest& request) {
                // The first matching ending wins, so a longer path has to stand before a shorter
                // one that it ends with. A request that matches none gets a 404 with an empty
                // body.
                for (const auto& [path, reply] : replies) {
                    if (request.url.ends_with(path)) return reply;
                }
                return Reply{404, "", ""};
            },
            latency);
    }
    void answerAll(const std::string& body) {
        answerInProcess([body](const eng::HttpRequest&) { return Reply{200, body, ""}; });
    }
    // `first` goes out and is answered with `firstData`, held on its way back until `second`
    // has gone out and its reply, with `secondData`, has been handled. The requests sent in all.
    size_t overtake(const std::function<void()>& first, const std::string& firstData,
                    const std::function<void()>& second, const std::string& secondData) {
        const std::vector<std::string> replies{withData(firstData), withData(secondData)};
        // The count is shared with the handler so that it can be read here at the end, and it is
        // atomic so that the handler may run on another thread.
        auto answered = std::make_shared<std::atomic<size_t>>(0);
        testsupport::HoldingTransport* way = testsupport::HoldingTransport::install(
            std::make_unique<eng::InProcessTransport>(
                [replies, answered](const eng::HttpRequest&) {
                    // The index stops at the last reply: requests 0 and 1 get replies 0 and 1, and
                    // a third request gives min(2, 1) = 1, the second reply again.
                    const size_t n = (*answered)++;
                    // A list asked for again finds the server as the second reply left it.
                    return Reply{200, replies[std::min(n, replies.size() - 1)], ""};
                },
                1));
        // Holding has to begin before first() runs, or its reply could be handled before second()
        // has been sent.
        way->hold("");
        first();
        handedOver();
        second();
        handedOver();
        // With a latency of one frame, two steps are enough for the second reply to be handled
        // while the first is still held.
        step(2);
        way->release();
        step(2);
        // The late reply may itself send a request for a list. Waiting for that one to leave as
        // well puts it in the count returned below.
        handedOver();
        return *answered;
    }
    // The data is spliced in as it stands, so it must already be a complete JSON value.
    static std::string withData(const std::string& data) { return R"({"error_code":0,"data":)" + data + "}"; }
};

TEST_F(ReplyRoutingTest, EnvelopeCases) {
    // Here valid means that the body parses as JSON, not that it is accepted: the array is valid
    // and still brings up the unreadable-reply popup. In the last case substr(1) drops the opening
    // brace of the login reply, so that the long number becomes one more member of the same
    // object.
    const struct {
        const char* name;
        std::string body;
        std::vector<std::string> tips;
        bool installed;
        bool valid;
    } cases[] = {
        {"not JSON", "<html>busy</html>", {NetworkManager::kUnreadableReply}, false, false},
        {"empty body", "", {NetworkManager::kUnreadableReply}, false, false},
        {"JSON but not an object", "[1,2]", {NetworkManager::kUnreadableReply}, false, true},
        {"error_msg beside data",
         R"({"error_code":2,"error_msg":"签名校验失败","data":)" + std::string(R"({"update_configs":{}})") +
             R"(,"update_userInfo":{"flags":{"new_mail_num":5}}})",
         {"签名校验失败"},
         false,
         true},
        {"error_code 0 alone", loginReply("{}"), {}, true, true},
        {"nested deeper than any reply", std::string(300'000, '[') + std::string(300'000, ']'),
         {NetworkManager::kUnreadableReply}, false, false},
        {"a long number with a large negative exponent",
         R"({"x":0.000184467440737095516151E-333,)" + loginReply("{}").substr(1), {}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag is the trace of an installed login reply. It is removed for each case, or the
        // true left by the plain error_code 0 case would fail the deeply nested one after it.
        store().remove("isFirstUpdate");
        answerAll(c.body);
        requests()->send_UpdateInfo();
        handedOver();
        step();
        EXPECT_EQ(tips(), c.tips);
        EXPECT_EQ(store().getBool("isFirstUpdate"), c.installed);
        EXPECT_TRUE(network()->replyDone);
        EXPECT_TRUE(network()->httpState.received);
        EXPECT_EQ(network()->httpState.valid, c.valid);
        // The text is kept only for a body that parses; otherwise it is empty.
        EXPECT_EQ(network()->httpState.text, c.valid ? c.body : "");
        // The popup goes with its OK; the next case starts with none.
        while (!tips().empty()) clickWidget("btn_SY");
    }
    // The reply with error_code 2 carried a mail count of 5, so a zero here shows that a refused
    // reply leaves the count alone too.
    EXPECT_EQ(user()->newMailNum, 0);
    EXPECT_TRUE(logged("error_code : 0"));
    EXPECT_TRUE(logged("error_code : 2"));
}

// Both the order and the number of posts are checked through one list: each post records whether
// the levels were already filled, so a single false means one post, made before the parser ran.
TEST_F(ReplyRoutingTest, MailCountIsUpdatedOnceBeforeTheParserRuns) {
    std::vector<bool> levelsWhenPosted;
    eng::NotificationCenter::instance().addObserver(
        scene(), Notify::NewMailNum, [&](eng::Ref*) { levelsWhenPosted.push_back(!user()->levelConItemList.empty()); });
    std::string reply = loginReply(demoConfigs());
    // The 16 is the length of the text searched for, quotes, colon and digit included. If
    // loginReply() stopped writing that text, find() would return npos and replace() would throw.
    reply.replace(reply.find(R"("new_mail_num":0)"), 16, R"("new_mail_num":2)");
    answerAll(reply);
    requests()->send_UpdateInfo();
    handedOver();
    step(5);
    EXPECT_EQ(user()->newMailNum, 2);
    EXPECT_EQ(levelsWhenPosted, std::vector<bool>{false});
    EXPECT_EQ(user()->levelConItemList.size(), 14u);

    // Without "flags" the count stays.
    answerAll(R"({"error_code":0,"data":{},"update_userInfo":{}})");
    requests()->send_UpdateInfo();
    handedOver();
    step();
    EXPECT_EQ(user()->newMailNum, 2);
    EXPECT_EQ(levelsWhenPosted.size(), 1u);
}

TEST_F(ReplyRoutingTest, OnlyCodesWithAParserReachOne) {
    // The reply would install a configuration and a store row wherever it went.
    std::string reply = loginReply(R"({"enemydesc_config":{"1":"boss"}})");
    // The row goes in with its trailing comma just ahead of an existing member, which keeps the
    // object valid JSON.
    reply.insert(reply.find(R"("last_update_time")"), R"("item":{"1":{"award":{}}},)");
    const struct {
        enum_Interface code;
        bool configuration;
        bool store;
    } cases[] = {
        {IF_None, false, false},
        {IF_enemyConfigure, false, false},
        {IF_CheckPointList, false, false},
        {enum_Interface(17), false, false},
        {enum_Interface(20), false, false},
        {enum_Interface(99), false, false},
        {IF_storeConfig, false, true},
        {IF_UpdateInfo, true, false},
    };
    answerAll(reply);
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.code));
        // Sizes are compared as absolute numbers, so both lists are emptied for each case. The row
        // that IF_storeConfig installs would otherwise fail the IF_UpdateInfo case that follows
        // it.
        user()->enemyDesList.clear();
        user()->propShopList.clear();
        // The address and the body are the same for each case, which leaves the code as the only
        // thing that can choose the parser.
        sendRaw("{}", c.code, "api/any");
        handedOver();
        step();
        EXPECT_EQ(user()->enemyDesList.size(), c.configuration ? 1u : 0u);
        EXPECT_EQ(user()->propShopList.size(), c.store ? 1u : 0u);
    }
}

TEST_F(ReplyRoutingTest, AReplyOvertakenByANewerOneOfItsKindShowsNothingButGrantsItsAward) {
    const std::string calendar =
        R"({"month":12,"signed_days_len":0,"remain_days":4,"show_sign":true,"sign_awards":{"1":{"award":{"gold":110}}}})";
    const std::string mailNew = R"({"new_mails":[{"sender":"s","title":"m","content":"c","create_time":"t",)"
                                R"("type":"1","award":{"gold":5}}],"old_mails":[]})";
    const std::string mailTaken = R"({"new_mails":[],"old_mails":[{"sender":"s","title":"m","content":"c",)"
                                  R"("create_time":"t","type":"1","award":{"gold":5}}],"award":{"gold":5}})";
    const struct {
        const char* name;
        std::function<void()> first;
        std::string firstData;
        std::function<void()> second;
        std::string secondData;
        std::function<void(const NotificationRecorder&)> check;
        // A stale grant asks for its list again.
        size_t requests = 2;
    } cases[] = {
        {"a calendar reread after a sign-in", [] { requests()->send_rereadCheckInConfig(); }, calendar,
         [] { requests()->send_getCheckInInfo(); }, R"({"award":{"gold":10}})",
         [](const NotificationRecorder& posts) {
             // The late calendar would have filled the list and set showSign. The 10 gold and the
             // single post come from the sign-in that overtook it.
             EXPECT_TRUE(user()->checkInList.empty());
             EXPECT_FALSE(user()->showSign);
             EXPECT_EQ(user()->goldNum, 10);
             EXPECT_EQ(posts.count(Notify::CMD_CheckInInfomation), 1u);
         }},
        {"a sign-in after a calendar reread", [] { requests()->send_getCheckInInfo(); }, R"({"award":{"gold":7}})",
         [] { requests()->send_rereadCheckInConfig(); }, calendar,
         [](const NotificationRecorder& posts) {
             // The late sign-in still pays its 7 gold, but the newer calendar stays as it is and
             // no sign-in is announced.
             EXPECT_EQ(user()->checkInList.size(), 1u);
             EXPECT_TRUE(user()->showSign);
             EXPECT_EQ(user()->goldNum, 7);
             EXPECT_EQ(posts.count(Notify::CMD_CheckInInfomation), 0u);
         },
         3},
        {"a mail list after a taking", [] { requests()->send_getEmailInfo(); }, mailNew,
         [] { requests()->send_ReadEmail(0); }, mailTaken,
         [](const NotificationRecorder&) {
             // An ASSERT is needed before indexing, as it leaves the lambda when the list is
             // empty. The late list shows the mail as new, so a false isNew proves that it was
             // dropped.
             ASSERT_EQ(user()->emailList.size(), 1u);
             EXPECT_FALSE(user()->emailList[0].isNew);
             EXPECT_EQ(user()->goldNum, 5);
         }},
        {"a taking after a mail reread", [] { requests()->send_ReadEmail(0); }, mailTaken,
         [] { requests()->send_rereadEmailInfo(); }, mailNew,
         [](const NotificationRecorder&) {
             ASSERT_EQ(user()->emailList.size(), 1u);
             EXPECT_TRUE(user()->emailList[0].isNew);
             EXPECT_EQ(user()->goldNum, 5);
         },
         3},
        // The second reply names no name: the one its request sent is stored.
        {"a rename after a rename", [] { requests()->send_EditRoleName("甲"); }, R"({"role_name":"甲"})",
         [] { requests()->send_EditRoleName("乙"); }, "{}",
         [](const NotificationRecorder&) {
             EXPECT_EQ(store().getString("roleName"), "乙");
             EXPECT_EQ(user()->roleName, "乙");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts as a new installation, so the gold expected is just what its own
        // replies grant.
        TearDown();
        SetUp();
        NotificationRecorder posts({Notify::CMD_CheckInInfomation});
        // The log capture is kept through TearDown() and SetUp(), so lines from earlier cases may
        // still be counted; only the difference is compared.
        const size_t dropped = log().count("has been answered");
        EXPECT_EQ(overtake(c.first, c.firstData, c.second, c.secondData), c.requests);
        EXPECT_EQ(log().count("has been answered"), dropped + 1);
        c.check(posts);
    }
}

TEST_F(ReplyRoutingTest, OverlappingRepliesReachTheParsersOfTheirOwnRequests) {
    // Shaped so that the login or the store parser would change something if it took it.
    std::string stray = loginReply("{}", 42, "555555555");
    stray.insert(stray.find(R"("last_update_time")"), R"("item":{},)");
    const std::string upload = R"({"error_code":0,"data":{"item":{}}})";
    answerByPath({{"api/login/login", {200, loginReply(demoConfigs()), ""}},
                  {"api/store", {200, kStoreReply, ""}},
                  {"api/friend/send_request", {200, stray, ""}},
                  {"api/dungeon/update", {200, upload, ""}}},
                 6);
    // The login goes first; three more leave before its reply is back.
    requests()->send_UpdateInfo();
    handedOver();
    // Latency is 6 frames. The login leaves at frame 0, the store request at frame 1 and the other
    // two at frame 2, so they are due at frames 6, 7 and 8.
    step();
    sendRaw("{}", IF_storeConfig, "api/store");
    handedOver();
    step();
    // A builder that sets no code of its own.
    network()->createRequesData("{}", true);
    network()->RequestUrlAddress("api/friend/send_request", false);
    handedOver();
    sendRaw("{}", IF_CheckPointList, "api/dungeon/update");
    handedOver();
    // The current code is already that of the last request while four replies are outstanding, so
    // routing by it would give the login reply to the wrong parser.
    EXPECT_EQ(requests()->getcurrentIF(), IF_CheckPointList);

    step(4);  // the login reply is back, the others are not
    EXPECT_EQ(user()->levelConItemList.size(), 14u);
    EXPECT_EQ(user()->propShopList.size(), 13u);
    // The reply state is the latest request's, still on its way.
    EXPECT_FALSE(network()->replyDone);
    EXPECT_FALSE(network()->httpState.received);

    step(2);
    EXPECT_TRUE(network()->replyDone);
    EXPECT_EQ(network()->httpState.text, upload);
    // Each reply went to its own parser, or to none.
    EXPECT_EQ(user()->levelConItemList.size(), 14u);
    EXPECT_EQ(user()->enemyDesList.size(), 4u);
    // The store reply replaces the 13 rows with its one, and the empty item objects in the two
    // replies after it must not clear that row.
    ASSERT_EQ(user()->propShopList.size(), 1u);
    EXPECT_EQ(user()->propShopList[0].shopid, "one");
    // The stray reply was built with 42 and 555555555, so the login's own values here show that
    // the login parser never took it.
    EXPECT_EQ(user()->uid, "123456789");
    EXPECT_EQ(store().getInt("last_update_time"), 1717200000);
    EXPECT_TRUE(store().getBool("isFirstUpdate"));
    EXPECT_TRUE(tips().empty());
}

}  // namespace
