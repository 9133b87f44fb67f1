/*
 * Carries a request from JSON text to parsed reply. createRequesData signs and encodes the text,
 * RequestUrlAddress then numbers the request and files its text, and a worker thread hands it to
 * the HTTP client. The reply comes back through onHttpRequestCompleted with the same code and
 * number, and goes either to RequestData::PareJson or to postRequestFailed. Signing must come
 * before sending, since the two share requestBody, signedText_ and bodySigned_.
 */
#include "Network/NetworkManager.h"

#include <rapidjson/document.h>

#include "Data/HostSettings.h"
#include "Network/MD5.h"
#include "Network/RequestData.h"
#include "Network/SystemManager.h"
#include "Network/WaittingLayer.h"
#include "Data/NotificationNames.h"
#include "engine/core/IntObject.h"
#include "engine/core/NotificationCenter.h"
#include "engine/io/HttpClient.h"
#include "engine/io/JsonText.h"
#include "engine/core/Log.h"
#include "engine/io/WorkerThreads.h"

std::unique_ptr<NetworkManager> NetworkManager::instance_;

NetworkManager* NetworkManager::getInstance() {
    if (!instance_) {
        instance_.reset(new NetworkManager());
        eng::HttpClient::instance().setReadTimeout(kReadTimeout);
        instance_->initNetworkData();
    }
    return instance_.get();
}

void NetworkManager::resetForTests() { instance_.reset(); }

bool NetworkManager::initNetworkData() {
    serverUrl.clear();
    urlMode = 1;
    replyDone = false;
    httpState = HttpState();
    setUrlFirst();
    return true;
}

void NetworkManager::setUrlFirst() {
    // In another mode serverUrl keeps what it holds, for instance an address given to
    // setServerAddress.
    if (urlMode == 1) serverUrl = HostSettings::instance().serverUrl();
}

void NetworkManager::setServerAddress(const std::string& url) { serverUrl = url; }

void NetworkManager::createRequesData(const std::string& json, bool hideWaiting) {
    if (hideWaiting) SystemManager::getInstance()->hideWaittingLayer();
    captcha.clear();
    // Emptied before the salt is checked, so an unsigned request leaves no body or captcha of an
    // earlier one behind.
    requestBody.clear();
    const std::string& salt = HostSettings::instance().salt();
    bodySigned_ = !salt.empty();
    if (!bodySigned_) {
        eng::log("request not signed: no signing salt is set");
        return;
    }
    signedText_ = json;
    requestBody = AdditionalStrng() + json;
    eng::log("发送请求————————————:data=%s", requestBody.c_str());
    // Over the text before it is encoded; the salt itself never leaves this line.
    captcha = md5(requestBody + salt).substr(0, kCaptchaLength);
    // The text {"a":1} becomes data=%7B%22a%22%3A1%7D, followed by the captcha. The captcha needs
    // no encoding, being hexadecimal digits.
    requestBody = "data=" + UrlEncode(requestBody) + "&captcha=" + captcha;
    eng::log("发送请求————————————:data=%s", requestBody.c_str());
}

void NetworkManager::RequestUrlAddress(const std::string& path, bool keepUrl) {
    // Taking the code also clears it, so it is read once, ahead of the unsigned exit that needs it
    // too.
    const enum_Interface code = RequestData::getInstance()->takeRequestCode();
    httpState = HttpState();
    replyDone = false;
    requestPath = path;
    paths_[code] = path;
    if (!keepUrl) requestUrl = serverUrl + path;
    // An unsigned request uses up no number and enters neither awaited_ nor replyOrder_; its
    // failure is posted before this call returns.
    if (!bodySigned_) {
        eng::log("request to %s not sent: it is not signed (no signing salt)", path.c_str());
        WaittingLayer::setConnectString(kDisconnected);
        postRequestFailed(code);
        return;
    }
    // Numbers start at 1, which leaves 0 for replies handed in without one. The text is filed
    // before the worker starts, so it is there when the reply arrives.
    const uint64_t serial = ++requestsSent_;
    awaited_[serial] = signedText_;
    replyOrder_.sent(code, serial);
    httpRequestBusiness(code, serial);
}

const std::string* NetworkManager::sentText(uint64_t serial) const {
    const auto found = awaited_.find(serial);
    return found == awaited_.end() ? nullptr : &found->second;
}

std::string NetworkManager::pathOf(enum_Interface code) const {
    const auto found = paths_.find(code);
    return found == paths_.end() ? std::string() : found->second;
}

void NetworkManager::httpRequestBusiness(enum_Interface code, uint64_t serial) const {
    // The worker gets its own copies: a request started right after this one cannot
    // change them under it.
    eng::WorkerThreads::start([url = requestUrl, body = requestBody, code, serial] {
        auto request = std::make_shared<eng::HttpRequest>();
        request->method = eng::HttpRequest::Method::Post;
        request->url = url;
        request->body = body;
        request->tag = kRequestTag;
        // Only the code and number are captured, and the manager is looked up when the reply
        // comes, so no pointer to a dropped manager is held.
        request->callback = [code, serial](const eng::HttpResponse& response) {
            getInstance()->onHttpRequestCompleted(response, code, serial);
        };
        eng::HttpClient::instance().send(std::move(request));
    });
}

char NetworkManager::ToHex(unsigned value) {
    // The mask lets UrlEncode pass a whole byte for the low digit: 0xE9 gives 'E' from byte >> 4
    // and '9' from byte itself.
    value &= 0xf;
    return static_cast<char>(value < 10 ? '0' + value : 'A' + (value - 10));
}

std::string NetworkManager::UrlEncode(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 3);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Written as ranges because isalnum depends on the locale. Bytes from 0x80 up match none
        // of them, so UTF-8 text is escaped byte by byte: C3 A9 becomes %C3%A9.
        const bool asciiAlnum =
            (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
        if (asciiAlnum || byte == '-' || byte == '_' || byte == '.' || byte == '~') {
            out.push_back(c);
        } else if (byte == ' ') {
            out.push_back('+');
        } else {
            out.push_back('%');
            out.push_back(ToHex(byte >> 4));
            out.push_back(ToHex(byte));
        }
    }
    return out;
}

void NetworkManager::onHttpRequestCompleted(const eng::HttpResponse& response, enum_Interface code, uint64_t serial) {
    eng::log("response code: %ld", response.code);
    if (!response.succeeded) {
        eng::log("response failed");
        eng::log("error buffer: %s", response.error.c_str());
        // Dropped before the failure is posted, so requestsInFlight no longer counts this request
        // while listeners run.
        awaited_.erase(serial);
        WaittingLayer::setConnectString(kDisconnected);
        postRequestFailed(code);
        return;
    }
    // Settled before parsing, because handling the reply may send another request and raise
    // requestsSent_.
    const bool latest = serial == requestsSent_;
    if (latest) httpState.received = true;
    const bool valid = efficacyData(response.body);
    if (latest) {
        httpState.valid = valid;
        httpState.text = valid ? response.body : std::string();
    }
    // An older reply is parsed as well; whether it may still change anything is for ReplyOrder to
    // decide inside PareJson.
    if (valid) {
        RequestData::getInstance()->PareJson(response.body, code, serial);
    } else {
        postRequestFailed(code);
    }
    // Kept until the parser has returned, since sentText answers null once the entry is gone.
    awaited_.erase(serial);
    // A request the reply's handling sent (a list asked for again) is the latest now.
    if (serial == requestsSent_) replyDone = true;
}

void NetworkManager::postRequestFailed(enum_Interface code) {
    eng::NotificationCenter::instance().post(Notify::requestFailed, eng::IntObject::create(static_cast<int>(code)));
    RequestData::getInstance()->afterFailure(code);
}

// Checks the syntax only and drops the document; PareJson parses the text again. A bare 5 passes
// here and is turned down there for not being an object.
bool NetworkManager::efficacyData(const std::string& text) {
    rapidjson::Document document;
    std::string error;
    if (!eng::JsonText::parse(text, document, &error)) {
        eng::log("GetParseError%s\n", error.c_str());
        WaittingLayer::setConnectString(kUnreadableReply);
        return false;
    }
    return true;
}
