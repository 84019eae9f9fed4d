// StoredLeaderboard.h — the web build's leaderboard: the best scores of each board in the
// browser's storage.
//
// A board is one value of a key-value store of its own (eng::KeyValueStore, the browser's
// storage on the web): its best kKeptRows rows, best first, ties in the order they were
// reported, one "score<TAB>time<TAB>player" line each. A report rewrites the board's value in
// one write, so a board is never half updated. Only the best ten are ever shown, so lower
// rows go. Depends on ScoreBoard.h, LazyStore.h, EscapedText.h, eng/KeyValueStore.h.
#pragma once

#include <string>
#include <vector>

#include "LazyStore.h"
#include "ScoreBoard.h"

namespace host {

/// The boards in a store at `path`.
class StoredLeaderboard : public ScoreBoard {
public:
    /// Rows a board keeps.
    static constexpr size_t kKeptRows = 100;

    explicit StoredLeaderboard(std::string path);
    ~StoredLeaderboard() override;
    StoredLeaderboard(const StoredLeaderboard&) = delete;
    StoredLeaderboard& operator=(const StoredLeaderboard&) = delete;

    bool open() override;
    bool report(const std::string& board, const std::string& player, int score, long long time) override;
    std::vector<LeaderboardEntry> top(const std::string& board, int count) override;

private:
    /// The kept rows of `board`, best first (ranks numbered).
    std::vector<LeaderboardEntry> rows(const std::string& board);

    LazyStore store_;
};

}  // namespace host
