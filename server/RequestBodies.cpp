// RequestBodies.cpp — reading and checking the small bodies and queries of the API.
#include "RequestBodies.h"

#include <charconv>

#include <nlohmann/json.hpp>

namespace server {

namespace {

// Decodes one UTF-8 character at `i` (advancing it); false for a malformed or overlong one.
bool nextCodePoint(const std::string& text, size_t& i, char32_t& out) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte's top bits tell how many bytes follow. 0xC3 shifted right by 5 is 6, so one
    // follows; a stray continuation byte such as 0x80 matches no pattern and gives -1.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // Refuses a character cut off by the end of the text before its bytes are read.
    if (extra < 0 || i + size_t(extra) >= text.size()) return false;
    char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1f) : extra == 2 ? (c & 0x0f) : (c & 0x07);
    for (int k = 1; k <= extra; ++k) {
        const unsigned char cc = static_cast<unsigned char>(text[i + size_t(k)]);
        if ((cc >> 6) != 2) return false;
        // Each continuation byte adds six bits: C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
        cp = (cp << 6) | (cc & 0x3f);
    }
    // The least value that needs each length. C0 80 decodes to 0, below 0x80, so it is refused as
    // overlong.
    static const char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[extra] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
    i += size_t(extra) + 1;
    out = cp;
    return true;
}

// The exceptions inside the ranges are signs, combining marks or unassigned points, not letters.
// Combining accents are outside the ranges, so an accented letter must come as a single code
// point.
bool allowedInName(char32_t c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    if (c == ' ' || c == '_' || c == '-' || c == '.') return true;
    if (c >= 0xc0 && c <= 0x24f) return c != 0xd7 && c != 0xf7;      // Latin letters with marks
    if (c >= 0x386 && c <= 0x3ce) return c != 0x387 && c != 0x3a2;   // Greek
    return c >= 0x400 && c <= 0x4ff && !(c >= 0x482 && c <= 0x489);  // Cyrillic
}

}  // namespace

// Counts characters, not bytes: every allowed one takes one or two bytes, so a name is at most 48
// bytes. The empty check must come before front() and back(), which need a character.
bool checkName(const std::string& name, std::string& why) {
    size_t count = 0;
    for (size_t i = 0; i < name.size();) {
        char32_t c = 0;
        if (!nextCodePoint(name, i, c)) return why = "the name is not UTF-8 text", false;
        if (!allowedInName(c)) return why = "a name holds only letters, digits, spaces and _-.", false;
        if (++count > kMaxNameCharacters) return why = "a name has at most 24 characters", false;
    }
    if (count == 0) return why = "the name is empty", false;
    if (name.front() == ' ' || name.back() == ' ')
        return why = "a name does not begin or end with a space", false;
    return true;
}

std::optional<std::string> readNameBody(const std::string& body, std::string& why) {
    const nlohmann::json j = nlohmann::json::parse(body, nullptr, false);
    // The order matters: contains() comes first because reading a missing key from a const object
    // is undefined in nlohmann-json.
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string())
        return why = "the body is not {\"name\": \"...\"}", std::nullopt;
    std::string name = j["name"].get<std::string>();
    if (!checkName(name, why)) return std::nullopt;
    return name;
}

// One bad record refuses the whole batch, and the batch size is checked before any record is
// copied.
std::optional<std::vector<std::string>> readAnalyticsBody(const std::string& body, std::string& why) {
    const nlohmann::json j = nlohmann::json::parse(body, nullptr, false);
    if (!j.is_object() || !j.contains("records") || !j["records"].is_array())
        return why = "the body is not {\"records\": [\"...\", ...]}", std::nullopt;
    const nlohmann::json& list = j["records"];
    if (list.size() > kMaxAnalyticsRecords)
        return why = "a batch holds at most " + std::to_string(kMaxAnalyticsRecords) + " records",
               std::nullopt;
    std::vector<std::string> records;
    for (const nlohmann::json& r : list) {
        if (!r.is_string()) return why = "a record is not a text", std::nullopt;
        std::string text = r.get<std::string>();
        if (text.empty() || text.size() > kMaxAnalyticsRecordBytes)
            return why = "a record has 1 to " + std::to_string(kMaxAnalyticsRecordBytes) + " bytes",
                   std::nullopt;
        // Read as unsigned so that UTF-8 bytes from 0x80 up are not negative and taken for control
        // characters. A line break is refused.
        for (unsigned char c : text)
            if ((c < 0x20 && c != '\t') || c == 0x7f)
                return why = "a record is one line of printable text", std::nullopt;
        records.push_back(std::move(text));
    }
    return records;
}

// An empty parameter keeps the default from BoardQuery. Nothing is clamped: a limit of 0 or 101 is
// an error.
std::optional<BoardQuery> readBoardQuery(const std::string& period, const std::string& limit,
                                         const std::string& around, std::string& why) {
    BoardQuery q;
    if (period == "day" || period == "week")
        q.period = period;
    else if (!period.empty() && period != "all")
        return why = "period is all, week or day", std::nullopt;
    if (!limit.empty()) {
        auto [end, ec] = std::from_chars(limit.data(), limit.data() + limit.size(), q.limit);
        // The end check refuses "10x", and the error code covers text without digits and numbers
        // too large for an int.
        if (ec != std::errc() || end != limit.data() + limit.size() || q.limit < 1 || q.limit > kMaxBoardRows)
            return why = "limit is a whole number from 1 to " + std::to_string(kMaxBoardRows), std::nullopt;
    }
    if (!around.empty()) {
        if (!isId(around)) return why = "around is a player's id", std::nullopt;
        q.around = around;
    }
    return q;
}

// Upper-case digits are refused, so an id has a single spelling.
bool isId(const std::string& text) {
    if (text.size() != 16) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace server
