// StoredRunQueue.h — the runs waiting for the score server, in the browser's storage.
//
// The web build's queue, as the desktop's is a folder: each session (the page's life, from
// its start to pagehide) is recorded into a store of its own in the save folder's name, as
// numbered parts, one written each second and at the end, so the page spends a storage write
// a second, not one per touch. A session's id is the time it started, so the ids' order is the
// order played. While a page records a session it writes the session's heartbeat every few
// seconds; a session still unfinished whose heartbeat stopped was left by a page that died
// (the browser killed it without pagehide): the next page closes it where its recording
// stops (closeCutRecording) and queues it in its place, so the runs after it still start where
// the server's replays leave the player. A page beside it (another tab) keeps its heartbeat
// going and is left alone. What cannot be closed, or what the server refused, is kept aside.
// The player made on the server is kept here too.
// Depends on RunSender.h, ReplayFile.h, LazyStore.h, eng/KeyValueStore.h.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LazyStore.h"
#include "ReplayFile.h"
#include "RunSender.h"

namespace host {

class StoredRunQueue : public RunSender::Queue {
public:
    using Clock = std::function<double()>;  ///< seconds since the epoch (the sessions' ids)
    /// A session's heartbeat, and how long without one makes it a dead page's.
    static constexpr double kBeatSeconds = 2, kDeadAfterSeconds = 10;
    /// How often a recording's new lines are written.
    static constexpr double kWriteSeconds = 1;

    /// The queue in the store at `path`.
    StoredRunQueue(std::string path, Clock clock);

    /// Starts a session: its id, and the output its recording goes to (null when the
    /// storage keeps nothing).
    std::unique_ptr<ReplayOutput> startSession(std::string& id);
    /// The recording of `id` is closed: it joins the queue.
    void finishSession(const std::string& id);
    /// Keeps the heartbeat of the session being recorded going (call every frame; writes
    /// every kBeatSeconds).
    void beat(const std::string& id);
    /// Closes and queues the unfinished sessions whose page died; what it did.
    struct Recovered {
        int closed = 0, setAside = 0;
    };
    Recovered recoverUnfinished();

    /// Sessions by state, oldest first.
    std::vector<std::string> sessions(const std::string& state);

    // RunSender::Queue
    std::vector<std::string> waiting() override { return sessions(kFinished); }
    bool read(const std::string& id, std::string& text) override;
    void sent(const std::string& id) override;
    void refused(const std::string& id) override;
    std::string player() override;
    void keepPlayer(const std::string& text) override;

    static constexpr const char* kRecording = "recording";
    static constexpr const char* kFinished = "finished";
    static constexpr const char* kRefused = "refused";

private:
    class Output;
    eng::KeyValueStore* store() { return store_.get(); }
    void setState(const std::string& id, const std::string& state);
    void forget(const std::string& id);
    /// Appends `text` to session `id` as its next part; false when the storage refused it.
    bool append(const std::string& id, const std::string& text);

    LazyStore store_;
    Clock clock_;
    double lastBeat_ = -1e300;
};

}  // namespace host
