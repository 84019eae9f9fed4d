// HttpClient.h — the one way a host talks HTTP from the game's thread, on any host.
//
// A request goes out at once and its answer comes back later: the frame never waits for a
// server. This class keeps the bookkeeping every host shares (ids, callbacks, cancelling,
// the answers waiting for the game's thread); each host fills in how a request travels by
// overriding start() (the desktop's on libcurl and a worker thread, host/desktop/
// CurlHttpClient; the browser's on fetch) and calls arrived() with the answer, from any
// thread. Answers are handed over on the game's thread, inside poll(), which the host calls
// once per frame before the game's frame; so a callback may touch views and settings like
// any other code of the frame.
//
// A server that cannot be reached (no route, a refused connection, a timeout, an address the
// client will not open) is an answer too: status 0 with the reason in `error`. An HTTP error
// (4xx, 5xx) is a reached server: its status, its body, and an empty `error`.
// Depends on the standard library only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace host {

/// What to send.
struct HttpRequest {
    std::string method = "GET";  ///< "GET", "POST", "PUT", ...
    std::string url;             ///< an absolute http(s) address, query included
    /// Extra header lines as (name, value), e.g. {"Authorization", "Bearer ..."}.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;            ///< sent as it is; empty for none
    std::string contentType;     ///< the body's Content-Type; empty: no such header
    double timeoutSeconds = 10;  ///< the whole exchange, connecting included
};

/// What came back.
struct HttpResponse {
    int status = 0;     ///< the HTTP status; 0 when the server could not be reached
    std::string body;   ///< the answer's body (also of an error status)
    std::string error;  ///< why the server could not be reached; empty when it answered
    /// True when a server answered, whatever its status.
    bool reached() const { return status != 0; }
};

/// Sends requests without blocking and delivers their answers in poll().
class HttpClient {
public:
    /// Called on the game's thread, from poll(), once per request sent and not cancelled.
    using Callback = std::function<void(const HttpResponse&)>;
    /// Names a request in flight, to cancel it. 0 is never a request's id.
    using RequestId = std::uint64_t;

    HttpClient() = default;
    virtual ~HttpClient() = default;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// Starts `request` and returns at once; `done` is called with its answer in a later
    /// poll() (never inside send() itself, even when the request fails at once).
    RequestId send(HttpRequest request, Callback done);
    /// Forgets the request `id`: its callback is never called and its answer, if it still
    /// comes, is dropped. Unknown or finished ids are ignored.
    void cancel(RequestId id);
    /// Calls the callbacks of the answers that have arrived since the last poll, in the
    /// order they arrived. Call on the game's thread, once per frame.
    void poll();
    /// Requests sent whose callback has been neither called nor cancelled.
    std::size_t pending() const { return callbacks_.size(); }

protected:
    /// Sends `request` on its way, without waiting for it; its answer goes to arrived(id, ...)
    /// exactly once, later, from any thread (also when it cannot be sent at all).
    virtual void start(RequestId id, HttpRequest request) = 0;
    /// The answer of request `id`; thread-safe. The game's thread gets it at the next poll().
    void arrived(RequestId id, HttpResponse response);

private:
    // Touched on the game's thread only.
    std::map<RequestId, Callback> callbacks_;
    RequestId last_ = 0;
    // Filled from any thread, emptied by poll().
    std::mutex mutex_;
    std::vector<std::pair<RequestId, HttpResponse>> arrived_;
};

}  // namespace host
