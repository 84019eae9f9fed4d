// FileSystem.cpp — finding and reading content files.
//
// A bare name is looked up in the search paths (folders under the content root) in the
// order they were added, then in the root itself, and nowhere else; a relative path with
// folders may also name a file from the working directory, after those. Nothing here throws: every
// std::filesystem call uses the error_code overloads, and a miss is answered with an empty path or nothing.
// Depends on: <filesystem>, <fstream>; eng/Log for read errors.
#include "eng/FileSystem.h"

#include <filesystem>  // status checks without exceptions
#include <fstream>     // whole-file reads

#include "eng/Log.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

// Joins folder and name with exactly one separator; an empty folder leaves the name alone.
std::string join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

bool isRegularFile(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    return fs::is_regular_file(fs::path(path), ec);
}

// Reads the whole regular file at `path` into a container of bytes or chars.
template <class Container>
std::optional<Container> readWhole(const std::string& path) {
    if (!isRegularFile(path)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        logWarning("FileSystem: cannot open %s", path.c_str());
        return std::nullopt;
    }
    Container data;
    char buffer[64 * 1024];
    while (in) {
        in.read(buffer, sizeof buffer);
        std::streamsize got = in.gcount();
        if (got > 0) data.insert(data.end(), buffer, buffer + got);
    }
    if (in.bad()) {
        logWarning("FileSystem: error reading %s", path.c_str());
        return std::nullopt;
    }
    return data;
}

}  // namespace

FileSystem& FileSystem::instance() {
    static FileSystem fileSystem;
    return fileSystem;
}

FileSystem::FileSystem() : root_("content") {}

void FileSystem::setContentRoot(const std::string& root) {
    ++generation_;
    found_.clear();
    awaited_.clear();  // they were on their way to the other root
    root_ = root;
    // "content/" and "content" are the same root; keep "/" itself intact.
    while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
}

void FileSystem::addSearchPath(const std::string& relative) {
    std::string path = relative;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (path == ".") path.clear();
    for (const std::string& existing : searchPaths_) {
        if (existing == path) return;
    }
    searchPaths_.push_back(path);
    ++generation_;
    found_.clear();
}

void FileSystem::clearSearchPaths() {
    searchPaths_.clear();
    ++generation_;
    found_.clear();
}

std::vector<std::string> FileSystem::searchFolders() const {
    std::vector<std::string> folders;
    folders.reserve(searchPaths_.size() + 1);
    for (const std::string& folder : searchPaths_) {
        // An absolute search path is honoured as given; a relative one lives under the root.
        folders.push_back((!folder.empty() && folder.front() == '/') ? folder : join(root_, folder));
    }
    folders.push_back(root_);
    return folders;
}

std::string FileSystem::joinPath(const std::string& folder, const std::string& name) {
    return join(folder, name);
}

std::string FileSystem::fullPathFor(const std::string& name) const {
    if (name.empty()) return {};
    if (name.front() == '/') return isRegularFile(name) || isAwaited(name) ? name : std::string();
    auto known = found_.find(name);
    if (known != found_.end()) return known->second;
    std::string path = findFullPath(name);
    if (!path.empty()) found_.emplace(name, path);  // a name not found is looked for again
    return path;
}

std::string FileSystem::findFullPath(const std::string& name) const {
    for (const std::string& folder : searchFolders()) {
        std::string candidate = join(folder, name);
        if (isRegularFile(candidate) || awaited_.count(candidate)) return candidate;
    }
    // A relative path with folders in it (a tool's argument) may name a file from the working
    // directory. A bare name never does: a file of that name wherever the game was started
    // from must not stand in for the game's own.
    if (name.find('/') != std::string::npos && isRegularFile(name)) return name;
    return {};
}

bool FileSystem::isFileExist(const std::string& path) const { return isRegularFile(path); }

void FileSystem::awaitFiles(const std::vector<std::string>& relativePaths) {
    for (const std::string& relative : relativePaths) awaited_.insert(join(root_, relative));
    found_.clear();
    ++generation_;
}

bool FileSystem::isAwaited(const std::string& path) const {
    return !awaited_.empty() && awaited_.count(path);
}

void FileSystem::filesArrived() {
    awaited_.clear();
    // Names found where a file was awaited are looked up again: one may never have come.
    found_.clear();
    ++generation_;
}

std::optional<uint64_t> FileSystem::fileSize(const std::string& path) const {
    std::string full = fullPathFor(path);
    if (!isRegularFile(full)) return std::nullopt;
    std::error_code ec;
    const uintmax_t size = fs::file_size(fs::path(full), ec);
    if (ec) return std::nullopt;
    return static_cast<uint64_t>(size);
}

std::string FileSystem::sizeText(uint64_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MB";
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KB";
    return std::to_string(bytes) + " bytes";
}

std::optional<std::string> FileSystem::readText(const std::string& path) const {
    std::string full = fullPathFor(path);
    if (full.empty()) return std::nullopt;
    return readWhole<std::string>(full);
}

std::optional<std::vector<uint8_t>> FileSystem::readBinary(const std::string& path) const {
    std::string full = fullPathFor(path);
    if (full.empty()) return std::nullopt;
    return readWhole<std::vector<uint8_t>>(full);
}

}  // namespace eng
