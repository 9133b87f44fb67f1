/*
 * Answers the game's HTTP requests on loopback with JSON envelopes. start() loads the data and,
 * when asked, a player store, binds the port and runs the accept loop on thread_. For a request,
 * serve() reads the body, takes one step of the fault plan and goes through answer() and
 * answerSigned() to a handler in endpoints_. That table is filled in the constructor and only read
 * afterwards, so lookups take no lock. mutex_ guards the fault plan and stopping_, which stop()
 * sets to wake delayed requests before it joins the thread and frees the server.
 */
#include "server/GameServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cctype>
#include <filesystem>
#include <iostream>

#include <httplib.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/io/JsonText.h"
#include "server/SignedForm.h"

namespace {

constexpr const char* kHost = "127.0.0.1";
constexpr const char* kJsonType = "application/json; charset=utf-8";
constexpr size_t kSaltLength = 12;

// Requests are handled on several threads, so one mutex shared by all callers keeps their lines
// from mixing.
void logLine(const std::string& line) {
    static std::mutex logMutex;
    std::lock_guard lock(logMutex);
    std::cerr << "gameserver: " << line << std::endl;
}

bool usableSalt(const std::string& salt) {
    if (salt.size() != kSaltLength) {
        return false;
    }
    // Taken as unsigned char because std::isalnum is undefined for negative values, which a plain
    // char can give for bytes past 127.
    for (unsigned char c : salt) {
        if (!std::isalnum(c)) {
            return false;
        }
    }
    return true;
}

// Reads the address as IPv4, so the caller checks the family first. The port is stored in network
// byte order and comes back in the host's, ready to compare with the request's ports.
uint16_t portOf(const sockaddr_storage& address) {
    return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
}

// Shuts down the server side of the request's connection, so that the game sees it closed
// with no reply. The HTTP library hides the socket, so it is found among the process's
// descriptors by its two ends.
bool dropConnection(const httplib::Request& request) {
    std::error_code error;
    // With the error code given, a directory that cannot be opened yields an empty loop and so
    // false, not an exception.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || !std::isdigit(static_cast<unsigned char>(name[0]))) {
            continue;
        }
        int fd = std::stoi(name);
        sockaddr_storage local{};
        sockaddr_storage peer{};
        socklen_t localSize = sizeof local;
        socklen_t peerSize = sizeof peer;
        // Plain files and pipes fail getsockname, and a listening socket has no peer, so only
        // connected IPv4 sockets get past this test.
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0 ||
            local.ss_family != AF_INET ||
            getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0) {
            continue;
        }
        // The order of the two ports matters when the game runs in this same process, as both ends
        // are then among its descriptors. With the server on 8080 and the game on 50000, the
        // server's end has local 8080 and peer 50000; the game's end has them the other way round
        // and does not match.
        if (portOf(local) == request.local_port && portOf(peer) == request.remote_port) {
            // Shut down but not closed: the descriptor still belongs to the HTTP library, and
            // closing it here could let its number be reused before the library closes it.
            return shutdown(fd, SHUT_RDWR) == 0;
        }
    }
    return false;
}

}  // namespace

// The parameter has been moved from by the time the body runs, so the body reads options_. The
// handlers capture `this`, which stays valid because the class cannot be copied.
GameServer::GameServer(Options options) : options_(std::move(options)) {
    endpoints_.emplace("api/login/login", [this](const rapidjson::Value& request) { return login(request); });
    addMetaEndpoints();
    if (options_.admin) {
        addAdminEndpoints();
    }
}

// A std::thread destroyed while still joinable ends the program, so the thread is joined before
// the members go.
GameServer::~GameServer() {
    stop();
}

// http_ doubles as the "running" mark and is set only once the port is bound, so a failure before
// that leaves nothing to undo there and start() can be called again. Data and players are ready
// before the port opens, so no request meets a half-loaded server.
bool GameServer::start() {
    if (http_) {
        logLine("already running");
        return false;
    }
    if (!usableSalt(options_.salt)) {
        logLine("the signing salt must be 12 letters and digits");
        return false;
    }
    if (!loadData()) {
        return false;
    }
    std::string error;
    if (!options_.storePath.empty()) {
        auto store = std::make_unique<PlayerStore>();
        std::vector<std::string> problems;
        // The store is handed to the registry only if it opened. The problems collected on the way
        // are logged even when the store is usable; only `usable` decides whether the start goes
        // on.
        const bool usable = store->open(options_.storePath, error) && players_.useStore(std::move(store), problems, error);
        for (const std::string& problem : problems) logLine("store: " + problem);
        if (!usable) {
            logLine("store: " + error);
            return false;
        }
    }

    auto http = std::make_unique<httplib::Server>();
    // Address reuse for quick restarts, but no port sharing: a second server on a port in
    // use must fail rather than take half of its requests.
    http->set_socket_options([](int socket) {
        int on = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    });
    // The body is read here rather than by the library, which refuses a form body past 8 KB
    // with an empty 413 before any handler sees it; a declared length past the limit it
    // still skips unread.
    http->set_payload_max_length(kMaxBodyBytes);
    const auto withBody = [this](const httplib::Request& request, httplib::Response& response,
                                 const httplib::ContentReader& content) { serve(request, content, response); };
    // Handlers for these methods get no content reader, so an empty one is passed on; serve() sees
    // that and leaves the body empty.
    const auto withoutBody = [this](const httplib::Request& request, httplib::Response& response) {
        serve(request, httplib::ContentReader(nullptr, nullptr), response);
    };
    // Every method the library routes reaches serve(), which answers all but POST with 405.
    http->Post(".*", withBody);
    http->Put(".*", withBody);
    http->Delete(".*", withBody);
    http->Patch(".*", withBody);
    http->Get(".*", withoutBody);
    http->Options(".*", withoutBody);

    // bind_to_any_port returns the port it got or a negative number, while bind_to_port returns
    // only success. Both failures end up as a port not above 0.
    int port = options_.port;
    if (port == 0) {
        port = http->bind_to_any_port(kHost);
    } else if (!http->bind_to_port(kHost, port)) {
        port = -1;
    }
    if (port <= 0) {
        logLine("cannot bind " + std::string(kHost) + ":" + std::to_string(options_.port));
        return false;
    }

    {
        // After an earlier stop() the flag is still set, and holdBack() would return at once for
        // as long as it stayed so.
        std::lock_guard lock(mutex_);
        stopping_ = false;
    }
    // The thread uses http_ and sets listenEnded_, so both must have their values before it
    // starts; clearing the flag later could wipe out the news that listening had failed.
    http_ = std::move(http);
    port_ = port;
    listenEnded_ = false;
    thread_ = std::thread([this] {
        http_->listen_after_bind();
        listenEnded_ = true;
    });
    // stop() only reaches a server whose accept loop has begun.
    while (!http_->is_running() && !listenEnded_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The accept loop returned before it was ever seen running. stop() joins the finished thread
    // and frees http_, so that another start() is possible.
    if (listenEnded_) {
        logLine("cannot serve on port " + std::to_string(port_));
        stop();
        return false;
    }
    logLine("config version " + std::to_string(data_.version()) + ", listening on " + kHost + ":" +
            std::to_string(port_));
    return true;
}

bool GameServer::loadData() {
    std::string error;
    if (!data_.load(options_.dataDir, error)) {
        logLine("demo data: " + error);
        return false;
    }
    // A mail is kept as its position in the demo mails plus a "new" flag, not as text: three demo
    // mails give {0, true}, {1, true}, {2, true}. mailList() looks the content up by that
    // position.
    std::vector<ServerPlayer::Mail> welcome;
    for (rapidjson::SizeType i = 0; i < data_.mails().Size(); ++i) {
        welcome.push_back({static_cast<int>(i), true});
    }
    players_.setWelcomeMails(std::move(welcome));
    std::lock_guard lock(boardsMutex_);
    // A deep copy, so that board uploads change boards_ and leave data_ as loaded; the login goes
    // on sending the layouts from data_. Each start() loads again and so puts the demo layouts
    // back.
    boards_.CopyFrom(data_.configs()["conquer_config"], boards_.GetAllocator());
    dataLoaded_ = true;
    return true;
}

// Goes straight to the handler: no fault step, size limit or signature check. Unusable demo data
// gives 500 with an empty body.
std::pair<int, std::string> GameServer::answerData(std::string_view path, const std::string& json) {
    if (!dataLoaded_ && !loadData()) {
        return {500, ""};
    }
    const Handler* handler = findEndpoint(path);
    const Reply reply = handler != nullptr ? answerSigned(*handler, json)
                                           : errorReply(404, kUnknownEndpoint, "未知的接口", "unknown endpoint");
    return {reply.status, reply.body};
}

std::vector<std::string> GameServer::endpointPaths() const {
    std::vector<std::string> paths;
    for (const auto& [path, handler] : endpoints_) {
        paths.push_back(path);
    }
    return paths;
}

// The order counts. The flag is set under the mutex so that a request about to wait cannot miss
// it, and the wake-up comes before the join, which could otherwise last as long as the delays.
// http_ is freed last because the thread uses it until it ends.
void GameServer::stop() {
    if (!http_) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopped_.notify_all();
    http_->stop();
    thread_.join();
    http_.reset();
    port_ = 0;
}

// The three fault controls share mutex_ with serve(), so a change applies from the next request
// that takes its step; one already past that point keeps the step it has.
void GameServer::setFault(Fault fault, int requests) {
    std::lock_guard lock(mutex_);
    options_.faults.set(fault, requests);
}

void GameServer::setDelay(std::chrono::milliseconds delay, int requests) {
    std::lock_guard lock(mutex_);
    options_.faults.setDelay(delay, requests);
}

void GameServer::clearFaults() {
    std::lock_guard lock(mutex_);
    options_.faults.clear();
}

void GameServer::serve(const httplib::Request& request, const httplib::ContentReader& content,
                       httplib::Response& response) {
    // Read whole, as the library would have, so that faults and delays act on a read request.
    // Bytes past the limit are read and dropped, to keep the connection in step.
    Body body;
    if (content.reader_) {
        const bool read = content([&body](const char* bytes, size_t size) {
            // Once set, the mark stays. With 1,048,570 bytes held, a chunk of 10 would make
            // 1,048,580, past the limit of 1,048,576: the text is emptied, and later chunks are
            // not kept however small they are. The test comes before the append, so the text never
            // exceeds the limit.
            body.tooLarge = body.tooLarge || body.text.size() + size > kMaxBodyBytes;
            if (body.tooLarge) {
                body.text.clear();
            } else {
                body.text.append(bytes, size);
            }
            return true;
        });
        // A body refused by its declared length makes the read fail with 413 already set. Counting
        // it as too large keeps answer() from reporting a broken transfer.
        body.tooLarge = body.tooLarge || (!read && response.status == 413);
        body.whole = read || body.tooLarge;
    }

    FaultPlan::Step step;
    {
        std::lock_guard lock(mutex_);
        // Taken before the method and path are looked at, so a GET or an unknown path uses up a
        // fault too. The lock ends with this block because holdBack() locks the same mutex.
        step = options_.faults.next();
    }
    std::string head = request.method + " " + request.path + " -> ";
    std::string delayed;
    if (step.delay.count() > 0) {
        holdBack(step.delay);
        delayed = " (delayed " + std::to_string(step.delay.count()) + " ms)";
    }
    // The game sees the connection close with not a byte of reply.
    const auto drop = [&](const std::string& done) {
        if (dropConnection(request)) {
            logLine(head + done + "dropped by fault" + delayed);
            return;
        }
        logLine(head + "500, " + done + "the connection to drop was not found" + delayed);
        response.status = 500;
    };

    // Drop and Fail return before answer(), so no handler runs and no player changes. The other
    // faults let the request go further.
    if (step.fault == Fault::Drop) {
        drop("");
        return;
    }
    if (step.fault == Fault::Fail) {
        response.status = 500;
        response.set_content("server error (fault)", "text/plain");
        logLine(head + "500 by fault" + delayed);
        return;
    }

    Reply reply = answer(request, body, step.fault == Fault::WrongSignature);
    if (step.fault == Fault::DropReply) {
        // Carried out, as when the connection breaks on the way back.
        drop(reply.outcome + ", reply ");
        return;
    }
    if (step.fault == Fault::Garble) {
        // A reply is one JSON object, so half of it lacks at least the closing brace and cannot be
        // parsed. The HTTP status stays as it was.
        reply.body.resize(reply.body.size() / 2);
        reply.outcome += ", garbled by fault";
    }
    response.status = reply.status;
    response.set_content(reply.body, kJsonType);
    logLine(head + std::to_string(reply.status) + " " + reply.outcome + delayed);
}

// Runs from the cheapest check to the dearest, and nothing of the signed data is parsed until the
// signature holds. Trouble with the HTTP request itself gets a 4xx status; from the form onwards a
// refusal is HTTP 200 with its reason in "error_code".
GameServer::Reply GameServer::answer(const httplib::Request& request, const Body& body, bool refuseSignature) {
    if (request.method != "POST") {
        return errorReply(405, kMethodNotAllowed, "仅支持 POST 请求", "method not allowed");
    }
    const Handler* handler = findEndpoint(request.path);
    if (handler == nullptr) {
        return errorReply(404, kUnknownEndpoint, "未知的接口", "unknown endpoint");
    }
    if (body.tooLarge) {
        return errorReply(413, kBodyTooLarge, "请求数据过大",
                          "body past " + std::to_string(kMaxBodyBytes) + " bytes, dropped");
    }
    if (!body.whole) {
        return errorReply(400, kMalformedRequest, "请求数据格式错误", "body broke off");
    }
    std::optional<SignedForm> form = SignedForm::parse(body.text);
    if (!form || !form->data) {
        return errorReply(200, kMalformedRequest, "请求数据格式错误", "malformed form body");
    }
    // Comes after the form check, so a malformed body is still reported as malformed, and the game
    // gets the same reply as for a signature that really fails. Only the log tells them apart.
    if (refuseSignature) {
        return errorReply(200, kBadSignature, "签名校验失败", "signature refused by fault");
    }
    if (!form->signedWith(options_.salt)) {
        return errorReply(200, kBadSignature, "签名校验失败",
                          form->captcha ? "wrong signature" : "no signature");
    }
    return answerSigned(*handler, *form->data);
}

// Handlers look members up in the request, so anything but an object stops here. The document
// lives until the handler returns, and the Reply holds its own text.
GameServer::Reply GameServer::answerSigned(const Handler& handler, const std::string& json) {
    rapidjson::Document document;
    if (!eng::JsonText::parse(json, document) || !document.IsObject()) {
        return errorReply(200, kMalformedRequest, "请求数据格式错误", "data is not a JSON object");
    }
    return handler(document);
}

const GameServer::Handler* GameServer::findEndpoint(std::string_view path) const {
    if (path.size() > 1 && path.back() == '/') {
        path.remove_suffix(1);
    }
    // An endpoint matches at the end of the path, at a slash boundary, so the game's base URL may
    // have a path of its own. "/game/api/box/info" has 18 characters and "api/box/info" 12: start
    // is 6 and path[5] is a slash, so it matches. In "/xapi/box/info" the character before is "x",
    // so it does not.
    for (const auto& [endpoint, handler] : endpoints_) {
        if (path.ends_with(endpoint)) {
            size_t start = path.size() - endpoint.size();
            if (start == 0 || path[start - 1] == '/') {
                return &handler;
            }
        }
    }
    return nullptr;
}

void GameServer::holdBack(std::chrono::milliseconds delay) {
    std::unique_lock lock(mutex_);
    // The mutex is released while waiting, so other requests can take their steps. The condition
    // is tested first, so a server already stopping does not wait at all.
    stopped_.wait_for(lock, delay, [this] { return stopping_; });
}

GameServer::Reply GameServer::login(const rapidjson::Value& request) {
    // Without a "uid" the registry is asked with an empty one, just as if the game had sent an
    // empty text.
    std::string uid;
    if (auto member = request.FindMember("uid"); member != request.MemberEnd()) {
        if (!member->value.IsString()) {
            return errorReply(200, kMalformedRequest, "请求数据格式错误", "login: \"uid\" is not a text");
        }
        uid.assign(member->value.GetString(), member->value.GetStringLength());
    }
    // A request without a version counts as 0. The data's version is at least 1, so such a game is
    // sent the configuration.
    int clientVersion = 0;
    if (auto member = request.FindMember("last_update_time"); member != request.MemberEnd()) {
        if (!member->value.IsInt()) {
            return errorReply(200, kMalformedRequest, "请求数据格式错误",
                              "login: \"last_update_time\" is not an int");
        }
        clientVersion = member->value.GetInt();
    }

    bool created = false;
    std::string error;
    const std::optional<ServerPlayer> found = players_.login(uid, created, error);
    if (!found) return notStored(error, "login: the new player");
    const ServerPlayer& player = *found;
    // Any difference counts, not only an older game: with version 3 here, a game that reports 5 is
    // sent the configuration as well.
    const bool sendConfigs = clientVersion != data_.version();

    rapidjson::Document reply(rapidjson::kObjectType);
    auto& allocator = reply.GetAllocator();

    rapidjson::Value userInfo(rapidjson::kObjectType);
    userInfo.AddMember("account", rapidjson::Value(player.account, allocator), allocator);
    userInfo.AddMember("uid", rapidjson::Value(player.uid, allocator), allocator);
    userInfo.AddMember("password", rapidjson::Value(player.password, allocator), allocator);
    userInfo.AddMember("roleName", rapidjson::Value(player.roleName, allocator), allocator);
    userInfo.AddMember("updateTime", data_.version(), allocator);

    rapidjson::Value data(rapidjson::kObjectType);
    data.AddMember("last_update_time", data_.version(), allocator);
    data.AddMember("user_info", userInfo, allocator);
    data.AddMember("show_sign", !signedToday(player), allocator);
    if (sendConfigs) {
        // A deep copy into the reply, leaving the loaded sections whole for later logins.
        data.AddMember("update_configs", rapidjson::Value(data_.configs(), allocator), allocator);
    }

    rapidjson::Value flags(rapidjson::kObjectType);
    flags.AddMember("new_mail_num", player.newMailCount(), allocator);
    rapidjson::Value userUpdate(rapidjson::kObjectType);
    userUpdate.AddMember("flags", flags, allocator);

    reply.AddMember("error_code", 0, allocator);
    reply.AddMember("data", data, allocator);
    reply.AddMember("update_userInfo", userUpdate, allocator);

    std::string outcome = "login uid " + player.uid + (created ? " (new player)" : "") +
                          (sendConfigs ? ", configuration sent" : ", configuration up to date");
    return Reply{200, toText(reply), outcome};
}

std::string GameServer::toText(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

GameServer::Reply GameServer::refusal(const char* message, std::string outcome) {
    return errorReply(200, kRefused, message, std::move(outcome));
}

GameServer::Reply GameServer::notStored(const std::string& error, std::string outcome) {
    // The store's error goes to the log only; the game gets the general message.
    return errorReply(500, kNotStored, "服务器暂时无法保存", std::move(outcome) + " not stored: " + error);
}

GameServer::Reply GameServer::errorReply(int status, int code, const char* message, std::string outcome) {
    rapidjson::Document reply(rapidjson::kObjectType);
    auto& allocator = reply.GetAllocator();
    reply.AddMember("error_code", code, allocator);
    // The message is referenced, not copied, so it must live until toText() has run; string
    // literals do.
    reply.AddMember("error_msg", rapidjson::StringRef(message), allocator);
    return Reply{status, toText(reply), std::move(outcome)};
}
