// RunQueue.h — the runs waiting for the score server, in the save folder's "server-queue".
//
// Each session is recorded into a file of its own, named by when it started (so the names'
// order is the order played), with ".part" while it is being written; a finished session
// loses the ".part" and waits there until the server took it. A ".part" left by a crash has
// no closing line and can never be verified: it is dropped at the next start. A file the
// server refused is kept aside in "refused/", never deleted unread. Depends on nothing of the game.
#pragma once

#include <string>
#include <vector>

namespace host {

class RunQueue {
public:
    explicit RunQueue(const std::string& saveDir);

    /// The file a new session is recorded into ("" when the folder cannot be made).
    std::string startSession();
    /// Moves a recorded session into the queue.
    bool finishSession(const std::string& partPath);
    /// The finished sessions, oldest first.
    std::vector<std::string> waiting() const;
    /// Takes a run out of the queue once the server has it.
    void sent(const std::string& path);
    /// Keeps a run the server refused, out of the queue.
    void refused(const std::string& path);
    /// Drops the unfinished files of sessions that crashed; how many there were.
    int dropUnfinished();

    const std::string& folder() const { return folder_; }

private:
    std::string folder_;
};

}  // namespace host
