// RegularFile.cpp — open without waiting, check what was opened, then use it as usual.
#include "eng/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace eng {

std::FILE* openRegularFile(const std::string& path, FileUse use, std::string* why, unsigned mode) {
    auto fail = [why](const std::string& reason) -> std::FILE* {
        if (why) *why = reason;
        return nullptr;
    };
    int flags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    flags |= use == FileUse::Read ? O_RDONLY : (O_WRONLY | O_CREAT);
    if (use == FileUse::Append) flags |= O_APPEND;
    // Not O_TRUNC: only a file found to be a regular one is emptied.
    const int fd = ::open(path.c_str(), flags, static_cast<mode_t>(mode));
    if (fd < 0) {
        // A FIFO without a reader refuses a writer that will not wait.
        return fail(errno == ENXIO ? kNotARegularFile : std::strerror(errno));
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return fail(kNotARegularFile);
    }
    if ((use == FileUse::Replace && ::ftruncate(fd, 0) != 0) ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        const std::string reason = std::strerror(errno);
        ::close(fd);
        return fail(reason);
    }
    std::FILE* file = ::fdopen(fd, use == FileUse::Read ? "rb" : use == FileUse::Append ? "ab" : "wb");
    if (!file) {
        const std::string reason = std::strerror(errno);
        ::close(fd);
        return fail(reason);
    }
    return file;
}

}  // namespace eng
