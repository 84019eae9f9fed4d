// WebScoreSession.h — the page's session recorded and the sessions sent to the score server.
//
// With a score server (the build's SL_SCORE_SERVER, or the page's "?server=" address, http or
// https only), the page records its whole life, from before the game's launch to pagehide,
// into the queue in the browser's storage (StoredRunQueue), in the desktop's replay format,
// with the frame time fixed at 1/60 s as a recording needs; the header holds the digest of
// the content the page was built from (the server replays with that content) and the saved
// settings the page starts from. Finished sessions go to the server through fetch in the
// order played (RunSender), retried while offline; a frame never waits for any of it. The
// leaderboard screen reads the server's board through the same fetch (ServerBoard).
// Depends on RunSender.h, StoredRunQueue.h, FetchHttpClient.h, InputRecorder.h, SocialShare.h,
// WebAddress.h, the engine's frame driver and store.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "FetchHttpClient.h"
#include "InputRecorder.h"
#include "RunSender.h"
#include "ServerBoard.h"
#include "SocialShare.h"
#include "StoredRunQueue.h"

namespace eng {
class Platform;
}

namespace host {

class WebScoreSession {
public:
    /// The frame time of a recorded page.
    static constexpr float kFrameTime = 1.0f / 60.0f;
    /// The server's address: the page's "?server=" when it has one, else the build's; "" for
    /// none. An address that is not http(s) is refused, with `why`.
    static std::string chooseServer(std::string& why);

    /// Sessions go to `serverUrl`; the queue lives under `saveDir`; `epochSeconds` names them.
    WebScoreSession(const std::string& serverUrl, const std::string& saveDir, std::function<double()> epochSeconds);
    ~WebScoreSession();
    WebScoreSession(const WebScoreSession&) = delete;
    WebScoreSession& operator=(const WebScoreSession&) = delete;

    /// Before the launch: closes what a dead page left, starts recording (the frame time fixed)
    /// and hears the social call-backs. False (logged) when nothing can be recorded.
    bool start(eng::Platform& window, SocialShare& social);
    /// Before each frame: answers handed over, the next request, the heartbeat.
    void beforeFrame();
    /// After each frame: the saves' mark; the recording closes at the longest replay.
    void afterFrame();
    /// The page goes away (after the game's last saves): the recording closes and joins the
    /// queue, and the state the session ended in is left in the storage (SceneState.h).
    void pageHidden();

    /// The server's leaderboard, read through the page's fetch (the screen's, HostServices).
    ServerBoard& board() { return board_; }

    /// What the queue and the sender are doing, as JSON (for the page's tests).
    std::string describe();

private:
    void closeRecording();

    std::function<double()> clock_;
    StoredRunQueue queue_;
    FetchHttpClient http_;
    RunSender sender_;
    ServerBoard board_;  // its own row: the player the sender keeps
    InputRecorder recorder_;
    SocialShare* social_ = nullptr;
    std::string sessionId_;
    bool recording_ = false;
};

}  // namespace host
