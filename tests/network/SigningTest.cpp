/*
 * Checks what leaves the game: the signed form body, the URL it goes to, and what is kept out of
 * the log. The first test only builds bodies, while the others go on to send. Tests that look at
 * the traffic read it from a RequestLog filled on the worker threads, and they join those threads
 * first, since a request may not have reached the handler before that.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/NetworkTest.h"
#include "server/SignedForm.h"

namespace {

using nettest::kSalt;
using nettest::NetworkTest;
using nettest::RequestLog;

// In the second form a space becomes `+`, the characters `~`, `-`, `_` and `.` stay as they are,
// and 布 goes out as its UTF-8 bytes, `%E5%B8%83`.
TEST_F(NetworkTest, SignedBodiesMatchTheGoldenForms) {
    // Encoded and signed independently of the game's code.
    const struct {
        const char* json;
        const char* body;
    } cases[] = {
        {R"({"uid":"123456789","timestamp":"1798329600","last_update_time":0,"platform":"IOS"})",
         "data=%7B%22uid%22%3A%22123456789%22%2C%22timestamp%22%3A%221798329600%22%2C%22last_update_time%22%3A0%2C"
         "%22platform%22%3A%22IOS%22%7D&captcha=2530b7bdc3"},
        {R"({"uid":"","timestamp":"1798329600","new_name":"布拉莫 2~a-b_c.d"})",
         "data=%7B%22uid%22%3A%22%22%2C%22timestamp%22%3A%221798329600%22%2C%22new_name%22%3A%22%E5%B8%83%E6%8B%89"
         "%E8%8E%AB+2~a-b_c.d%22%7D&captcha=886e70f11c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        network()->createRequesData(c.json, true);
        EXPECT_EQ(network()->requestBody, c.body);
        // The signature is the last 10 characters of the body, `2530b7bdc3` in the first case.
        EXPECT_EQ(network()->captcha, std::string(c.body).substr(std::string(c.body).size() - 10));
    }
}

TEST_F(NetworkTest, TheSaltNeverReachesTheLog) {
    const std::string json = R"({"uid":"1","timestamp":"2"})";
    network()->createRequesData(json, true);
    network()->RequestUrlAddress("api/login/login", false);
    handedOver();
    // With an empty log, the counts of 0 below would prove nothing.
    ASSERT_FALSE(log().lines().empty());
    EXPECT_EQ(log().count(kSalt), 0u);
    // Nor the signed text, from which the salt can be read off.
    EXPECT_EQ(log().count(json + kSalt), 0u);
}

TEST_F(NetworkTest, WithoutASaltNothingIsSent) {
    // Takes away the salt that SetUp installed. The send must then stop before a body is built,
    // and the player gets the disconnected popup.
    HostSettings::reset();
    RequestLog seen;
    answerInProcess([&](const eng::HttpRequest& request) {
        seen.add(request);
        return eng::InProcessTransport::Reply{200, "{}", ""};
    });
    requests()->send_UpdateInfo();
    handedOver();
    step(3);
    EXPECT_TRUE(seen.seen().empty());
    EXPECT_TRUE(network()->requestBody.empty());
    EXPECT_TRUE(logged("no signing salt"));
    EXPECT_EQ(tips(), std::vector<std::string>{NetworkManager::kDisconnected});
}

// The third base has no trailing slash, so one has to be put in before the path; the first already
// ends in one and gets no second.
TEST_F(NetworkTest, RequestsGoToTheBaseUrlFollowedByThePath) {
    const struct {
        const char* base;
        const char* path;
        const char* url;
    } cases[] = {
        {"http://127.0.0.1:2016/", "api/sign/info", "http://127.0.0.1:2016/api/sign/info"},
        // A path with its own leading slash is sent as it stands.
        {"http://127.0.0.1:2016/", "/admin/update_conquer_config/",
         "http://127.0.0.1:2016//admin/update_conquer_config/"},
        {"https://game.example.com:2016", "api/login/login", "https://game.example.com:2016/api/login/login"},
    };
    RequestLog seen;
    answerInProcess([&](const eng::HttpRequest& request) {
        seen.add(request);
        return eng::InProcessTransport::Reply{200, "{}", ""};
    });
    for (const auto& c : cases) {
        ASSERT_TRUE(HostSettings::instance().setServerUrl(c.base));
        NetworkManager::resetForTests();
        sendRaw("{}", IF_None, c.path);
        // Joining once per row keeps the log in the order of the table, which the comparison by
        // index below relies on.
        handedOver();
        EXPECT_EQ(network()->requestUrl, c.url);
    }
    const std::vector<RequestLog::Seen> sent = seen.seen();
    ASSERT_EQ(sent.size(), std::size(cases));
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].url, cases[i].url);
        EXPECT_TRUE(sent[i].post);
        EXPECT_EQ(sent[i].tag, NetworkManager::kRequestTag);
        EXPECT_EQ(sent[i].body, "data=%7B%7D&captcha=" + SignedForm::signature("{}", kSalt));
    }
}

TEST_F(NetworkTest, EachWorkerSendsItsOwnRequest) {
    RequestLog seen;
    answerInProcess([&](const eng::HttpRequest& request) {
        seen.add(request);
        return eng::InProcessTransport::Reply{200, "{}", ""};
    });
    // Started back to back: each request rewrites the manager's URL and body before the
    // worker of the one before it may have run.
    constexpr int kRequests = 12;
    for (int i = 0; i < kRequests; ++i) {
        sendRaw(R"({"n":)" + std::to_string(i) + "}", IF_None, "api/n" + std::to_string(i));
    }
    handedOver();
    const std::vector<RequestLog::Seen> sent = seen.seen();
    ASSERT_EQ(sent.size(), static_cast<size_t>(kRequests));
    // The workers may finish in any order, so each request is checked against itself: the number
    // in its body must be the one in its URL.
    for (const RequestLog::Seen& request : sent) {
        const std::optional<SignedForm> form = SignedForm::parse(request.body);
        ASSERT_TRUE(form && form->data);
        EXPECT_TRUE(form->signedWith(kSalt));
        // The opening `{"n":` takes 5 characters and the closing brace 1, so `{"n":11}`, 8
        // characters long, gives substr(5, 2), which is `11`.
        const std::string n = form->data->substr(5, form->data->size() - 6);
        EXPECT_EQ(request.url, "http://127.0.0.1:2016/api/n" + n) << *form->data;
    }
}

}  // namespace
