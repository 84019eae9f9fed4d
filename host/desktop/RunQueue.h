// RunQueue.h — the runs waiting for the score server, in the save folder's "server-queue".
//
// Each session is recorded into a file of its own, named by when it started (so the names'
// order is the order played), with ".part" while it is being written; a finished session
// loses the ".part" and waits there until the server took it. The session holding a ".part"
// keeps a lock on it (flock) until it is finished, so a second copy of the game started
// meanwhile leaves it alone. A ".part" that nobody holds was left by a crash: at the next
// start it is closed where its recording stops (closeCutRecording) and joins the queue in its
// place, so the runs after it still start where the server's replays leave the player; one
// that cannot be closed (cut inside its header) is kept aside. A file the server refused is
// kept aside in "refused/", never deleted unread. Depends on ReplayFile.h.
#pragma once

#include <string>
#include <vector>

namespace host {

class RunQueue {
public:
    explicit RunQueue(const std::string& saveDir);
    ~RunQueue();
    RunQueue(const RunQueue&) = delete;
    RunQueue& operator=(const RunQueue&) = delete;

    /// Makes and locks the file a new session is recorded into ("" when it cannot be made).
    std::string startSession();
    /// Moves a recorded session into the queue and lets go of its lock.
    bool finishSession(const std::string& partPath);
    /// The finished sessions, oldest first.
    std::vector<std::string> waiting() const;
    /// Takes a run out of the queue once the server has it.
    void sent(const std::string& path);
    /// Keeps a run the server refused, out of the queue.
    void refused(const std::string& path);
    /// What recoverUnfinished did with the sessions of copies that crashed.
    struct Recovered {
        int closed = 0;    ///< closed where they stopped and queued
        int setAside = 0;  ///< could not be closed: kept in "refused/"
    };
    /// Closes and queues the unfinished files nobody holds (their copy crashed); files a
    /// running copy holds stay as they are.
    Recovered recoverUnfinished();

    const std::string& folder() const { return folder_; }

private:
    std::string folder_;
    std::string lockedPath_;  // this session's file, while it is recorded
    int lockFd_ = -1;         // its lock
};

}  // namespace host
