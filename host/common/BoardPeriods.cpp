// BoardPeriods.cpp — days and weeks in UTC milliseconds.
#include "BoardPeriods.h"

namespace host {

namespace {
constexpr long long kDay = 86400000;
}  // namespace

const std::vector<std::string>& periodKinds() {
    static const std::vector<std::string> kinds = {"all", "week", "day"};
    return kinds;
}

long long periodStart(const std::string& kind, long long atMs) {
    if (kind == "day") return atMs - atMs % kDay;
    // 1 January 1970 was a Thursday: three days after a Monday.
    if (kind == "week") return atMs - atMs % kDay - ((atMs / kDay + 3) % 7) * kDay;
    return 0;
}

}  // namespace host
