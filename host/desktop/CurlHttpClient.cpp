// CurlHttpClient.cpp — one HTTP exchange with libcurl, and the worker thread that runs them.
#include "CurlHttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <string>

namespace host {

namespace {

// Runs blocking libcurl exchanges, on the caller's thread through perform() or on one worker
// thread. start() queues a request under the mutex and wakes work(), which takes the oldest,
// performs it with the lock released and passes the answer to arrived(). The stopping_ flag, set
// by the destructor, ends the worker's wait and also cuts short a transfer in flight, through the
// progress callback.
size_t collect(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    // Any count other than the one offered makes libcurl fail the transfer.
    return size * count;
}

// Cuts a transfer short once the flag it watches is set.
int abortWhenStopping(void* stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return stop && static_cast<const std::atomic<bool>*>(stop)->load() ? 1 : 0;
}

}  // namespace

HttpResponse CurlHttpClient::perform(const HttpRequest& request, const std::atomic<bool>* stop) {
    HttpResponse response;
    CURL* curl = curl_easy_init();
    if (!curl) {
        response.error = "the HTTP library cannot start";
        return response;
    }
    curl_slist* headers = nullptr;
    // With no type given, libcurl would call a POST's body a form; "Content-Type:" removes it.
    headers = curl_slist_append(headers, ("Content-Type: " + request.contentType).c_str());
    for (const auto& [name, value] : request.headers)
        headers = curl_slist_append(headers, (name + ": " + value).c_str());
    // At least 1 ms, since libcurl takes a total timeout of 0 as no limit.
    const long timeoutMs = std::max(1L, static_cast<long>(request.timeoutSeconds * 1000));
    char why[CURL_ERROR_SIZE] = "";
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    if (request.method == "POST") {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
    } else if (request.method != "GET") {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    if (request.method != "GET") {
        // libcurl keeps only the pointer, so the body must stay alive until the transfer ends; the
        // explicit size lets it contain zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response.body);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, why);
    // Connecting gets at most 5 s of the total: a 30 s request gives up on it after 5 s, a 2 s one
    // after 2 s.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, std::min(timeoutMs, 5000L));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // other threads: no SIGALRM for name lookups
    // Progress reporting is off by default, and without it abortWhenStopping would never be
    // called.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, abortWhenStopping);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(stop));
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    if (code == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    response.status = static_cast<int>(status);
    // Status 0 marks a failed exchange, whose partial body is dropped; a 404 is still an answer
    // and keeps its body.
    if (response.status == 0) {
        response.body.clear();
        response.error = *why ? why : curl_easy_strerror(code);
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return response;
}

CurlLibrary::CurlLibrary() { curl_global_init(CURL_GLOBAL_DEFAULT); }

CurlLibrary::~CurlLibrary() { curl_global_cleanup(); }

CurlHttpClient::CurlHttpClient() {
    thread_ = std::thread([this] { work(); });
}

CurlHttpClient::~CurlHttpClient() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex so that the worker cannot miss the wake between testing its
        // condition and going to sleep.
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void CurlHttpClient::start(RequestId id, HttpRequest request) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        waiting_.emplace_back(id, std::move(request));
    }
    wake_.notify_all();
}

void CurlHttpClient::work() {
    for (;;) {
        std::pair<RequestId, HttpRequest> next;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return stopping_.load() || !waiting_.empty(); });
            // Tested before the queue is read, so requests still waiting are dropped.
            if (stopping_) return;
            next = std::move(waiting_.front());
            waiting_.pop_front();
        }
        arrived(next.first, perform(next.second, &stopping_));
    }
}

}  // namespace host
