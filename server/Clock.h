// Clock.h — the server's wall clock in milliseconds since 1970 (UTC), and its ISO 8601 text.
#pragma once

#include <string>

namespace server {

long long nowMs();
/// "2027-01-03T19:22:30Z"
std::string isoTime(long long ms);

}  // namespace server
