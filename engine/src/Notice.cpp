// Notice.cpp — the queue of notices between whoever posts them and the game's frame.
#include "eng/Notice.h"

#include <algorithm>

namespace eng {

Notices& Notices::instance() {
    static Notices notices;
    return notices;
}

void Notices::post(const std::string& key) {
    if (key.empty()) return;
    std::lock_guard<std::mutex> lock(mutex_);
    // The same failure may repeat before a frame runs (two clicks); the player reads it once.
    if (std::find(waiting_.begin(), waiting_.end(), key) == waiting_.end()) waiting_.push_back(key);
}

std::vector<std::string> Notices::take() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> taken;
    taken.swap(waiting_);
    return taken;
}

void Notices::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    waiting_.clear();
}

}  // namespace eng
