// RunSender.h — sends the finished sessions of a queue to the score server in the order they
// were played, through an HttpClient: one request at a time, each answer handled in the
// client's poll(), so the game's thread never waits for the server.
//
// The first time it makes the player (POST /v1/players) and keeps the id and token where the
// queue keeps them; then each run goes as it is (POST /v1/runs). A 202 takes the run out of the
// queue, a refusal (4xx) keeps it aside, and a server that cannot be reached, or says 5xx or
// 429, is tried again later: one second first, then twice as long each time up to five
// minutes. A 401 (a server that no longer knows the player: a new database) makes the player
// again. The web host uses it over the browser's fetch and its storage.
// Depends on HttpClient.h, nlohmann-json.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "HttpClient.h"

namespace host {

class RunSender {
public:
    /// Where the runs wait and the player is kept.
    class Queue {
    public:
        virtual ~Queue() = default;
        /// The finished sessions' ids, oldest first.
        virtual std::vector<std::string> waiting() = 0;
        /// The replay text of session `id`; false when it cannot be read.
        virtual bool read(const std::string& id, std::string& text) = 0;
        /// The server has it: out of the queue.
        virtual void sent(const std::string& id) = 0;
        /// The server refused it: kept aside, out of the queue.
        virtual void refused(const std::string& id) = 0;
        /// The kept player's text ("" for none) and keeping a new one.
        virtual std::string player() = 0;
        virtual void keepPlayer(const std::string& text) = 0;
    };
    using Clock = std::function<double()>;  ///< seconds, any origin

    /// The retry after the first failure, and the longest, in seconds.
    static constexpr double kFirstRetry = 1, kLastRetry = 300;

    /// Sends to the server at `serverUrl` (an http(s) address) with `http`.
    RunSender(std::string serverUrl, Queue& queue, HttpClient& http, Clock clock);
    ~RunSender();
    RunSender(const RunSender&) = delete;
    RunSender& operator=(const RunSender&) = delete;

    /// A session joined the queue: it goes at the next frame(), unless the server did not
    /// answer a moment ago (then at the next retry).
    void wake();
    /// Starts the next request when one is due. Call once per frame, after the client's poll().
    void frame();

    /// The player's id on the server ("" before it is known).
    const std::string& playerId() const { return playerId_; }
    /// The server did not answer the last request: waiting `retryIn()` seconds more.
    bool backingOff() const { return backingOff_; }
    double retryIn() const;
    /// A request is on its way.
    bool busy() const { return request_ != 0; }
    /// The server's ids of the runs it took, in order.
    const std::vector<std::string>& runsTaken() const { return taken_; }

private:
    void makePlayer();
    void sendRun(const std::string& id);
    void failed();
    void succeeded();

    std::string url_;
    Queue& queue_;
    HttpClient& http_;
    Clock clock_;
    std::string playerId_, token_;
    HttpClient::RequestId request_ = 0;
    bool woken_ = true;  // at the start: what an earlier page left waits
    bool backingOff_ = false;
    double retry_ = kFirstRetry, nextTry_ = 0;
    std::vector<std::string> taken_;
};

}  // namespace host
