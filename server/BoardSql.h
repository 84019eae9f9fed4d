// BoardSql.h — the leaderboards' SQL, the same for every database the server runs on.
//
// A board is a period ("all"; "week", starting on Monday 00:00 UTC; "day", from 00:00 UTC)
// with its start. Table bests holds each player's best battle of each board it played in,
// kept as battles are verified, so reading a board is a walk along one index however many
// battles are stored. Equal scores share a rank; among them the earlier battle comes first.
//
// A rank is one more than the players who scored more. board_scores counts the players of
// each best score, and board_score_ranges the players of each range of 64 scores, of 64 such
// ranges and of 64 of those (levels 1 to 3), so that count is a sum of at most 63 rows at
// each level below the top, whatever the spread of the scores. A window of rows around a
// player is read from that player's row outwards along the index, never counted down to.
#pragma once

namespace server {

/// The second version of the schema: the boards' bests, filled from the battles stored.
inline constexpr const char* kBestsMigrationSql = R"(
  CREATE TABLE bests(
    period TEXT NOT NULL, start BIGINT NOT NULL, player TEXT NOT NULL,
    score BIGINT NOT NULL, at BIGINT NOT NULL, run TEXT NOT NULL,
    PRIMARY KEY(period, start, player));
  CREATE INDEX bests_by_rank ON bests(period, start, score DESC, at, player, run);  -- covers a board's rows
  INSERT INTO bests(period, start, player, score, at, run)
  SELECT period, start, player, score, at, run FROM (
    SELECT period, start, player, score, at, run,
           ROW_NUMBER() OVER (PARTITION BY period, start, player ORDER BY score DESC, at ASC, id ASC) AS n
    FROM (SELECT k.period,
                 CASE k.period WHEN 'all' THEN 0
                               WHEN 'day' THEN b.at - b.at % 86400000
                               ELSE b.at - b.at % 86400000 - ((b.at / 86400000 + 3) % 7) * 86400000 END AS start,
                 b.player, b.score, b.at, b.run, b.id
          FROM battles b CROSS JOIN (SELECT 'all' AS period UNION ALL SELECT 'week' UNION ALL SELECT 'day') k) c) d
  WHERE n = 1;
)";

/// The third version: how many players of each board have each best score, so that a rank
/// is a sum over the scores above rather than a count of the players above.
inline constexpr const char* kBoardScoresMigrationSql = R"(
  CREATE TABLE board_scores(
    period TEXT NOT NULL, start BIGINT NOT NULL, score BIGINT NOT NULL, players BIGINT NOT NULL,
    PRIMARY KEY(period, start, score));
  INSERT INTO board_scores(period, start, score, players)
  SELECT period, start, score, COUNT(*) FROM bests GROUP BY period, start, score;
)";

/// The fourth version: the players of each range of scores (Leaderboards.cpp), filled from the
/// counts per score.
inline constexpr const char* kBoardRangesMigrationSql = R"(
  CREATE TABLE board_score_ranges(
    period TEXT NOT NULL, start BIGINT NOT NULL, level INTEGER NOT NULL, slot BIGINT NOT NULL,
    players BIGINT NOT NULL, PRIMARY KEY(period, start, level, slot));
  INSERT INTO board_score_ranges(period, start, level, slot, players)
  SELECT period, start, 1, score >> 6, SUM(players) FROM board_scores GROUP BY period, start, score >> 6;
  INSERT INTO board_score_ranges(period, start, level, slot, players)
  SELECT period, start, 2, score >> 12, SUM(players) FROM board_scores GROUP BY period, start, score >> 12;
  INSERT INTO board_score_ranges(period, start, level, slot, players)
  SELECT period, start, 3, score >> 18, SUM(players) FROM board_scores GROUP BY period, start, score >> 18;
)";

/// Player $3's best score on board $1 from $2, before a battle may beat it.
inline constexpr const char* kBestScoreSql =
    "SELECT score FROM bests WHERE period = $1 AND start = $2 AND player = $3";
/// One more ($4 = 1) or one fewer ($4 = -1) player of board $1 from $2 with the best score $3.
inline constexpr const char* kBoardScoreCountSql = R"(
  INSERT INTO board_scores(period, start, score, players) VALUES ($1, $2, $3, $4)
  ON CONFLICT(period, start, score) DO UPDATE SET players = board_scores.players + excluded.players)";
/// The same for the range $4 of level $3: $5 players more.
inline constexpr const char* kBoardRangeCountSql = R"(
  INSERT INTO board_score_ranges(period, start, level, slot, players) VALUES ($1, $2, $3, $4, $5)
  ON CONFLICT(period, start, level, slot) DO UPDATE SET players = board_score_ranges.players + excluded.players)";

/// A verified battle ($4 points at $5, of run $6) of player $3 on board $1 from $2: kept
/// when it beats the player's best there.
inline constexpr const char* kBestUpsertSql = R"(
  INSERT INTO bests(period, start, player, score, at, run) VALUES ($1, $2, $3, $4, $5, $6)
  ON CONFLICT(period, start, player) DO UPDATE SET score = excluded.score, at = excluded.at, run = excluded.run
  WHERE excluded.score > bests.score)";

/// How many players of board $1 from $2 scored more than some score: those of the scores
/// after it in its range ($3, $4], of the ranges after its own in theirs (level 1: ($5, $6],
/// level 2: ($7, $8]) and of every range of level 3 after its own ($9).
inline constexpr const char* kBoardAboveSql = R"(
  SELECT (SELECT COALESCE(SUM(players), 0) FROM board_scores
          WHERE period = $1 AND start = $2 AND score > $3 AND score <= $4)
       + (SELECT COALESCE(SUM(players), 0) FROM board_score_ranges
          WHERE period = $1 AND start = $2 AND level = 1 AND slot > $5 AND slot <= $6)
       + (SELECT COALESCE(SUM(players), 0) FROM board_score_ranges
          WHERE period = $1 AND start = $2 AND level = 2 AND slot > $7 AND slot <= $8)
       + (SELECT COALESCE(SUM(players), 0) FROM board_score_ranges
          WHERE period = $1 AND start = $2 AND level = 3 AND slot > $9))";

/// How many players of board $1 from $2 have the best score $3.
inline constexpr const char* kBoardScorePlayersSql =
    "SELECT players FROM board_scores WHERE period = $1 AND start = $2 AND score = $3";

// The rows below are all player, name, score, time, run. Only the rows shown look up their names.

/// Player $3's own row on board $1 from $2.
inline constexpr const char* kBoardEntrySql = R"(
  SELECT b.player, p.name, b.score, b.at, b.run FROM bests b JOIN players p ON p.id = b.player
  WHERE b.period = $1 AND b.start = $2 AND b.player = $3)";

/// The first $3 rows of board $1 from $2.
inline constexpr const char* kBoardTopRowsSql = R"(
  SELECT b.player, p.name, b.score, b.at, b.run
  FROM (SELECT player, score, at, run FROM bests WHERE period = $1 AND start = $2
        ORDER BY score DESC, at ASC, player ASC LIMIT $3) b
  JOIN players p ON p.id = b.player
  ORDER BY b.score DESC, b.at ASC, b.player ASC)";

/// Going up from the row of score $3, time $4, player $5: the $6 rows of that score before it,
/// nearest first.
inline constexpr const char* kBoardTiedBeforeRowsSql = R"(
  SELECT b.player, p.name, b.score, b.at, b.run
  FROM (SELECT player, score, at, run FROM bests
        WHERE period = $1 AND start = $2 AND score = $3 AND at <= $4 AND (at < $4 OR player < $5)
        ORDER BY at DESC, player DESC LIMIT $6) b
  JOIN players p ON p.id = b.player
  ORDER BY b.at DESC, b.player DESC)";

/// Going up: the $4 rows of scores above $3, nearest first.
inline constexpr const char* kBoardHigherRowsSql = R"(
  SELECT b.player, p.name, b.score, b.at, b.run
  FROM (SELECT player, score, at, run FROM bests WHERE period = $1 AND start = $2 AND score > $3
        ORDER BY score ASC, at DESC, player DESC LIMIT $4) b
  JOIN players p ON p.id = b.player
  ORDER BY b.score ASC, b.at DESC, b.player DESC)";

/// Going down from the row of score $3, time $4, player $5 (itself included): the $6 rows
/// of that score from it on.
inline constexpr const char* kBoardTiedFromRowsSql = R"(
  SELECT b.player, p.name, b.score, b.at, b.run
  FROM (SELECT player, score, at, run FROM bests
        WHERE period = $1 AND start = $2 AND score = $3 AND at >= $4 AND (at > $4 OR player >= $5)
        ORDER BY at ASC, player ASC LIMIT $6) b
  JOIN players p ON p.id = b.player
  ORDER BY b.at ASC, b.player ASC)";

/// Going down: the $4 rows of scores below $3.
inline constexpr const char* kBoardLowerRowsSql = R"(
  SELECT b.player, p.name, b.score, b.at, b.run
  FROM (SELECT player, score, at, run FROM bests WHERE period = $1 AND start = $2 AND score < $3
        ORDER BY score DESC, at ASC, player ASC LIMIT $4) b
  JOIN players p ON p.id = b.player
  ORDER BY b.score DESC, b.at ASC, b.player ASC)";

}  // namespace server
