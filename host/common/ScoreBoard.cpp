// ScoreBoard.cpp — the names and dates every leaderboard shows.
#include "ScoreBoard.h"

#include <algorithm>
#include <ctime>
#include <limits>

namespace host {

namespace {

// Cleans player names for showing, ranks the rows of a period and writes dates; topSince() filters
// what the virtual top() returns and relies on its best-first order.
constexpr size_t kMaxPlayerCharacters = 32;

// Bytes of the UTF-8 sequence that starts with `lead` (1 for a stray continuation byte).
size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC2 && lead < 0xE0) return 2;
    return 1;
}

}  // namespace

std::string ScoreBoard::playerName(const std::string& login) {
    std::string name;
    size_t characters = 0;
    for (size_t i = 0; i < login.size() && characters < kMaxPlayerCharacters;) {
        const auto lead = static_cast<unsigned char>(login[i]);
        // A sequence cut off by the end of the text is taken as far as it goes: a last byte 0xE2
        // gives min(3, 1) = 1.
        size_t length = std::min(sequenceLength(lead), login.size() - i);
        const bool c0 = lead < 0x20 || lead == 0x7F;
        // U+0080 to U+009F are control characters too, written C2 80 to C2 9F; length == 2
        // guarantees the second byte exists before it is read.
        const bool c1 = lead == 0xC2 && length == 2 && static_cast<unsigned char>(login[i + 1]) <= 0x9F;
        if (!c0 && !c1) {
            name.append(login, i, length);
            ++characters;
        }
        i += length;
    }
    return name.empty() ? "Player" : name;
}

std::vector<LeaderboardEntry> ScoreBoard::topSince(const std::string& board, int count, long long since) {
    std::vector<LeaderboardEntry> rows;
    // The whole board is asked for, since a cut made before the time filter could lose rows of the
    // period.
    for (LeaderboardEntry& e : top(board, std::numeric_limits<int>::max())) {
        if (static_cast<int>(rows.size()) >= count) break;
        if (e.time < since) continue;
        // Ranks start afresh: rows ranked 2, 5 and 9 on the whole board become 1, 2 and 3.
        e.rank = static_cast<int>(rows.size()) + 1;
        rows.push_back(std::move(e));
    }
    return rows;
}

std::string ScoreBoard::dateText(long long time) {
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm local{};
    localtime_r(&t, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

}  // namespace host
