// DamagedFile.cpp — moving a damaged database aside under a time-stamped name.
#include "eng/DamagedFile.h"

#include <ctime>       // the time in the name
#include <filesystem>  // rename, exists

#include "eng/Log.h"

namespace eng {

namespace fs = std::filesystem;

std::string moveDamagedAside(const std::string& path) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    const std::string base = path + ".corrupt-" + stamp;
    std::string aside = base;
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec); ++n) aside = base + "-" + std::to_string(n);
    fs::rename(path, aside, ec);
    if (ec) {
        log("cannot move the damaged %s aside: %s", path.c_str(), ec.message().c_str());
        return "";
    }
    // A write-ahead log belongs to the damaged file: replayed into a new one it would damage that.
    if (fs::exists(path + "-wal", ec)) fs::rename(path + "-wal", aside + "-wal", ec);
    fs::remove(path + "-shm", ec);
    fs::remove(path + "-journal", ec);
    return aside;
}

}  // namespace eng
