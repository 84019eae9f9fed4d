// CurlHttpClient.h — the desktop's HTTP client: libcurl on a worker thread of its own.
//
// Requests wait in a queue and go out one after the other on the worker thread; their
// answers reach the game's thread through HttpClient::poll(). Only http and https addresses
// are opened, and no redirection is followed. perform() is the same exchange done on the
// caller's thread, for code that already runs off the frame (the score uploader's thread).
// Destroying the client stops the request in flight and drops the ones waiting.
// Depends on HttpClient.h, libcurl.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "HttpClient.h"

namespace host {

/// Holds libcurl's global set-up for as long as it lives. Make it on the game's thread
/// before any thread uses libcurl: the set-up is not thread-safe.
class CurlLibrary {
public:
    CurlLibrary();
    ~CurlLibrary();
    CurlLibrary(const CurlLibrary&) = delete;
    CurlLibrary& operator=(const CurlLibrary&) = delete;
};

class CurlHttpClient : public HttpClient {
public:
    CurlHttpClient();
    ~CurlHttpClient() override;

    /// Sends `request` and waits for its answer, on the caller's thread. A non-null `stop`
    /// that becomes true cuts the exchange short (an answer of status 0).
    static HttpResponse perform(const HttpRequest& request, const std::atomic<bool>* stop = nullptr);

protected:
    void start(RequestId id, HttpRequest request) override;

private:
    void work();

    CurlLibrary library_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::pair<RequestId, HttpRequest>> waiting_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace host
