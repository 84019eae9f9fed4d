// IoTestSupport.h — small helpers shared by the engine I/O tests.
//
// TempDir: a fresh folder removed at the end of the test. LogLines: every line logged while
// it lives. EnvGuard: sets or clears environment variables and restores them afterwards.
// FileSystemScope: restores the FileSystem's root and search paths.
#pragma once

#include <stdlib.h>  // mkdtemp, setenv, unsetenv

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "eng/FileSystem.h"
#include "eng/Log.h"

namespace iotest {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "sl-io-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data())) path_ = buffer.data();
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    /// Writes `content` to `name` (folders created), returns the full path.
    std::string write(const std::string& name, const std::string& content) const {
        std::string full = file(name);
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        std::ofstream(full, std::ios::binary) << content;
        return full;
    }

private:
    std::string path_;
};

inline std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class LogLines {
public:
    LogLines() : capture_([this](const std::string& line) { lines_.push_back(line); }) {}
    const std::vector<std::string>& lines() const { return lines_; }
    /// True when some line contains `part`.
    bool contains(const std::string& part) const {
        for (const std::string& l : lines_) {
            if (l.find(part) != std::string::npos) return true;
        }
        return false;
    }
    void clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
    eng::LogCapture capture_;
};

class EnvGuard {
public:
    ~EnvGuard() {
        for (const auto& [name, old] : saved_) {
            if (old) setenv(name.c_str(), old->c_str(), 1);
            else unsetenv(name.c_str());
        }
    }
    void set(const std::string& name, const char* value) {
        remember(name);
        if (value) setenv(name.c_str(), value, 1);
        else unsetenv(name.c_str());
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
        : root_(eng::FileSystem::instance().getContentRoot()), paths_(eng::FileSystem::instance().getSearchPaths()) {}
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
