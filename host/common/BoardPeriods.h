// BoardPeriods.h — the leaderboards' periods, as the score server and the hosts count them:
// all time, the week (from Monday 00:00 UTC) and the day (from 00:00 UTC), and when the
// one holding a moment began. The server's SQL for the battles stored before the boards
// were kept (server/BoardSql.h) works the same out. Depends on the standard library only.
#pragma once

#include <string>
#include <vector>

namespace host {

/// "all", "week", "day".
const std::vector<std::string>& periodKinds();
/// The start (ms since 1970) of the period of `kind` that holds `atMs`; 0 for "all".
long long periodStart(const std::string& kind, long long atMs);

}  // namespace host
