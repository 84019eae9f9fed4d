// RequestBodyFuzzer.cpp — what the score server reads from a client besides a replay: the
// body that names a player, an analytics batch, and a leaderboard's query.
//
// The input's first line is the query's period, its second the limit, its third the player
// it is around; the whole input is also read as a name body and as an analytics batch. What
// is accepted keeps every promise the API makes of it.
#include <string>

#include "FuzzKit.h"
#include "RequestBodies.h"

namespace {

size_t codePoints(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text) n += (c & 0xc0) != 0x80;
    return n;
}

void readRequests(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::string why;

    if (const auto name = server::readNameBody(input, why)) {
        fuzz::require(!name->empty() && codePoints(*name) <= server::kMaxNameCharacters,
                      "a name of a wrong length");
        fuzz::require(name->front() != ' ' && name->back() != ' ', "a name with a space at an end");
        for (unsigned char c : *name)
            fuzz::require(c >= 0x20 && c != 0x7f && c != '<' && c != '\'' && c != '"', "a name with a sign");
        std::string again;
        fuzz::require(server::checkName(*name, again), "an accepted name fails its check");
    } else {
        fuzz::require(!why.empty(), "a name refused without a reason");
    }

    why.clear();
    if (const auto records = server::readAnalyticsBody(input, why)) {
        fuzz::require(records->size() <= server::kMaxAnalyticsRecords, "too many records");
        for (const std::string& r : *records) {
            fuzz::require(!r.empty() && r.size() <= server::kMaxAnalyticsRecordBytes,
                          "a record of a wrong size");
            for (unsigned char c : r)
                fuzz::require(c >= 0x20 || c == '\t', "a record with a control character");
        }
    } else {
        fuzz::require(!why.empty(), "a batch refused without a reason");
    }

    std::string fields[3];
    size_t start = 0;
    for (std::string& f : fields) {
        const size_t end = input.find('\n', start);
        f = input.substr(std::min(start, input.size()),
                         end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? input.size() : end + 1;
    }
    why.clear();
    if (const auto q = server::readBoardQuery(fields[0], fields[1], fields[2], why)) {
        fuzz::require(q->limit >= 1 && q->limit <= server::kMaxBoardRows, "a limit out of range");
        fuzz::require(q->period == "all" || q->period == "week" || q->period == "day", "an unknown period");
        fuzz::require(!q->around || server::isId(*q->around), "around something that is not an id");
    } else {
        fuzz::require(!why.empty(), "a query refused without a reason");
    }
}

const fuzz::Registration harness("requests", &readRequests);

}  // namespace
