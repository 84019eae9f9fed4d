// Analytics.cpp — the record of one analytics call.
#include "Analytics.h"

#include <ctime>

#include "EscapedText.h"

namespace host {

namespace {

// Stamps a call with the current UTC time to the second, then puts a tab before each argument, so
// a call without arguments ends at the method name.
std::string isoTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

}  // namespace

std::string Analytics::line(const std::string& method, const std::vector<eng::HostArg>& args) {
    std::string line = isoTimeNow() + "\t" + escapeText(method);
    for (const eng::HostArg& arg : args) {
        line += '\t';
        // Only text goes through escapeText; to_string yields just digits and a sign.
        if (const auto* text = std::get_if<std::string>(&arg))
            line += escapeText(*text);
        else
            line += std::to_string(std::get<int32_t>(arg));
    }
    return line;
}

}  // namespace host
