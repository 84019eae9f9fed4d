// RunQueue.cpp — the queue as files in a folder.
#include "RunQueue.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

namespace host {

namespace fs = std::filesystem;

namespace {
constexpr const char* kFinished = ".rpl";
constexpr const char* kUnfinished = ".rpl.part";

bool endsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}
}  // namespace

RunQueue::RunQueue(const std::string& saveDir) : folder_((fs::path(saveDir) / "server-queue").string()) {}

std::string RunQueue::startSession() {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) return "";
    using namespace std::chrono;
    const long long ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    // Zero-padded, so that the names sort as the sessions were played; a second session in
    // the same millisecond gets the next free name.
    for (int n = 0; n < 1000; ++n) {
        char name[64];
        std::snprintf(name, sizeof name, "%016lld-%03d", ms, n);
        const fs::path base = fs::path(folder_) / name;
        if (!fs::exists(base.string() + kFinished, ec) && !fs::exists(base.string() + kUnfinished, ec))
            return base.string() + kUnfinished;
    }
    return "";
}

bool RunQueue::finishSession(const std::string& partPath) {
    if (!endsWith(partPath, ".part")) return false;
    std::error_code ec;
    fs::rename(partPath, partPath.substr(0, partPath.size() - 5), ec);
    return !ec;
}

std::vector<std::string> RunQueue::waiting() const {
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder_, ec))
        if (entry.is_regular_file(ec) && endsWith(entry.path().string(), kFinished))
            files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

void RunQueue::sent(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

void RunQueue::refused(const std::string& path) {
    std::error_code ec;
    const fs::path aside = fs::path(folder_) / "refused";
    fs::create_directories(aside, ec);
    fs::rename(path, aside / fs::path(path).filename(), ec);
}

int RunQueue::dropUnfinished() {
    int dropped = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder_, ec))
        if (endsWith(entry.path().string(), kUnfinished) && fs::remove(entry.path(), ec)) ++dropped;
    return dropped;
}

}  // namespace host
