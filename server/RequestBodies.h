// RequestBodies.h — what the API reads from a client besides the replay: the name of a
// player, a batch of analytics records, a leaderboard's query. Each reader takes the raw
// text and either gives a checked value or says in one line what is wrong (the 400's text);
// the fuzz harness feeds them anything. Depends on nlohmann-json.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace server {

/// The longest name, in characters.
constexpr size_t kMaxNameCharacters = 24;
/// Records in one analytics batch, and bytes in one record, at most.
constexpr size_t kMaxAnalyticsRecords = 500;
constexpr size_t kMaxAnalyticsRecordBytes = 1024;
/// Rows of a leaderboard read, at most (and when no limit is given).
constexpr int kMaxBoardRows = 100;
constexpr int kDefaultBoardRows = 10;

/// Whether `name` may be shown: 1–24 characters (UTF-8), each a letter (Latin, Greek or
/// Cyrillic), a digit, a space or one of "_-."; not beginning or ending with a space.
bool checkName(const std::string& name, std::string& why);
/// {"name": "..."} → the checked name.
std::optional<std::string> readNameBody(const std::string& body, std::string& why);
/// {"records": ["...", ...]}: each record one line of printable text (tabs allowed).
std::optional<std::vector<std::string>> readAnalyticsBody(const std::string& body, std::string& why);

struct BoardQuery {
    std::string period = "all";  ///< "all", "week" (from Monday 00:00 UTC) or "day" (from 00:00 UTC)
    int limit = kDefaultBoardRows;
    std::optional<std::string> around;  ///< a player's id
};
/// The query's parameters as given (an absent one is empty).
std::optional<BoardQuery> readBoardQuery(const std::string& period, const std::string& limit,
                                         const std::string& around, std::string& why);

/// Whether `text` is an id this server hands out (16 lower-case hexadecimal digits).
bool isId(const std::string& text);

}  // namespace server
