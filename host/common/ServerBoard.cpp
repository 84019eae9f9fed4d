// ServerBoard.cpp — the board's two requests and the reading of their answers.
#include "ServerBoard.h"

#include <cstdio>
#include <ctime>

#include <nlohmann/json.hpp>

namespace host {

namespace {

// Letters, digits and "-_": what an id may hold to go into an address as it is.
bool plainWord(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '_';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

// boardUrl() appends a path that begins with a slash, so trailing ones are trimmed here. An empty
// ownPlayer function is allowed: fetch() tests it before calling.
ServerBoard::ServerBoard(HttpClient& http, std::string serverUrl, OwnPlayer ownPlayer)
    : http_(http), url_(std::move(serverUrl)), ownPlayer_(std::move(ownPlayer)) {
    while (!url_.empty() && url_.back() == '/') url_.pop_back();
}

// The pending request's callback holds this, so it must be dropped before the object goes.
ServerBoard::~ServerBoard() { cancel(); }

void ServerBoard::cancel() {
    // Zero stands for no request, which makes a repeated cancel() harmless.
    if (inFlight_) http_.cancel(inFlight_);
    inFlight_ = 0;
}

std::string ServerBoard::boardUrl(const std::string& period, int limit, const std::string& around) const {
    // The parts go in without percent-encoding; fetch() checks the player's id with plainWord()
    // before it gets here.
    std::string url = url_ + "/v1/leaderboard?period=" + period + "&limit=" + std::to_string(limit);
    if (!around.empty()) url += "&around=" + around;
    return url;
}

long long ServerBoard::parseTime(const std::string& iso) {
    std::tm t{};
    char z = 0;
    int consumed = 0;
    // %n stores how many characters were read but does not count as a conversion, so 7 means six
    // numbers and the final letter. Comparing consumed with the size refuses trailing text:
    // "2024-03-05T06:07:08Z" consumes all of its 20 characters.
    if (std::sscanf(iso.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c%n", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour,
                    &t.tm_min, &t.tm_sec, &z, &consumed) != 7 ||
        z != 'Z' || consumed != static_cast<int>(iso.size()))
        return -1;
    // Second 60 is let through for leap seconds; timegm carries it into the next minute.
    if (t.tm_mon < 1 || t.tm_mon > 12 || t.tm_mday < 1 || t.tm_mday > 31 || t.tm_hour > 23 || t.tm_min > 59 ||
        t.tm_sec > 60)
        return -1;
    // tm counts years from 1900 and months from 0, so 2024-03 becomes 124 and 2. timegm then reads
    // the fields as UTC, which the Z demands; mktime would shift them by the local zone.
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    return static_cast<long long>(timegm(&t));
}

bool ServerBoard::parseEntries(const std::string& body, std::vector<LeaderboardEntry>& rows, std::string& why) {
    rows.clear();
    // With exceptions turned off, broken JSON gives a discarded value, which is not an object and
    // so fails the next test like any other wrong answer.
    const nlohmann::json doc = nlohmann::json::parse(body, nullptr, false);
    if (!doc.is_object() || !doc.contains("entries") || !doc["entries"].is_array())
        return why = "the answer is not a board", false;
    for (const nlohmann::json& e : doc["entries"]) {
        // Both helpers return a pointer into doc, or null when the row is no object, the key is
        // absent or the type differs; one test below then covers all five fields.
        const auto text = [&](const char* key) -> const nlohmann::json* {
            const auto found = e.is_object() ? e.find(key) : e.end();
            return e.is_object() && found != e.end() && found->is_string() ? &*found : nullptr;
        };
        const auto number = [&](const char* key) -> const nlohmann::json* {
            const auto found = e.is_object() ? e.find(key) : e.end();
            return e.is_object() && found != e.end() && found->is_number_integer() ? &*found : nullptr;
        };
        const nlohmann::json *rank = number("rank"), *score = number("score"), *player = text("player"),
                             *name = text("name"), *at = text("at");
        if (!rank || !score || !player || !name || !at) return why = "a row of the board is incomplete", false;
        // Read as 64-bit first, so that a score such as 3000000000 is refused by the range test
        // instead of being changed by the cast to int.
        const long long r = rank->get<long long>(), s = score->get<long long>();
        const long long time = parseTime(at->get<std::string>());
        // One bad row fails the whole board. The time test also catches the -1 that parseTime()
        // returns for unreadable text. Rows read before the bad one stay in rows, so the return
        // value must be checked.
        if (r < 1 || r > 1000000000 || s < 0 || s > 2147483647 || time < 0)
            return why = "a row of the board is out of range", false;
        LeaderboardEntry row;
        row.rank = static_cast<int>(r);
        row.score = static_cast<int>(s);
        row.time = time;
        row.playerId = player->get<std::string>();
        // A player who never chose a name is shown as one, as on a local board.
        row.player = ScoreBoard::playerName(name->get<std::string>());
        rows.push_back(std::move(row));
    }
    return true;
}

void ServerBoard::request(const std::string& url, std::function<void(ServerBoardAnswer)> done) {
    HttpRequest get;
    get.url = url;
    get.timeoutSeconds = kTimeoutSeconds;
    inFlight_ = http_.send(std::move(get), [this, done](const HttpResponse& response) {
        // Cleared before done runs, because done may start the follow-up request: clearing
        // afterwards would wipe the new id, and cancel() could no longer stop that request.
        inFlight_ = 0;
        ServerBoardAnswer answer;
        if (!response.reached()) {
            answer.error = "the server cannot be reached: " + response.error;
        } else if (response.status != 200) {
            answer.error = "the server answered " + std::to_string(response.status);
        } else {
            answer.ok = parseEntries(response.body, answer.top, answer.error);
        }
        done(std::move(answer));
    });
}

void ServerBoard::fetch(const std::string& period, int rows, Callback done) {
    // Only one request id is kept, so the earlier fetch has to be dropped before a new one
    // overwrites it.
    cancel();
    // An id that is not a plain word would change the address it is put in: left out.
    std::string own = ownPlayer_ ? ownPlayer_() : std::string();
    if (!plainWord(own)) own.clear();
    // own is captured by value: both answers are compared with the id this fetch began with, even
    // if the player's id changes meanwhile.
    request(boardUrl(period, rows, ""), [this, done, own, period](ServerBoardAnswer top) {
        if (!top.ok || own.empty()) return done(top);
        for (const LeaderboardEntry& row : top.top) {
            if (row.playerId == own) {
                top.own = row;
                return done(top);
            }
        }
        // Not among the best: the one row around the player's is the player's own, when it has one.
        request(boardUrl(period, 1, own), [done, top, own](ServerBoardAnswer mine) mutable {
            // The id is compared again, so a neighbour's row is not taken for the player's. If
            // this second request fails, the board still goes out as ok, with own left empty.
            if (mine.ok && mine.top.size() == 1 && mine.top.front().playerId == own) top.own = mine.top.front();
            done(top);
        });
    });
}

}  // namespace host
