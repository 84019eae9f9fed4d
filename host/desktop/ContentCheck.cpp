// ContentCheck.cpp — the content folder and its search-path folders, checked.
#include "ContentCheck.h"

#include <filesystem>
#include <system_error>

namespace host {

// Tests the folder itself, then each required path below it, gathering the missing ones so that
// one sentence names them all.
std::string contentFolderProblem(const std::string& folder, const std::vector<std::string>& required) {
    namespace fs = std::filesystem;
    // With ec passed, is_directory reports an unreadable path as false instead of throwing.
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return "the content folder " + folder + " does not exist";
    std::string missing;
    for (const std::string& path : required) {
        if (fs::is_directory(fs::path(folder) / path, ec)) continue;
        missing += (missing.empty() ? "" : ", ") + path;
    }
    if (missing.empty()) return {};
    // One missing path, "data", ends in "folder"; "data, Assets/GUI" holds the joining comma and
    // ends in "folders".
    return "the content folder " + folder + " is not the game's content: it has no " + missing +
           (missing.find(',') == std::string::npos ? " folder" : " folders");
}

}  // namespace host
