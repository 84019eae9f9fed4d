// SmallDisk.h — a small filesystem of a test's own, to fill up or to make read-only for real.
//
// A tmpfs of a few hundred kilobytes is mounted in a mount namespace of a forked child (in a
// user namespace too when the test is not root), so nothing outside that child ever sees it:
// the body runs there, and whatever programs it starts share the mount. A sandbox that
// allows neither namespace makes the body not run, and says why. Header-only, Linux.
#pragma once

#include <fcntl.h>
#include <sched.h>      // unshare
#include <sys/mount.h>  // mount
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "ChildProcess.h"

namespace sltest {

namespace smalldisk {
inline bool writeText(const char* path, const std::string& text) {
    std::ofstream out(path);
    out << text;
    return bool(out.flush());
}

// In the child: a mount namespace of its own, as root or through a user namespace.
inline std::string enterOwnMounts() {
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (uid == 0 && unshare(CLONE_NEWNS) == 0) return "";
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return std::string("no mount namespace: ") + std::strerror(errno);
    writeText("/proc/self/setgroups", "deny");
    if (!writeText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !writeText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
        return "no user mapping";
    return "";
}
}  // namespace smalldisk

/// Runs `body` in a child in which `dir` (an existing folder) is a fresh tmpfs of `kilobytes`.
/// Returns what `body` returned; when the mount cannot be made, "" and the reason in `why`.
inline std::string onSmallDisk(const std::string& dir, int kilobytes, const std::function<std::string()>& body,
                               std::string& why) {
    ChildResult child = runChild([&]() -> std::string {
        std::string failure = smalldisk::enterOwnMounts();
        if (failure.empty() && mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            failure = std::string("cannot make the mounts private: ") + std::strerror(errno);
        const std::string size = "size=" + std::to_string(kilobytes) + "k";
        if (failure.empty() && mount("tmpfs", dir.c_str(), "tmpfs", 0, size.c_str()) != 0)
            failure = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
        if (!failure.empty()) return "\x01" + failure;
        return "\x02" + body();
    });
    if (child.output.empty()) {
        why = "the child said nothing";
        return "";
    }
    if (child.output[0] == '\x01') {
        why = child.output.substr(1);
        return "";
    }
    return child.output.substr(1);
}

/// Fills the filesystem that holds `dir` with the file `dir`/fill; returns its path.
inline std::string fillDisk(const std::string& dir) {
    const std::string path = dir + "/fill";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    static const char block[4096] = {};
    if (fd >= 0) {
        while (::write(fd, block, sizeof block) > 0) {
        }
        // The last part of a block.
        while (::write(fd, block, 1) > 0) {
        }
        ::close(fd);
    }
    return path;
}

/// Makes the tmpfs at `dir` read-only (true) or writable again.
inline bool remountReadOnly(const std::string& dir, bool readOnly) {
    return mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | (readOnly ? MS_RDONLY : 0), nullptr) == 0;
}

}  // namespace sltest
