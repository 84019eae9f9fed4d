// Notice.h — short messages for the player, asked for by the host or the engine and shown by
// the game over whatever screen is up.
//
// A notice is the key of a text in the game's localisation table ("pageNotOpened"); the game
// looks it up in the player's language, shows it for a few seconds and lets it fade. post()
// may be called from any thread; the game takes the waiting keys once per frame, on the frame
// thread, so a notice posted during a frame appears in the same frame's updates. A key already
// waiting is not queued twice. Notices never take touches and never change the game's state.
// Depends on the standard library only.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace eng {

/// The one channel of notices.
class Notices {
public:
    /// The process-wide channel.
    static Notices& instance();

    /// Asks for the notice whose text has the localisation key `key` (empty keys are ignored).
    void post(const std::string& key);
    /// The keys posted since the last take, oldest first; the channel is empty afterwards.
    std::vector<std::string> take();
    /// Forgets every waiting notice (between tests).
    void clear();

private:
    Notices() = default;
    std::mutex mutex_;
    std::vector<std::string> waiting_;
};

/// Shorthand for Notices::instance().post(key).
inline void postNotice(const std::string& key) { Notices::instance().post(key); }

}  // namespace eng
