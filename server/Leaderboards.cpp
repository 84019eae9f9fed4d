// Leaderboards.cpp — the best kept with its counts; a window of rows and its ranks.
#include "Leaderboards.h"

#include <algorithm>

#include "BoardSql.h"

namespace server {

namespace {

// Scores are counted per score and per range at three levels, each range holding 64 of the
// level below (BoardSql.h).
constexpr int kRangeBits = 6;
constexpr int kRangeLevels = 3;

long long rangeOf(long long score, int level) { return score >> (kRangeBits * level); }
// The last score (level 0) or range of `level` in the same range of the level above.
long long lastInParent(long long score, int level) {
    return (rangeOf(score, level + 1) << kRangeBits) + ((1LL << kRangeBits) - 1);
}

long long playersAbove(BoardDatabase& db, const std::string& kind, long long startMs, long long score) {
    return db
        .number(kBoardAboveSql,
                {kind, startMs, score, lastInParent(score, 0), rangeOf(score, 1), lastInParent(score, 1),
                 rangeOf(score, 2), lastInParent(score, 2), rangeOf(score, 3)})
        .value_or(0);
}

void append(std::vector<BoardEntry>& to, std::vector<BoardEntry> rows) {
    to.insert(to.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
}

}  // namespace

void BoardCountChanges::add(const std::string& kind, long long startMs, long long score, long long change) {
    for (int level = 0; level <= kRangeLevels; ++level)
        changes_[{kind, startMs, level, rangeOf(score, level)}] += change;
}

bool BoardCountChanges::apply(BoardDatabase& db) const {
    for (const auto& [row, change] : changes_) {
        if (change == 0) continue;  // a player moved within one range
        const auto& [kind, startMs, level, slot] = row;
        if (!(level == 0 ? db.run(kBoardScoreCountSql, {kind, startMs, slot, change})
                         : db.run(kBoardRangeCountSql,
                                  {kind, startMs, static_cast<long long>(level), slot, change})))
            return false;
    }
    return true;
}

bool keepBest(BoardDatabase& db, const std::string& kind, long long startMs, const std::string& player,
              long long score, long long atMs, const std::string& run, BoardCountChanges& counts) {
    const std::optional<long long> before = db.number(kBestScoreSql, {kind, startMs, player});
    if (before && score <= *before) return true;
    if (!db.run(kBestUpsertSql, {kind, startMs, player, score, atMs, run})) return false;
    counts.add(kind, startMs, score, 1);
    if (before) counts.add(kind, startMs, *before, -1);
    return true;
}

std::vector<BoardEntry> readBoard(BoardDatabase& db, const std::string& kind, long long startMs, int limit,
                                  const std::optional<std::string>& around) {
    const long long rowsWanted = limit;
    std::vector<BoardEntry> rows;
    const std::vector<BoardEntry> me =
        around ? db.entries(kBoardEntrySql, {kind, startMs, *around}) : std::vector<BoardEntry>();
    if (me.empty()) {
        rows = db.entries(kBoardTopRowsSql, {kind, startMs, rowsWanted});
    } else {
        // Half the rows before the player's (fewer near the top), then the player's and after.
        const BoardEntry& mine = me.front();
        const long long beforeWanted = rowsWanted / 2;
        if (beforeWanted > 0) {
            rows = db.entries(kBoardTiedBeforeRowsSql,
                              {kind, startMs, mine.score, mine.atMs, mine.player, beforeWanted});
            if (static_cast<long long>(rows.size()) < beforeWanted)
                append(rows,
                       db.entries(kBoardHigherRowsSql, {kind, startMs, mine.score,
                                                        beforeWanted - static_cast<long long>(rows.size())}));
            std::reverse(rows.begin(), rows.end());
        }
        const long long afterWanted = rowsWanted - static_cast<long long>(rows.size());
        std::vector<BoardEntry> after = db.entries(
            kBoardTiedFromRowsSql, {kind, startMs, mine.score, mine.atMs, mine.player, afterWanted});
        if (static_cast<long long>(after.size()) < afterWanted)
            append(after,
                   db.entries(kBoardLowerRowsSql, {kind, startMs, mine.score,
                                                   afterWanted - static_cast<long long>(after.size())}));
        append(rows, std::move(after));
    }
    if (!rows.empty()) {
        const long long first = rows.front().score;
        rankBoardRows(rows, playersAbove(db, kind, startMs, first),
                      db.number(kBoardScorePlayersSql, {kind, startMs, first}).value_or(0));
    }
    return rows;
}

void rankBoardRows(std::vector<BoardEntry>& rows, long long above, long long firstScorePlayers) {
    // Every player of the first row's score is above the rows of a lower score, and so is
    // every row in between.
    size_t firstLower = 0;
    while (firstLower < rows.size() && rows[firstLower].score == rows.front().score) ++firstLower;
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].rank = i < firstLower ? above + 1
                       : rows[i].score == rows[i - 1].score
                           ? rows[i - 1].rank
                           : above + firstScorePlayers + static_cast<long long>(i - firstLower) + 1;
}

}  // namespace server
