// Periods.h — the leaderboards' periods: all time, the week (from Monday 00:00 UTC) and the
// day (from 00:00 UTC), and when the one holding a moment began. The hosts count them the
// same way (their local boards), so the counting is theirs and shared: host/common/
// BoardPeriods.h. BoardSql.h works the same out in SQL for the battles stored before the
// boards were kept.
#pragma once

#include "BoardPeriods.h"

namespace server {

using host::periodKinds;
using host::periodStart;

}  // namespace server
