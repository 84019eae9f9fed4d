// Progress.h — a player's progress: the saved totals a run starts from and leaves behind
// (points, record, the three upgrade levels, the play count). The server trusts only the
// progress its own replays gave; a run's header must claim exactly that.
// Depends on nothing of the game.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace server {

struct Progress {
    /// The saved keys that make up the progress; a key not saved reads 0, as in a fresh install.
    static const std::vector<std::string>& keys();

    std::map<std::string, long long> values;  ///< only keys(); a missing one is 0

    long long get(const std::string& key) const;
    bool operator==(const Progress& other) const;

    /// The progress a replay header's saved settings claim; false with `error` when one of its
    /// keys is not a whole number.
    static bool fromSettings(const std::vector<std::pair<std::string, std::string>>& settings, Progress& out,
                             std::string& error);
    /// As JSON text ({"CountSession": 1, ...}), for storing; and back (false when it is not).
    std::string toJson() const;
    static bool fromJson(const std::string& text, Progress& out);
    /// "CountSession 1, GunLevel 0, ...": for a rejection's reason.
    std::string describe() const;
};

}  // namespace server
