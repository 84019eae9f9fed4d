// Periods.h — the leaderboards' periods: all time, the week (from Monday 00:00 UTC) and the
// day (from 00:00 UTC), and when the one holding a moment began. BoardSql.h works the same
// out in SQL for the battles stored before the boards were kept.
#pragma once

#include <string>
#include <vector>

namespace server {

/// "all", "week", "day".
const std::vector<std::string>& periodKinds();
/// The start (ms since 1970) of the period of `kind` that holds `atMs`; 0 for "all".
long long periodStart(const std::string& kind, long long atMs);

}  // namespace server
