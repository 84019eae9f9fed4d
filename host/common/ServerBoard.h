// ServerBoard.h — the score server's leaderboard, read through the host's HTTP client.
//
// fetch() asks GET /v1/leaderboard for the best rows of a period and, when the player has
// an id on the server and is not among them, asks again with `around` for the player's own
// row; the answer comes back once, in the HTTP client's poll() on the game's thread. A
// server that cannot be reached, answers an error status or answers what is not a board is
// a failure with its reason; a missing own row only leaves the own row out. The player's id
// is asked for at every fetch (a first upload may have made it meanwhile).
// Depends on HttpClient.h, ScoreBoard.h (the rows), nlohmann-json (header only).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "HttpClient.h"
#include "ScoreBoard.h"

namespace host {

/// A board as the server gave it.
struct ServerBoardAnswer {
    bool ok = false;
    std::vector<LeaderboardEntry> top;     ///< best first; `playerId` set on every row
    std::optional<LeaderboardEntry> own;   ///< the player's row, also when it is in `top`
    std::string error;                     ///< why not ok
};

class ServerBoard {
public:
    /// The player's id on the server, "" while there is none.
    using OwnPlayer = std::function<std::string()>;
    using Callback = std::function<void(const ServerBoardAnswer&)>;
    /// How long a board may take before it counts as out of reach.
    static constexpr double kTimeoutSeconds = 5;

    ServerBoard(HttpClient& http, std::string serverUrl, OwnPlayer ownPlayer);
    ~ServerBoard();
    ServerBoard(const ServerBoard&) = delete;
    ServerBoard& operator=(const ServerBoard&) = delete;

    /// Asks for the best `rows` rows of `period` (one of periodKinds(): the server refuses
    /// others) and the player's own; `done` is called once with the answer. A fetch still
    /// under way is dropped.
    void fetch(const std::string& period, int rows, Callback done);
    /// Drops the fetch under way, if any: its callback is not called.
    void cancel();
    const std::string& serverUrl() const { return url_; }

    /// The rows of a board's JSON body (names cleaned as ScoreBoard::playerName does); false
    /// with `why` when it is not one.
    static bool parseEntries(const std::string& body, std::vector<LeaderboardEntry>& rows, std::string& why);
    /// Seconds since 1970 of a "YYYY-MM-DDTHH:MM:SSZ" time; -1 when it is not one.
    static long long parseTime(const std::string& iso);

private:
    std::string boardUrl(const std::string& period, int limit, const std::string& around) const;
    /// A board request; `done` gets the rows or the failure.
    void request(const std::string& url, std::function<void(ServerBoardAnswer)> done);

    HttpClient& http_;
    std::string url_;
    OwnPlayer ownPlayer_;
    HttpClient::RequestId inFlight_ = 0;
};

}  // namespace host
