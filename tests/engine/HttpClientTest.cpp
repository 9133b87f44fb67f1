#include "engine/io/HttpClient.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Director.h"
#include "engine/io/InProcessTransport.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/io/WorkerThreads.h"
#include "support/LogCapture.h"

using eng::HttpClient;
using eng::HttpRequest;
using eng::HttpResponse;
using eng::InProcessTransport;
using namespace std::chrono_literals;

namespace {

// A cpp-httplib server on 127.0.0.1 with the routes the tests use. Handlers that stall
// wait on a gate the fixture opens before stopping, so no test waits for a sleep.
class LocalServer {
public:
    LocalServer() {
        server_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.body, "application/octet-stream");
        });
        server_.Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("GET " + req.get_header_value("X-Probe"), "text/plain");
        });
        server_.Post("/fail", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("{\"error_msg\":\"boom\"}", "application/json");
        });
        server_.Post("/empty-declared", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("", "text/plain");
        });
        server_.Post("/redirect-empty", [](const httplib::Request&, httplib::Response& res) {
            res.status = 307;
            res.set_header("Location", "/echo");
            res.set_header("Content-Length", "0");
        });
        server_.Post("/empty-undeclared", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
                sink.done();
                return true;
            });
        });
        server_.Post("/truncated", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(100, "text/plain", [](size_t, size_t, httplib::DataSink& sink) {
                sink.write("abc", 3);
                return false;  // drops the connection 97 bytes short
            });
        });
        server_.Post("/stall", [this](const httplib::Request&, httplib::Response& res) {
            waitForGate(5s);
            res.set_content("late", "text/plain");
        });
        // The first request waits (for a while at most) until a second one is being served
        // as well, so that the peak shows whether requests really are in flight together.
        server_.Post("/together", [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::unique_lock<std::mutex> lock(mutex_);
                peak_ = std::max(peak_, ++inHandler_);
                changed_.notify_all();
                changed_.wait_for(lock, 2s, [this] { return peak_ >= 2 || gateOpen_; });
            }
            std::this_thread::sleep_for(5ms);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                --inHandler_;
            }
            res.set_content("reply to " + req.body, "text/plain");
        });
        // One request per connection: a kept-alive connection holds one of the server's
        // few threads, and the many-in-flight test would queue behind them.
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() before the loop runs would be lost and the join below would hang.
        while (!server_.is_running()) std::this_thread::sleep_for(1ms);
    }

    // The gate opens first, because joining the server thread also waits for handlers that are
    // still running, and a stalled one would hold it up for as long as its limit lasts.
    ~LocalServer() {
        {
            // Changing the flag under the mutex keeps a handler from testing it, finding it false
            // and then going to sleep just after the notification has passed.
            std::lock_guard<std::mutex> lock(mutex_);
            gateOpen_ = true;
        }
        changed_.notify_all();
        server_.stop();
        thread_.join();
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // Takes the lock because handlers on the server's threads may still be changing the value.
    int peak() {
        std::lock_guard<std::mutex> lock(mutex_);
        return peak_;
    }

private:
    void waitForGate(std::chrono::seconds limit) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait_for(lock, limit, [this] { return gateOpen_; });
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool gateOpen_ = false;
    int inHandler_ = 0;
    int peak_ = 0;
};

// A raw server on 127.0.0.1 that answers its first request and keeps the connection open,
// then reads its second request, wherever it comes, and closes that connection unanswered,
// as a server does that goes down after the work; later requests are answered again. It
// counts every request it reads.
class DroppingServer {
public:
    DroppingServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // Zeroing the address leaves the port at 0, which asks the system to choose a free one.
        // getsockname then writes the chosen port back into the same struct, in network byte
        // order.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length);
        ::listen(listener_, 8);
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~DroppingServer() {
        // The flag is set before the shutdown, which makes a blocked accept return with an error
        // and so ends the loop. The descriptor is closed only after the join, so its number cannot
        // be reused while serve() may still pass it to accept.
        stopping_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        thread_.join();
        ::close(listener_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/once"; }
    int requests() const { return requests_; }

private:
    void serve() {
        std::vector<std::thread> connections;
        while (!stopping_) {
            const int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0) break;
            // Each connection has its own thread, so one that is kept open and idle does not keep
            // the next from being accepted.
            connections.emplace_back([this, fd] { serveConnection(fd); });
        }
        // A connection thread ends when its peer closes, when a send fails, or at the dropped
        // request. The destructor waits here until that is true of each of them.
        for (std::thread& connection : connections) connection.join();
    }
    void serveConnection(int fd) {
        std::string buffer;
        char chunk[4096];
        while (true) {
            // The buffer is examined before reading more, since one read may bring part of a
            // request or more than one. A request is complete once the blank line and the stated
            // number of body bytes are there: with the headers ending at 120 and a body of
            // "data=1", that is 120 + 4 + 6 = 130 bytes.
            const size_t head = buffer.find("\r\n\r\n");
            if (head != std::string::npos) {
                const size_t lengthAt = buffer.find("Content-Length: ");
                // 16 is the length of "Content-Length: ", so the number starts right after it, and
                // stoul stops at the line end. Without the header the body counts as empty.
                const size_t body = lengthAt == std::string::npos ? 0 : std::stoul(buffer.substr(lengthAt + 16));
                if (buffer.size() >= head + 4 + body) {
                    // Only this request is removed; bytes of a following one stay in the buffer
                    // for the next round.
                    buffer.erase(0, head + 4 + body);
                    // The count runs over all connections, so the second request is dropped
                    // whether it reuses the first connection or opens a new one. It is counted
                    // before the close, which lets the test see that it was read.
                    if (++requests_ == 2) break;
                    const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
                    // MSG_NOSIGNAL turns a write to a closed connection into an error return;
                    // otherwise SIGPIPE would end the whole test program.
                    if (::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL) < 0) break;
                    continue;
                }
            }
            const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
            // 0 means that the peer has closed and a negative value is an error; both end this
            // connection.
            if (got <= 0) break;
            buffer.append(chunk, static_cast<size_t>(got));
        }
        ::close(fd);
    }

    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    // Atomic because the connection threads raise it while the test thread reads it.
    std::atomic<int> requests_{0};
};

// A port nothing listens on: bound by the system's choice, then closed again.
int closedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), length);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::setAssertionsThrow(true);
        eng::Director::reset();
        HttpClient::reset();
    }
    // Runs before the fixture's members are destroyed, so the client is reset while the local
    // server is still up. The client goes before the director, as its replies are delivered in the
    // director's frames.
    void TearDown() override {
        HttpClient::reset();
        eng::Director::reset();
    }

    static HttpClient& client() { return HttpClient::instance(); }
    static eng::Director& director() { return eng::Director::instance(); }

    // Steps frames, with a short sleep between them, until pred holds or real time runs out.
    static bool stepUntil(const std::function<bool()>& pred, std::chrono::milliseconds limit = 10s) {
        // A steady clock is not moved by changes to the system time, so the limit is real elapsed
        // time.
        const auto deadline = std::chrono::steady_clock::now() + limit;
        // The condition is tested before the first step, so one that already holds costs no frame.
        // It is also tested before the deadline on each round, so a reply delivered by the last
        // step still counts.
        while (!pred()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            director().step();
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    // Sends a request whose reply is stored in the returned slot.
    static std::shared_ptr<std::optional<HttpResponse>> send(HttpRequest::Method method, const std::string& url,
                                                              std::string body = {}, double readTimeout = 1,
                                                              std::vector<std::string> headers = {}) {
        // The optional is empty until the callback has run, so a missing reply can be told from an
        // empty one. If the caller lets go of the slot, the reply is simply not stored.
        auto slot = std::make_shared<std::optional<HttpResponse>>();
        auto request = std::make_shared<HttpRequest>();
        request->method = method;
        request->url = url;
        request->body = std::move(body);
        request->tag = "GETtest1";
        request->readTimeout = readTimeout;
        // One second, for reading as well unless a test asks for more, keeps the failure cases
        // from waiting for the client's longer defaults.
        request->connectTimeout = 1;
        request->headers = std::move(headers);
        // Weakly: the stored reply holds the request, and so this callback.
        request->callback = [weak = std::weak_ptr(slot)](const HttpResponse& response) {
            if (auto s = weak.lock()) *s = response;
        };
        client().send(std::move(request));
        return slot;
    }
    static std::shared_ptr<std::optional<HttpResponse>> post(const std::string& url, std::string body = {},
                                                             double readTimeout = 1,
                                                             std::vector<std::string> headers = {}) {
        return send(HttpRequest::Method::Post, url, std::move(body), readTimeout, std::move(headers));
    }
    static bool arrived(const std::shared_ptr<std::optional<HttpResponse>>& slot) {
        return stepUntil([&] { return slot->has_value(); });
    }

    LocalServer server;
    testsupport::LogCapture log;
};

TEST_F(HttpClientTest, ReplyArrivesOnTheMainThreadInsideAFrameWithItsRequest) {
    const std::thread::id mainThread = std::this_thread::get_id();
    // A default thread id names no thread, so the comparison below cannot pass by accident if the
    // callback never records one.
    std::thread::id calledOn;
    bool inFrame = false;
    std::optional<HttpResponse> reply;
    auto request = std::make_shared<HttpRequest>();
    // The method is left as it is. Only the Post route of /echo returns the body, so the matching
    // reply also shows that Post is the default.
    request->url = server.url("/echo");
    request->body = "data=%7B%7D&captcha=0123456789";
    request->tag = "GETtest1";
    request->callback = [&](const HttpResponse& response) {
        calledOn = std::this_thread::get_id();
        inFrame = director().isInFrame();
        reply = response;
    };
    // Noted before the pointer is moved away, to check later that the reply carries the very same
    // request object and not a copy.
    const HttpRequest* sent = request.get();
    client().send(std::move(request));

    ASSERT_TRUE(stepUntil([&] { return reply.has_value(); }));
    EXPECT_EQ(calledOn, mainThread);
    EXPECT_TRUE(inFrame);
    EXPECT_TRUE(reply->succeeded);
    EXPECT_EQ(reply->code, 200);
    EXPECT_EQ(reply->body, "data=%7B%7D&captcha=0123456789");
    EXPECT_EQ(reply->error, "");
    ASSERT_EQ(reply->request.get(), sent);
    EXPECT_EQ(reply->request->tag, "GETtest1");
    // Unset timeouts were taken from the client when sent.
    EXPECT_EQ(reply->request->readTimeout, HttpClient::kDefaultReadTimeout);
    EXPECT_EQ(reply->request->connectTimeout, HttpClient::kDefaultConnectTimeout);
}

TEST_F(HttpClientTest, GetCarriesItsHeaders) {
    auto slot = std::make_shared<std::optional<HttpResponse>>();
    auto request = std::make_shared<HttpRequest>();
    request->method = HttpRequest::Method::Get;
    request->url = server.url("/echo");
    // Headers are given as whole "Name: value" lines; the server's Get route sends the value of
    // this one back.
    request->headers = {"X-Probe: seven"};
    request->callback = [weak = std::weak_ptr(slot)](const HttpResponse& response) {
        if (auto s = weak.lock()) *s = response;
    };
    client().send(request);
    ASSERT_TRUE(arrived(slot));
    EXPECT_TRUE((*slot)->succeeded);
    EXPECT_EQ((*slot)->body, "GET seven");
}

TEST_F(HttpClientTest, EachFailureHasItsOwnErrorAndKeepsWhatArrived) {
    const std::string refused = "127.0.0.1:" + std::to_string(closedPort());
    struct Case {
        std::string url;
        long code;
        std::string errorStart;  // "" for a success
        std::string body;
    };
    const std::vector<Case> cases = {
        {server.url("/fail"), 500, "HTTP status 500", "{\"error_msg\":\"boom\"}"},
        {"http://" + refused + "/api/login/login", 0, "connection refused: ", ""},
        // https is built in: the same closed port gives the same error, not "unsupported".
        {"https://" + refused + "/api/login/login", 0, "connection refused: ", ""},
        {server.url("/stall"), 0, "read timeout: ", ""},
        {server.url("/truncated"), 200, "truncated reply: got 3 of 100 bytes", "abc"},
        {server.url("/empty-undeclared"), 200, "empty reply: ", ""},
        {server.url("/empty-declared"), 200, "", ""},
        // Redirects are not followed: a 307 that declares its empty body names its status.
        {server.url("/redirect-empty"), 307, "empty reply: HTTP status 307 with no body", ""},
        {"ftp://127.0.0.1/file", 0, "transfer failed: ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        auto slot = post(c.url, "data=x");
        ASSERT_TRUE(arrived(slot));
        const HttpResponse& r = **slot;
        EXPECT_EQ(r.succeeded, c.errorStart.empty());
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.error.substr(0, c.errorStart.size()), c.errorStart) << r.error;
        EXPECT_EQ(r.body, c.body);
        EXPECT_EQ(r.request->tag, "GETtest1");
    }
}

TEST_F(HttpClientTest, BinaryBodiesOfAnySizeArriveIntact) {
    // The length is passed explicitly because the string would otherwise end at its first zero
    // byte. The seven bytes are a, 0, b, 0, 0, c and 0xff.
    std::string small("a\0b\0\0c\xff", 7);
    std::string large(5 * 1024 * 1024, '\0');
    // The i / 7 term keeps the pattern from repeating every 256 bytes: position 0 holds 0, while
    // position 256 holds 36. A block that was lost, doubled or swapped therefore shows up, even
    // when the size is right.
    for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>((i * 131 + i / 7) & 0xff);
    for (const std::string& body : {small, large}) {
        SCOPED_TRACE(body.size());
        auto slot = post(server.url("/echo"), body, 5, {"Content-Type: application/octet-stream"});
        ASSERT_TRUE(arrived(slot));
        EXPECT_TRUE((*slot)->succeeded) << (*slot)->error;
        EXPECT_EQ((*slot)->body.size(), body.size());
        // A plain comparison instead of EXPECT_EQ, which would print both bodies, 5 MiB each, on a
        // mismatch.
        EXPECT_TRUE((*slot)->body == body);
    }
}

TEST_F(HttpClientTest, ManyRequestsInFlightEachGetTheirOwnReplyOnce) {
    constexpr int kRequests = 24;
    std::map<std::string, std::vector<std::string>> replies;  // tag -> bodies
    for (int i = 0; i < kRequests; ++i) {
        auto request = std::make_shared<HttpRequest>();
        request->url = server.url("/together");
        request->tag = "r" + std::to_string(i);
        request->body = request->tag;
        // Longer than the 2 seconds for which /together may hold its first request.
        request->readTimeout = 5;
        request->callback = [&replies](const HttpResponse& response) {
            // Each tag collects a list, so a second delivery would add to it instead of
            // overwriting the first. A failure stores its error text, which then appears in the
            // comparison below. Callbacks run on the main thread, so the map needs no lock.
            replies[response.request->tag].push_back(response.succeeded ? response.body : response.error);
        };
        client().send(std::move(request));
    }
    ASSERT_TRUE(stepUntil([&] { return replies.size() == kRequests; }));
    // The size above counts distinct tags and says nothing of repeats, so a few more frames give a
    // doubled reply the chance to turn up.
    director().step(5);
    for (int i = 0; i < kRequests; ++i) {
        const std::string tag = "r" + std::to_string(i);
        EXPECT_EQ(replies[tag], std::vector<std::string>{"reply to " + tag});
    }
    EXPECT_GE(server.peak(), 2);
}

TEST_F(HttpClientTest, APostWhoseConnectionClosesUnansweredFailsAndIsNotSentAgain) {
    DroppingServer dropping;
    auto first = post(dropping.url(), "data=1");
    ASSERT_TRUE(arrived(first));
    EXPECT_TRUE((*first)->succeeded) << (*first)->error;
    // Carried out, then no reply: sending it again would carry it out twice.
    auto second = post(dropping.url(), "data=2");
    ASSERT_TRUE(arrived(second));
    // A silent resend would be caught twice over: the server answers its third request, so the
    // post would succeed, and the count below would be 3.
    EXPECT_FALSE((*second)->succeeded);
    EXPECT_EQ(dropping.requests(), 2);
}

class Requester {
public:
    explicit Requester(std::string url) : url_(std::move(url)) {}
    // The callback holds the requester only weakly, as a game object that may go away.
    void ask(const std::shared_ptr<Requester>& self, std::shared_ptr<int> calls) {
        auto request = std::make_shared<HttpRequest>();
        request->url = url_;
        request->body = "ping";
        request->callback = [weak = std::weak_ptr<Requester>(self), calls](const HttpResponse&) {
            ++*calls;
            if (auto alive = weak.lock()) alive->answered = true;
        };
        HttpClient::instance().send(std::move(request));
    }
    bool answered = false;

private:
    std::string url_;
};

TEST_F(HttpClientTest, ReplyAfterItsRequesterWasReleasedIsDeliveredSafely) {
    auto calls = std::make_shared<int>(0);
    {
        auto requester = std::make_shared<Requester>(server.url("/echo"));
        requester->ask(requester, calls);
    }
    // A node kept only by the callback: it lives until the reply is delivered and goes then,
    // on the main thread, as every node must.
    bool nodeAlive = true;
    std::thread::id diedOn;
    {
        // A class declared inside a function cannot use that function's local variables, so the
        // probe is given pointers to them. They are declared outside this block and so outlive the
        // node.
        struct Probe : eng::Node {
            bool* alive = nullptr;
            std::thread::id* thread = nullptr;
            ~Probe() override {
                *alive = false;
                *thread = std::this_thread::get_id();
            }
        };
        Probe* probe = eng::create<Probe>();
        probe->alive = &nodeAlive;
        probe->thread = &diedOn;
        auto request = std::make_shared<HttpRequest>();
        request->url = server.url("/echo");
        request->body = "pong";
        request->callback = [node = eng::RefPtr<eng::Node>(probe), calls](const HttpResponse& response) {
            // Using the node here shows that it is still valid at the moment of delivery.
            node->setName(response.body);
            ++*calls;
        };
        client().send(std::move(request));
    }
    director().step();  // drains the autorelease pool: the callback holds the only reference
    EXPECT_TRUE(nodeAlive);
    // One call comes from the requester that is already gone and one from the node's request, so 2
    // means that both replies were delivered.
    ASSERT_TRUE(stepUntil([&] { return *calls == 2; }));
    director().step();
    EXPECT_FALSE(nodeAlive);
    EXPECT_EQ(diedOn, std::this_thread::get_id());
}

TEST_F(HttpClientTest, ResetDropsRepliesStillInFlightAndLeavesNoThread) {
    bool called = false;
    auto request = std::make_shared<HttpRequest>();
    request->url = server.url("/stall");
    request->readTimeout = 5;
    request->callback = [&called](const HttpResponse&) { called = true; };
    client().send(std::move(request));
    // The worker may be anywhere in its own send when the reset begins. The count of 0 afterwards
    // requires the reset to deal with that thread as well as with the stalled transfer.
    eng::WorkerThreads::start([] { post("http://127.0.0.1:9/unused"); });

    HttpClient::reset();
    EXPECT_EQ(eng::WorkerThreads::count(), 0u);
    // Frames are what deliver replies, so stepping many of them would bring out one that had
    // survived the reset.
    director().step(30);
    EXPECT_FALSE(called);

    // The client works again after the reset.
    auto slot = post(server.url("/echo"), "again");
    ASSERT_TRUE(arrived(slot));
    EXPECT_EQ((*slot)->body, "again");
}

TEST_F(HttpClientTest, InProcessReplyComesTheGivenNumberOfFramesAfterTheSend) {
    for (int latency : {0, 1, 2, 5}) {
        SCOPED_TRACE(latency);
        client().setTransport(std::make_unique<InProcessTransport>(
            [](const HttpRequest& request) { return InProcessTransport::Reply{.status = 200, .body = "re:" + request.body, .error = {}}; },
            latency));
        // Moves the frame count on before sending, so that the delivery is measured from the send
        // and not from the start.
        director().step(3);
        const int64_t sentAt = director().getFrameCount();
        // No frame has a negative number, so a reply that never comes fails the comparison.
        int64_t deliveredAt = -1;
        std::string body;
        auto request = std::make_shared<HttpRequest>();
        request->body = "x";
        request->callback = [&](const HttpResponse& response) {
            deliveredAt = director().getFrameCount();
            body = response.body;
        };
        client().send(std::move(request));
        director().step(10);
        // A reply never arrives in the frame of its send. If that is frame 3, latencies 0 and 1
        // both deliver in frame 4, and latency 5 delivers in frame 8.
        EXPECT_EQ(deliveredAt, sentAt + std::max(latency, 1));
        EXPECT_EQ(body, "re:x");
    }
}

TEST_F(HttpClientTest, ATransportHandlerMayCallBackIntoTheClient) {
    std::shared_ptr<std::optional<HttpResponse>> followUp;
    client().setTransport(std::make_unique<InProcessTransport>(
        [&](const HttpRequest& request) {
            // A login answered by the test server, which at once asks for the profile.
            if (request.url == "login") followUp = post("profile");
            const double timeout = HttpClient::instance().getReadTimeout();
            return InProcessTransport::Reply{.status = 200, .body = request.url + std::to_string(static_cast<int>(timeout)),
                                             .error = {}};
        },
        1));
    auto login = post("login");
    director().step();
    // A single step delivers both replies: the follow-up counts its one frame from the same point
    // as the login.
    ASSERT_TRUE(login->has_value() && followUp && followUp->has_value());
    // The 60 is the client's own read timeout at its default; the 1 second that post() puts on the
    // request does not change it.
    EXPECT_EQ((*login)->body, "login60");
    EXPECT_EQ((*followUp)->body, "profile60");
}

TEST_F(HttpClientTest, InProcessStatusAndFailureFollowTheSameRules) {
    client().setTransport(std::make_unique<InProcessTransport>(
        [](const HttpRequest& request) {
            if (request.url == "down") return InProcessTransport::Reply{.status = 0, .body = {}, .error = "connection refused: test"};
            return InProcessTransport::Reply{.status = 503, .body = "busy", .error = {}};
        },
        1));
    auto busy = send(HttpRequest::Method::Post, "busy");
    auto down = send(HttpRequest::Method::Post, "down");
    director().step();
    ASSERT_TRUE(busy->has_value() && down->has_value());
    EXPECT_FALSE((*busy)->succeeded);
    EXPECT_EQ((*busy)->code, 503);
    EXPECT_EQ((*busy)->body, "busy");
    // The handler gave only a status, so the client supplies this text, the same as for a real
    // server. Where the handler gives an error itself, as for "down", it is passed on unchanged.
    EXPECT_EQ((*busy)->error, "HTTP status 503");
    EXPECT_FALSE((*down)->succeeded);
    EXPECT_EQ((*down)->error, "connection refused: test");
}

TEST_F(HttpClientTest, RepliesQueuedForTheMainThreadAreDroppedByResetAndTransportChange) {
    auto makeTransport = [] {
        // With a latency of 3, both replies are still queued when they are dropped: "a" after one
        // frame and "b" after two. The ten frames at the end would be enough to deliver either.
        return std::make_unique<InProcessTransport>(
            [](const HttpRequest&) { return InProcessTransport::Reply{.status = 200, .body = "late", .error = {}}; }, 3);
    };
    client().setTransport(makeTransport());
    auto beforeReset = post("a");
    director().step();
    HttpClient::reset();
    client().setTransport(makeTransport());
    auto beforeChange = post("b");
    director().step(2);
    client().setTransport(makeTransport());
    director().step(10);
    EXPECT_FALSE(beforeReset->has_value());
    EXPECT_FALSE(beforeChange->has_value());
}

TEST_F(HttpClientTest, WorkerThreadSendsAndTheReplyComesBackOnTheMainThread) {
    client().setReadTimeout(20);
    std::atomic<bool> workerRan = false;
    std::shared_ptr<std::optional<HttpResponse>> slot;
    std::mutex slotMutex;
    const std::string url = server.url("/echo");
    eng::WorkerThreads::start([&] {
        auto s = post(url, "from worker", 0);
        workerRan = true;
        // The slot is handed over under a lock, and the test reads it only after joinAll(), when
        // the worker has finished. The join must also come before the captured local variables go
        // out of scope.
        std::lock_guard<std::mutex> lock(slotMutex);
        slot = s;
    });
    // A failing worker is reported, not fatal.
    eng::WorkerThreads::start([] { throw std::runtime_error("bad build"); });
    eng::WorkerThreads::joinAll();
    EXPECT_TRUE(workerRan);
    EXPECT_EQ(eng::WorkerThreads::count(), 0u);
    EXPECT_EQ(log.count("worker thread: exception: bad build"), 1u);

    ASSERT_TRUE(arrived(slot));
    EXPECT_EQ((*slot)->body, "from worker");
    // An explicit 0 counts as a set value: it is kept and not replaced by the client's 20, unlike
    // a timeout that was left unset.
    EXPECT_EQ((*slot)->request->readTimeout, 0);
}

TEST_F(HttpClientTest, JoinAllWaitsForWorkersStartedByWorkers) {
    std::atomic<int> done = 0;
    eng::WorkerThreads::start([&done] {
        std::this_thread::sleep_for(20ms);
        // The inner worker starts before the outer one ends, most likely while joinAll() is
        // already waiting. Joining only the threads known at the beginning would return with done
        // at 1, and the inner worker would then write to a variable that no longer exists.
        eng::WorkerThreads::start([&done] {
            std::this_thread::sleep_for(20ms);
            ++done;
        });
        ++done;
    });
    eng::WorkerThreads::joinAll();
    EXPECT_EQ(done, 2);
    EXPECT_EQ(eng::WorkerThreads::count(), 0u);
}

}  // namespace
