// InstallLayout.cpp — the installed content folder, found from the program's own path.
#include "InstallLayout.h"

#include <filesystem>
#include <system_error>

#ifndef SL_INSTALL_BINDIR
#define SL_INSTALL_BINDIR "bin"
#endif
#ifndef SL_INSTALL_CONTENTDIR
#define SL_INSTALL_CONTENTDIR "share/searchlight/content"
#endif

namespace host {

namespace fs = std::filesystem;

std::string contentDirFor(const std::string& executable, const std::string& builtIn) {
    std::error_code ec;
    fs::path prefix = fs::path(executable).parent_path();
    // Up from the program's folder by as many steps as the install's bin folder has.
    for (const auto& part : fs::path(SL_INSTALL_BINDIR)) {
        if (part.empty() || part == ".") continue;
        prefix = prefix.parent_path();
    }
    const fs::path content = prefix / SL_INSTALL_CONTENTDIR;
    if (fs::is_directory(content, ec)) return content.lexically_normal().string();
    return builtIn;
}

std::string defaultContentDir(const std::string& builtIn) {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? builtIn : contentDirFor(self.string(), builtIn);
}

}  // namespace host
