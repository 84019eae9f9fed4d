// StoredLeaderboard.cpp — boards as ranked lines in the key-value store.
#include "StoredLeaderboard.h"

#include <algorithm>  // stable_sort
#include <cstdint>    // INT32_MIN, INT32_MAX
#include <cstdlib>    // strtoll
#include <sstream>

#include "EscapedText.h"
#include "eng/KeyValueStore.h"

namespace host {

namespace {

// Escaped, a board's name holds no tab or line break, so no two boards share a key.
std::string keyOf(const std::string& board) { return "board\t" + escapeText(board); }

// "score<TAB>time<TAB>player" → entry; false for a line that is not one.
bool parseRow(const std::string& line, LeaderboardEntry& e) {
    const size_t a = line.find('\t'), b = a == std::string::npos ? a : line.find('\t', a + 1);
    if (b == std::string::npos) return false;
    char* end = nullptr;
    const long long score = std::strtoll(line.c_str(), &end, 10);
    if (end != line.c_str() + a || score < INT32_MIN || score > INT32_MAX) return false;
    const long long time = std::strtoll(line.c_str() + a + 1, &end, 10);
    if (end != line.c_str() + b) return false;
    e.score = int(score);
    e.time = time;
    e.player = line.substr(b + 1);
    return true;
}

}  // namespace

StoredLeaderboard::StoredLeaderboard(std::string path)
    : store_(std::move(path), "leaderboard: cannot keep scores") {}

StoredLeaderboard::~StoredLeaderboard() = default;

bool StoredLeaderboard::open() { return store_.get() != nullptr; }

std::vector<LeaderboardEntry> StoredLeaderboard::rows(const std::string& board) {
    std::vector<LeaderboardEntry> entries;
    std::istringstream lines(store_.get()->getString(keyOf(board), ""));
    for (std::string line; std::getline(lines, line);) {
        LeaderboardEntry e;
        if (parseRow(line, e)) entries.push_back(std::move(e));
    }
    for (size_t i = 0; i < entries.size(); ++i) entries[i].rank = int(i) + 1;
    return entries;
}

bool StoredLeaderboard::report(const std::string& board, const std::string& player, int score,
                               long long time) {
    if (!open()) return false;
    std::vector<LeaderboardEntry> entries = rows(board);
    LeaderboardEntry added;
    added.player = playerName(player);  // no line breaks or tabs inside a row
    added.score = score;
    added.time = time;
    entries.push_back(added);
    // Stable: an equal score stays below the ones reported before it.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const LeaderboardEntry& a, const LeaderboardEntry& b) { return a.score > b.score; });
    if (entries.size() > kKeptRows) entries.resize(kKeptRows);
    std::string value;
    for (const LeaderboardEntry& e : entries)
        value += std::to_string(e.score) + "\t" + std::to_string(e.time) + "\t" + e.player + "\n";
    store_.get()->setString(keyOf(board), value);
    return store_.get()->getString(keyOf(board), "") == value;  // false when the browser refused it
}

std::vector<LeaderboardEntry> StoredLeaderboard::top(const std::string& board, int count) {
    if (!open() || count <= 0) return {};
    std::vector<LeaderboardEntry> entries = rows(board);
    if (entries.size() > size_t(count)) entries.resize(size_t(count));
    return entries;
}

}  // namespace host
