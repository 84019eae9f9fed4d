// RegularFile.h — opening a file the program writes or reads only when it is a plain file.
//
// A log, a report, a replay or any file given on the command line may be something else under
// its name: a FIFO blocks an open for writing until a reader comes (the program hangs before
// its first frame, and a stop signal waits with it), a device takes whatever is written. These
// open without waiting and refuse anything but a regular file (or, for writing, a name that is
// not there yet, which is created). Depends on <cstdio>.
#pragma once

#include <cstdio>
#include <string>

namespace eng {

/// How a file is opened.
enum class FileUse {
    Read,     ///< from its start
    Append,   ///< written at its end, created when missing
    Replace,  ///< emptied first, created when missing
};

/// What `why` says of anything but a regular file.
inline constexpr const char* kNotARegularFile = "it is not a regular file";

/// The file at `path` as a stdio stream for `use`, or null with `why` (kNotARegularFile, or the
/// system's reason). A created file gets `mode` (under the umask).
std::FILE* openRegularFile(const std::string& path, FileUse use, std::string* why = nullptr,
                           unsigned mode = 0644);

}  // namespace eng
