/*
 * Runs HTTP exchanges on one background thread through libcurl's multi interface. start() queues a
 * Transfer under the mutex and wakes the thread, which it creates on first use; run() takes over
 * the queue, begin() configures a handle for each entry, and finish() turns the libcurl result
 * into an HttpResponse for the completion. incoming_ and stopping_ are shared under the mutex,
 * while active_ belongs to the I/O thread until shutdown() has joined it. On the I/O thread
 * completions run without the mutex, so they can call start().
 */
#include "engine/io/CurlTransport.h"

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/Log.h"

namespace eng {
namespace {

using Clock = std::chrono::steady_clock;

CURLM* multiOf(void* handle) { return static_cast<CURLM*>(handle); }

// curl_global_init has to come before other libcurl use; the flag also makes a transport built on
// a second thread wait until it has finished.
void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The longest the I/O thread sleeps when nothing is due.
constexpr std::chrono::milliseconds kIdleWait{1000};

}  // namespace

// All of it is touched by the I/O thread only (and by shutdown() once that has ended).
struct CurlTransport::Transfer {
    // Keeps the request alive while libcurl reads the POST body directly from it.
    std::shared_ptr<const HttpRequest> request;
    Completion done;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    char errorText[CURL_ERROR_SIZE] = {};
    // The read timeout runs from the moment the connection stands, and restarts with
    // every byte received or sent.
    Clock::duration readTimeout = Clock::duration::zero();
    bool connected = false;
    // Set when run() ends the exchange itself; finish() needs it to tell a read timeout from a
    // connect timeout, as both arrive as CURLE_OPERATION_TIMEDOUT.
    bool stalled = false;
    Clock::time_point lastActivity;
    curl_off_t uploaded = 0;

    void touch() { lastActivity = Clock::now(); }
    // Zero or less: the exchange is overdue.
    Clock::duration readTimeLeft(Clock::time_point now) const { return lastActivity + readTimeout - now; }
    // False until the connection stands, so name lookup and connecting do not use up the read
    // timeout; a zero timeout means no watch at all.
    bool watched() const { return connected && readTimeout > Clock::duration::zero(); }

    // Returning anything but the number of bytes offered would make libcurl abort the transfer.
    static size_t onBody(char* data, size_t size, size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        t->body.append(data, size * count);
        t->touch();
        return size * count;
    }
    static size_t onHeader(char*, size_t size, size_t count, void* self) {
        static_cast<Transfer*>(self)->touch();
        return size * count;
    }
    // libcurl also calls this when nothing has moved, so only a changed upload count is activity:
    // going from 0 to 16384 restarts the timeout, a second call with 16384 does not. A non-zero
    // return would abort the transfer.
    static int onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploadedNow) {
        auto* t = static_cast<Transfer*>(self);
        if (uploadedNow != t->uploaded) {
            t->uploaded = uploadedNow;
            t->touch();
        }
        return 0;
    }
    static int onConnected(void* self, char*, char*, int, int) {
        auto* t = static_cast<Transfer*>(self);
        t->connected = true;
        t->touch();
        return CURL_PREREQFUNC_OK;
    }

    Transfer(std::shared_ptr<const HttpRequest> r, Completion d) : request(std::move(r)), done(std::move(d)) {}
    // The handle goes first because it still refers to the header list. It must already be out of
    // the multi handle.
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
};

CurlTransport::CurlTransport() { initCurlOnce(); }

CurlTransport::~CurlTransport() { shutdown(); }

// The completion is not called for a request that arrives while shutdown() is under way.
void CurlTransport::start(std::shared_ptr<const HttpRequest> request, Completion done) {
    auto transfer = std::make_unique<Transfer>(std::move(request), std::move(done));
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return;
    // Also true after a shutdown(), so a later start() sets up a new multi handle and thread.
    if (!multi_) {
        multi_ = curl_multi_init();
        if (!multi_) {
            finish(*transfer, CURLE_FAILED_INIT);
            return;
        }
        thread_ = std::thread(&CurlTransport::run, this);
    }
    incoming_.push_back(std::move(transfer));
    // A wakeup sent while the thread is not polling makes its next poll return at once, so a
    // request queued just after the swap in run() is not left waiting.
    curl_multi_wakeup(multiOf(multi_));
}

// Drops queued and active transfers without calling their completions. Must not run on the I/O
// thread, which it joins.
void CurlTransport::shutdown() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!multi_) return;
        stopping_ = true;
        curl_multi_wakeup(multiOf(multi_));
    }
    // Joined without the mutex, since run() needs it to see stopping_.
    thread_.join();
    for (auto& transfer : active_) curl_multi_remove_handle(multiOf(multi_), transfer->easy);
    active_.clear();
    std::lock_guard<std::mutex> lock(mutex_);
    incoming_.clear();
    curl_multi_cleanup(multiOf(multi_));
    multi_ = nullptr;
    stopping_ = false;
}

void CurlTransport::run() {
    CURLM* multi = multiOf(multi_);
    for (;;) {
        std::vector<std::unique_ptr<Transfer>> arrived;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_) return;
            arrived.swap(incoming_);
        }
        // Outside the lock, because begin() can fail at once and call a completion that calls
        // start().
        for (auto& transfer : arrived) begin(std::move(transfer));

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            auto it = std::find_if(active_.begin(), active_.end(),
                                   [&](const auto& t) { return t->easy == message->easy_handle; });
            const CURLcode code = message->data.result;  // read before the handle is removed
            // Detached before finish() gives the request away, as libcurl may read the body from
            // it until then. The completion can only add to incoming_ through start(), so the
            // iterator stays valid.
            curl_multi_remove_handle(multi, (*it)->easy);
            finish(**it, code);
            active_.erase(it);
        }

        // libcurl has no timeout for a silent peer; the read timeout is watched here.
        const Clock::time_point now = Clock::now();
        // Shortened to the nearest read deadline. With a 5 s timeout, 4.7 s of silence leaves a
        // wait of 300 ms; after 3 s the remaining 2 s exceed kIdleWait, which stays.
        Clock::duration wait = kIdleWait;
        for (auto it = active_.begin(); it != active_.end();) {
            Transfer& transfer = **it;
            if (!transfer.watched()) {
                ++it;
                continue;
            }
            const Clock::duration timeLeft = transfer.readTimeLeft(now);
            if (timeLeft > Clock::duration::zero()) {
                wait = std::min(wait, timeLeft);
                ++it;
                continue;
            }
            transfer.stalled = true;
            curl_multi_remove_handle(multi, transfer.easy);
            finish(transfer, CURLE_OPERATION_TIMEDOUT);
            it = active_.erase(it);
        }
        // Rounded up: 0.4 ms cut to 0 would make the loop spin until the deadline.
        const auto waitMs = std::chrono::ceil<std::chrono::milliseconds>(wait).count();
        curl_multi_poll(multi, nullptr, 0, static_cast<int>(waitMs), nullptr);
    }
}

void CurlTransport::begin(std::unique_ptr<Transfer> transfer) {
    const HttpRequest& request = *transfer->request;
    transfer->easy = curl_easy_init();
    CURL* easy = transfer->easy;
    if (!easy) {
        finish(*transfer, CURLE_OUT_OF_MEMORY);
        return;
    }
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for timeouts, which does not suit a program with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // libcurl writes here for as long as the handle lives; the Transfer stays at one address while
    // its unique_ptr moves between lists.
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    // Without this libcurl never calls onProgress, and a long upload would look like silence.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &Transfer::onConnected);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, transfer.get());
    const double connect = request.connectTimeout.value_or(0);
    // Rounded up because libcurl reads 0 as its default: 0.0004 s becomes 1 ms. Without a positive
    // value that default applies.
    if (connect > 0) curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::ceil(connect * 1000)));
    const double read = request.readTimeout.value_or(0);
    if (read > 0) {
        transfer->readTimeout = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(read));
    }
    if (request.method == HttpRequest::Method::Post) {
        // libcurl sends a request again when a reused connection closes before the reply; the
        // server may have carried a POST out by then, so a POST takes a connection of its own.
        curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // The explicit size lets the body contain zero bytes; POSTFIELDS stores only the pointer.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    // No "Expect: 100-continue" round trip before larger bodies.
    transfer->headers = curl_slist_append(transfer->headers, "Expect:");
    for (const std::string& header : request.headers) {
        transfer->headers = curl_slist_append(transfer->headers, header.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);

    // The transfer itself starts with the curl_multi_perform() that follows in run().
    const CURLMcode added = curl_multi_add_handle(multiOf(multi_), easy);
    if (added != CURLM_OK) {
        finish(*transfer, CURLE_FAILED_INIT);
        return;
    }
    active_.push_back(std::move(transfer));
}

// Call once per transfer: it moves the body and the request out. Status stays 0 when no response
// came, and declared stays -1 when the length is unknown.
void CurlTransport::finish(Transfer& transfer, int curlCode) {
    const HttpRequest& request = *transfer.request;
    long status = 0;
    curl_off_t declared = -1;
    if (transfer.easy) {
        curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_getinfo(transfer.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &declared);
    }
    std::string body = std::move(transfer.body);
    // The phrase tells the kind of failure; libcurl's own text follows for the details.
    auto fail = [&](std::string phrase) {
        phrase += ": ";
        // libcurl knows nothing of a stall, so the text is made here, such as "read timeout: no
        // data for 2.5 s".
        if (transfer.stalled) {
            phrase += "no data for " + formatText("%g", request.readTimeout.value_or(0)) + " s";
        } else {
            phrase += transfer.errorText[0] ? transfer.errorText : curl_easy_strerror(static_cast<CURLcode>(curlCode));
        }
        transfer.done(HttpResponse::failed(std::move(transfer.request), status, std::move(body), std::move(phrase)));
    };

    switch (static_cast<CURLcode>(curlCode)) {
        case CURLE_OK: {
            // An empty body is a reply only when the server said so; otherwise the
            // connection ended before the reply did.
            const bool success = status >= 200 && status < 300;
            const bool declaredEmpty = success && (declared == 0 || status == 204);
            // An empty 204, or a 200 declaring length 0, is received; an empty 200 without a
            // length and an empty 301 fail. An empty 404 is still received, so the caller sees its
            // status.
            if (body.empty() && status < 400 && !declaredEmpty) {
                // Outside 2xx no empty body is a reply, whatever it declares: say which status came.
                std::string phrase = success ? "empty reply: no body and no Content-Length: 0"
                                             : "empty reply: HTTP status " + std::to_string(status) + " with no body";
                transfer.done(HttpResponse::failed(std::move(transfer.request), status, std::move(body),
                                                   std::move(phrase)));
                return;
            }
            transfer.done(HttpResponse::received(std::move(transfer.request), status, std::move(body)));
            return;
        }
        case CURLE_COULDNT_CONNECT: {
            long osError = 0;
            curl_easy_getinfo(transfer.easy, CURLINFO_OS_ERRNO, &osError);
            fail(osError == ECONNREFUSED ? "connection refused" : "cannot connect");
            return;
        }
        case CURLE_COULDNT_RESOLVE_HOST:
            fail("host not found");
            return;
        case CURLE_OPERATION_TIMEDOUT:
            // libcurl itself only times the connection set-up.
            fail(transfer.stalled ? "read timeout" : "connect timeout");
            return;
        case CURLE_PARTIAL_FILE:
            // The size is read before fail() moves the body away. A chunked reply declares no
            // length and shows "?".
            fail("truncated reply: got " + std::to_string(body.size()) + " of " +
                 (declared >= 0 ? std::to_string(declared) : std::string("?")) + " bytes");
            return;
        case CURLE_GOT_NOTHING:
            fail("no reply");
            return;
        default:
            fail("transfer failed");
            return;
    }
}

}  // namespace eng
