#pragma once
// The one transport to the game server: signs a request's JSON text into a form body,
// sends it as an HTTP POST from a short-lived worker thread, validates the reply as JSON
// on the main thread and hands it to RequestData::PareJson with the interface code of
// the request it answers. Failures are shown as connection messages and posted as
// "requestFailed" with the request's code; nothing is retried, but the list the failed
// request would have changed is asked for again.
//
// Body: "data=" the form-encoded JSON text "&captcha=" the first 10 lowercase hex digits
// of md5(JSON text + salt). The base URL and the salt are host settings; the salt is never
// logged or shown, and without one nothing is sent.
//
// Requests may overlap: each carries its own code (taken from RequestData as it is sent)
// and a number, so a late reply still reaches the parser of its own request, which can read
// what that request sent (sentText), and a reply to an older request of a kind whose newer
// one has been answered is told apart (ReplyOrder). httpState and replyDone follow the
// latest request only; a request handed to the HTTP client is in flight until its reply
// or its failure has come back.
// Main thread only; the worker thread touches nothing but its own copies and the HTTP client.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "Network/HttpState.h"
#include "Network/ReplyOrder.h"
#include "Network/enum_Interface.h"

namespace eng {
struct HttpResponse;
}  // namespace eng

class NetworkManager {
public:
    // The HTTP client's read time-out, set when the manager is built.
    static constexpr double kReadTimeout = 20;
    static constexpr const char* kRequestTag = "GETtest1";
    static constexpr size_t kCaptchaLength = 10;
    // Connection messages.
    static constexpr const char* kDisconnected = "断开连接";
    static constexpr const char* kUnreadableReply = "****** 网路解析错误 ******";

    static NetworkManager* getInstance();
    // Drops the manager; the next getInstance() builds a fresh one from the host settings.
    static void resetForTests();

    bool initNetworkData();
    // The base URL from the host settings, while urlMode is 1.
    void setUrlFirst();
    void setServerAddress(const std::string& url);

    // Signs `json` into captcha and requestBody. Without a salt nothing is signed and the
    // next RequestUrlAddress refuses to send (logged, with the connection message).
    void createRequesData(const std::string& json, bool hideWaiting);
    // Sends requestBody to the base URL followed by `path` (or to requestUrl as it is,
    // with keepUrl), with the interface code RequestData holds for it.
    void RequestUrlAddress(const std::string& path, bool keepUrl);

    // What goes before the JSON text in the body: nothing.
    static std::string AdditionalStrng() { return ""; }
    // '0'-'9', 'A'-'F' for 0-15.
    static char ToHex(unsigned value);
    // Form encoding of the text's bytes: ASCII letters, digits and "-_.~" kept, a space
    // as "+", every other byte as "%" and two upper-case hex digits.
    static std::string UrlEncode(std::string_view text);

    // The HTTP client's reply to request number `serial`, sent with `code`.
    void onHttpRequestCompleted(const eng::HttpResponse& response, enum_Interface code, uint64_t serial);
    // True when the text is JSON; otherwise logs the parse error and shows the message.
    bool efficacyData(const std::string& text);
    // Tells the screen waiting on a request of `code` that it came to nothing
    // ("requestFailed"): never sent, not delivered, unreadable or refused; then puts right
    // what the request left (RequestData::afterFailure: a name given back, a list asked for
    // again).
    static void postRequestFailed(enum_Interface code);

    // The JSON text that request `serial` sent, while its reply is awaited; null otherwise.
    const std::string* sentText(uint64_t serial) const;
    ReplyOrder& replyOrder() { return replyOrder_; }
    // Requests handed to the HTTP client whose reply or failure has not come back yet.
    int requestsInFlight() const { return static_cast<int>(awaited_.size()); }
    // The path the latest request of `code` was sent to; empty when none was.
    std::string pathOf(enum_Interface code) const;

    std::string requestPath;
    std::string captcha;
    int urlMode = 1;  // 1: the base URL comes from the host settings
    std::string serverUrl;
    std::string requestUrl;
    bool replyDone = false;  // the latest request's reply has been through validation
    HttpState httpState;
    std::string requestBody;

private:
    NetworkManager() = default;

    // Starts the worker thread that builds the HTTP request and hands it to the client.
    void httpRequestBusiness(enum_Interface code, uint64_t serial) const;

    bool bodySigned_ = false;
    // The JSON text the signed body carries.
    std::string signedText_;
    uint64_t requestsSent_ = 0;
    // The JSON texts of the requests whose replies are awaited, by number.
    std::map<uint64_t, std::string> awaited_;
    ReplyOrder replyOrder_;
    std::map<enum_Interface, std::string> paths_;

    static std::unique_ptr<NetworkManager> instance_;
};
