// TemporaryFolder.h — a fresh folder under the system's temporary folder, removed with
// everything in it when it goes.
//
// A replay's save folder lives in one (so the player's saves are never touched), and so does
// every test's. Header-only, so a test that wants a folder links nothing of the hosts.
// Depends on the standard library.
#pragma once

#include <stdlib.h>  // mkdtemp

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace host {

/// A folder of its own for the lifetime of the object.
class TemporaryFolder {
public:
    /// Makes `prefix`-XXXXXX under the temporary folder; path() is empty when it could not.
    explicit TemporaryFolder(const std::string& prefix) {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data())) path_ = buffer.data();
    }
    ~TemporaryFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    /// The folder (empty when it could not be made).
    const std::string& path() const { return path_; }
    /// A path inside the folder.
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

}  // namespace host
