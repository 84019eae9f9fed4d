// BoardSql.h — the leaderboards' SQL, the same for every database the server runs on.
//
// A board is a period ("all"; "week", starting on Monday 00:00 UTC; "day", from 00:00 UTC)
// with its start. Table bests holds each player's best battle of each board it played in,
// kept as battles are verified, so reading a board is a walk along one index however many
// battles are stored. Equal scores share a rank; among them the earlier battle comes first.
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

/// Player $3's best score on board $1 from $2, before a battle may beat it.
inline constexpr const char* kBestScoreSql =
    "SELECT score FROM bests WHERE period = $1 AND start = $2 AND player = $3";
/// One more player of board $1 from $2 with the best score $3.
inline constexpr const char* kBoardScoreAddSql = R"(
  INSERT INTO board_scores(period, start, score, players) VALUES ($1, $2, $3, 1)
  ON CONFLICT(period, start, score) DO UPDATE SET players = board_scores.players + 1)";
/// One player fewer with the best score $3 on board $1 from $2 (that player beat it).
inline constexpr const char* kBoardScoreRemoveSql =
    "UPDATE board_scores SET players = players - 1 WHERE period = $1 AND start = $2 AND score = $3";

/// A verified battle ($4 points at $5, of run $6) of player $3 on board $1 from $2: kept
/// when it beats the player's best there.
inline constexpr const char* kBestUpsertSql = R"(
  INSERT INTO bests(period, start, player, score, at, run) VALUES ($1, $2, $3, $4, $5, $6)
  ON CONFLICT(period, start, player) DO UPDATE SET score = excluded.score, at = excluded.at, run = excluded.run
  WHERE excluded.score > bests.score)";

/// Player $3's best on board $1 from $2: score, time.
inline constexpr const char* kBoardEntrySql =
    "SELECT score, at FROM bests WHERE period = $1 AND start = $2 AND player = $3";

/// How many players of board $1 from $2 scored more than $3: a sum over the scores above.
inline constexpr const char* kBoardAboveSql =
    "SELECT COALESCE(SUM(players), 0) FROM board_scores WHERE period = $1 AND start = $2 AND score > $3";

/// How many of those who scored $3 on board $1 from $2 come before the best made at $4 by $5.
inline constexpr const char* kBoardTiedBeforeSql = R"(
  SELECT COUNT(*) FROM bests WHERE period = $1 AND start = $2 AND score = $3
    AND (at < $4 OR (at = $4 AND player < $5)))";

/// $3 rows of board $1 from $2 after the first $4: player, name, score, time, run. The rows
/// passed over are read from the index alone; only those shown look up their names.
inline constexpr const char* kBoardRowsSql = R"(
  SELECT b.player, p.name, b.score, b.at, b.run
  FROM (SELECT player, score, at, run FROM bests WHERE period = $1 AND start = $2
        ORDER BY score DESC, at ASC, player ASC LIMIT $3 OFFSET $4) b
  JOIN players p ON p.id = b.player
  ORDER BY b.score DESC, b.at ASC, b.player ASC)";

}  // namespace server
