// Progress.cpp — reading a progress from a replay header, a run report or the database.
#include "Progress.h"

#include <charconv>  // whole numbers, exactly and without the locale

#include <nlohmann/json.hpp>

namespace server {

// The one list of accepted keys. Reading, writing, comparing and describing all go through it, so
// a key added here takes part in each.
const std::vector<std::string>& Progress::keys() {
    static const std::vector<std::string> names = {"CountSession", "GunLevel", "HouseLevel",
                                                   "Record",       "Scores",   "SupportLevel"};
    return names;
}

long long Progress::get(const std::string& key) const {
    auto it = values.find(key);
    return it == values.end() ? 0 : it->second;
}

// Compares through get(), so a missing key equals a stored 0.
bool Progress::operator==(const Progress& other) const {
    for (const std::string& key : keys())
        if (get(key) != other.get(key)) return false;
    return true;
}

bool Progress::fromSettings(const std::vector<std::pair<std::string, std::string>>& settings, Progress& out,
                            std::string& error) {
    out = Progress();
    // Settings with other keys are skipped. If a key comes twice, the later value wins.
    for (const auto& [key, text] : settings) {
        bool known = false;
        for (const std::string& name : keys()) known |= name == key;
        if (!known) continue;
        long long value = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The whole text must be used up: "12" passes, while "12a", "+5", " 5" and a number too
        // large for long long are refused. On failure `out` keeps the keys read so far.
        if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
            error = "its saved " + key + " is not a whole number";
            return false;
        }
        out.values[key] = value;
    }
    return true;
}

// Writes every key, a missing one as 0.
std::string Progress::toJson() const {
    nlohmann::json j = nlohmann::json::object();
    for (const std::string& key : keys()) j[key] = get(key);
    return j.dump();
}

// Parsing with exceptions off yields a value that is not an object when the text is malformed, so
// the next check covers both cases.
bool Progress::fromJson(const std::string& text, Progress& out) {
    out = Progress();
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) return false;
    for (const std::string& key : keys()) {
        auto it = j.find(key);
        if (it == j.end()) continue;
        // A fraction such as 1.0 is refused, even when its value is whole.
        if (!it->is_number_integer()) return false;
        out.values[key] = it->get<long long>();
    }
    return true;
}

std::string Progress::describe() const {
    std::string text;
    for (const std::string& key : keys()) {
        if (!text.empty()) text += ", ";
        text += key + " " + std::to_string(get(key));
    }
    return text;
}

}  // namespace server
