// RunQueue.cpp — the queue as files in a folder; a session's file locked while recorded.
#include "RunQueue.h"

#include <fcntl.h>     // open
#include <sys/file.h>  // flock: the lock goes with the process, however it ends
#include <unistd.h>    // close

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ReplayFile.h"
#include "eng/Log.h"

namespace host {

namespace fs = std::filesystem;

namespace {
constexpr const char* kFinished = ".rpl";
constexpr const char* kUnfinished = ".rpl.part";

bool endsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

std::string finishedName(const std::string& partPath) { return partPath.substr(0, partPath.size() - 5); }

// A descriptor holding the lock of `path`, or -1 when another process holds it (or it cannot be opened).
int lockFile(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}
}  // namespace

RunQueue::RunQueue(const std::string& saveDir) : folder_((fs::path(saveDir) / "server-queue").string()) {}

RunQueue::~RunQueue() {
    if (lockFd_ >= 0) ::close(lockFd_);
}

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
        if (fs::exists(base.string() + kFinished, ec)) continue;
        // Made here, exclusively, and locked before anyone could take it for a crashed one's.
        const std::string part = base.string() + kUnfinished;
        const int fd = lockFile(part, O_RDWR | O_CREAT | O_EXCL);
        if (fd < 0) continue;
        if (lockFd_ >= 0) ::close(lockFd_);
        lockFd_ = fd;
        lockedPath_ = part;
        return part;
    }
    return "";
}

bool RunQueue::finishSession(const std::string& partPath) {
    if (!endsWith(partPath, ".part")) return false;
    std::error_code ec;
    fs::rename(partPath, finishedName(partPath), ec);
    if (partPath == lockedPath_ && lockFd_ >= 0) {
        ::close(lockFd_);
        lockFd_ = -1;
        lockedPath_.clear();
    }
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

RunQueue::Recovered RunQueue::recoverUnfinished() {
    Recovered recovered;
    std::error_code ec;
    std::vector<std::string> parts;
    for (const auto& entry : fs::directory_iterator(folder_, ec))
        if (entry.is_regular_file(ec) && endsWith(entry.path().string(), kUnfinished))
            parts.push_back(entry.path().string());
    for (const std::string& part : parts) {
        if (part == lockedPath_) continue;
        // Held: a copy of the game running now is recording it.
        const int fd = lockFile(part, O_RDWR);
        if (fd < 0) continue;
        std::ifstream in(part, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::string closed, why;
        const std::string name = fs::path(part).filename().string();
        if (text.str().empty()) {
            // A copy that has just made its file and not yet locked it, or one that crashed
            // before writing anything: the latter's go once they are old.
            const auto age = fs::file_time_type::clock::now() - fs::last_write_time(part, ec);
            if (!ec && age > std::chrono::minutes(1)) fs::remove(part, ec);
        } else if (closeCutRecording(text.str(), closed, why)) {
            // Written beside it whole, then put in its place in the queue.
            const std::string done = finishedName(part), writing = done + ".closing";
            std::ofstream out(writing, std::ios::binary | std::ios::trunc);
            out << closed;
            if (out.flush()) {
                out.close();
                fs::rename(writing, done, ec);
                if (!ec) fs::remove(part, ec);
                ++recovered.closed;
                eng::logWithTag("server", "the session %s of a run that crashed is closed where it stopped",
                                name.c_str());
            }
        } else {
            refused(part);
            ++recovered.setAside;
            eng::logWithTag("server", "the session %s of a run that crashed cannot be sent (%s): kept aside",
                            name.c_str(), why.c_str());
        }
        ::close(fd);
    }
    return recovered;
}

}  // namespace host
