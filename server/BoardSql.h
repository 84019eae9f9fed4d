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
  CREATE INDEX bests_by_rank ON bests(period, start, score DESC, at, player);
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

/// A verified battle ($4 points at $5, of run $6) of player $3 on board $1 from $2: kept
/// when it beats the player's best there.
inline constexpr const char* kBestUpsertSql = R"(
  INSERT INTO bests(period, start, player, score, at, run) VALUES ($1, $2, $3, $4, $5, $6)
  ON CONFLICT(period, start, player) DO UPDATE SET score = excluded.score, at = excluded.at, run = excluded.run
  WHERE excluded.score > bests.score)";

/// How many rows of board $1 from $2 come before player $3's (0 when it has none).
inline constexpr const char* kBoardPositionSql = R"(
  SELECT COUNT(*) FROM bests me, bests h
  WHERE me.period = $1 AND me.start = $2 AND me.player = $3 AND h.period = $1 AND h.start = $2
    AND (h.score > me.score OR (h.score = me.score AND (h.at < me.at OR (h.at = me.at AND h.player < me.player)))))";

/// $3 rows of board $1 from $2 after the first $4: rank, player, name, score, time, run.
inline constexpr const char* kBoardRowsSql = R"(
  SELECT (SELECT COUNT(*) FROM bests h WHERE h.period = $1 AND h.start = $2 AND h.score > b.score) + 1,
         b.player, p.name, b.score, b.at, b.run
  FROM bests b JOIN players p ON p.id = b.player
  WHERE b.period = $1 AND b.start = $2
  ORDER BY b.score DESC, b.at ASC, b.player ASC LIMIT $3 OFFSET $4)";

}  // namespace server
