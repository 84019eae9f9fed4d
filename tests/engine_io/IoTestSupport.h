// IoTestSupport.h — small helpers shared by the engine I/O tests.
//
// Builds on tests/support/EngineTest.h (TempDir, LogLines): TempDir gains write(), readAll()
// reads a file back, EnvGuard sets or clears environment variables and restores them
// afterwards, FileSystemScope restores the FileSystem's root and search paths.
#pragma once

#include <stdlib.h>  // setenv, unsetenv

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "eng/FileSystem.h"
#include "eng/Log.h"

namespace iotest {

using sltest::LogLines;

/// The shared temporary folder, with a helper that writes files into it.
class TempDir : public sltest::TempDir {
public:
    TempDir() : sltest::TempDir("sl-io") {}
    /// Writes `content` to `name` (folders created), returns the full path.
    std::string write(const std::string& name, const std::string& content) const {
        std::string full = file(name);
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        std::ofstream(full, std::ios::binary) << content;
        return full;
    }
};

inline std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class EnvGuard {
public:
    ~EnvGuard() {
        for (const auto& [name, old] : saved_) {
            if (old)
                setenv(name.c_str(), old->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    void set(const std::string& name, const char* value) {
        remember(name);
        if (value)
            setenv(name.c_str(), value, 1);
        else
            unsetenv(name.c_str());
    }

private:
    void remember(const std::string& name) {
        if (saved_.count(name)) return;
        const char* old = std::getenv(name.c_str());
        saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    std::map<std::string, std::optional<std::string>> saved_;
};

class FileSystemScope {
public:
    FileSystemScope()
        : root_(eng::FileSystem::instance().getContentRoot()),
          paths_(eng::FileSystem::instance().getSearchPaths()) {}
    ~FileSystemScope() {
        eng::FileSystem& fs = eng::FileSystem::instance();
        fs.setContentRoot(root_);
        fs.clearSearchPaths();
        for (const std::string& p : paths_) fs.addSearchPath(p);
    }

private:
    std::string root_;
    std::vector<std::string> paths_;
};

}  // namespace iotest
