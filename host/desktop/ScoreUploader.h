// ScoreUploader.h — sends the finished sessions of the run queue to the score server, in
// the order they were played, on a thread of its own: the frame loop never waits for it.
//
// The first time it makes the player (POST /v1/players) and keeps the id and token in the
// save folder ("server-player", readable by the user only). Each run is POSTed as it is; a
// 202 takes it out of the queue, a refusal (4xx) keeps it aside, and a server that cannot
// be reached (or says 5xx or 429) is tried again later, one second first, then twice as
// long each time up to five minutes. Depends on CurlHttpClient.h (libcurl), nlohmann-json,
// RunQueue.h, eng/Log.h, eng/KeyValueStore.h.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "CurlHttpClient.h"
#include "RunQueue.h"

namespace host {

/// The score server's address: `given` on the command line, which is then saved with the
/// other settings, else the one saved before ("" for none). The save folder must be set.
std::string chooseScoreServer(const std::string& given);

/// The player this save folder has on a score server.
struct ServerPlayer {
    std::string id, token;  ///< both empty when there is none
};

/// The file in `saveDir` that keeps the player made on the score server.
std::string serverPlayerFile(const std::string& saveDir);
/// The player kept in `file` (serverPlayerFile) for the server at `serverUrl`; none when the
/// file is missing, damaged, incomplete or was made for another server.
ServerPlayer savedServerPlayer(const std::string& file, const std::string& serverUrl);
/// Keeps `player` of the server at `serverUrl` in `file`, readable by the user only, written
/// whole (a new file moved over the old one). False when it could not be written.
bool saveServerPlayer(const std::string& file, const std::string& serverUrl, const ServerPlayer& player);

class ScoreUploader {
public:
    ScoreUploader(std::string serverUrl, const std::string& saveDir);
    ~ScoreUploader();
    ScoreUploader(const ScoreUploader&) = delete;
    ScoreUploader& operator=(const ScoreUploader&) = delete;

    void start();
    /// A session joined the queue: try now.
    void wake();
    /// Waits up to `seconds` for the queue to empty (the last session at exit), unless the
    /// server did not answer the last try, then stops.
    void finish(double seconds);

    /// The player's id on the server ("" before it is known).
    std::string playerId() const;
    /// The server's address, as the uploader sends to it.
    const std::string& serverUrl() const { return url_; }
    RunQueue& queue() { return queue_; }

private:
    void work();
    bool ensurePlayer();
    enum class Sent { Taken, Refused, Later };
    Sent send(const std::string& path);

    CurlLibrary library_;  // first: set up before the thread starts, released after it ends
    std::string url_, credentials_;
    RunQueue queue_;
    std::string playerId_, token_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool woken_ = false;
    bool idle_ = false;        // the queue was empty when last looked at
    bool backingOff_ = false;  // the server did not answer: waiting to try again
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace host
