// FileSystem.h — finding and reading content files.
//
// The content root is a folder (the host sets it; default "content" next to the working
// directory). Search paths are folders relative to that root, tried in the order they were
// added; the root itself is tried last. fullPathFor() turns a bare name into a full path;
// the working directory is never searched for one. A name found is remembered until the root
// or the search paths change (the game asks for the same few names every frame, and each
// lookup is a file-system call per folder): a file that appears later in an earlier folder
// is seen once they change.
//
// Some files may be on their way (a web page brings its battle's pictures and its sounds after
// its first frame): a host names them with awaitFiles(), and until filesArrived() a lookup
// finds each where it will be, so that a reader that can wait (pictures, sounds) asks
// isAwaited() and waits instead of calling it missing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace eng {

/// The process-wide file lookup.
class FileSystem {
public:
    /// The process-wide file lookup.
    static FileSystem& instance();

    /// Sets the content root (absolute or relative to the working directory).
    void setContentRoot(const std::string& root);
    /// The content root.
    const std::string& getContentRoot() const { return root_; }
    /// Appends a search path relative to the content root (duplicates are ignored).
    void addSearchPath(const std::string& relative);
    /// The search paths in the order they are tried.
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }
    /// Forgets every search path (the root is still tried).
    void clearSearchPaths();
    /// A number that changes whenever the root or the search paths change, so that a cache of
    /// lookups knows when to forget them.
    uint64_t lookupGeneration() const { return generation_; }

    /// Full path of `name`: an absolute path is returned as it is when the file exists;
    /// otherwise the first search path holding the file wins, then the root. A bare name is
    /// found there only; a relative path with folders may then name a file from the working
    /// directory. Empty when nothing is found.
    std::string fullPathFor(const std::string& name) const;
    /// The folders a bare name is looked up in, in order: each search path (a relative one
    /// under the root), then the root.
    std::vector<std::string> searchFolders() const;
    /// `folder` and `name` joined with one separator (an empty folder leaves the name alone).
    static std::string joinPath(const std::string& folder, const std::string& name);
    /// True when `path` names an existing regular file.
    bool isFileExist(const std::string& path) const;
    /// The size in bytes of the regular file at `path` (a bare name is found through
    /// fullPathFor); nothing when there is none. Readers check it against their limits first.
    std::optional<uint64_t> fileSize(const std::string& path) const;
    /// "4 MB", "64 KB", "12 bytes": a limit as a log line says it.
    static std::string sizeText(uint64_t bytes);
    /// The whole file as text (a bare name is found through fullPathFor); nothing when it
    /// cannot be read.
    std::optional<std::string> readText(const std::string& path) const;
    /// The whole file as bytes (found like readText); nothing when it cannot be read.
    std::optional<std::vector<uint8_t>> readBinary(const std::string& path) const;

    /// Names files that will arrive later, by path relative to the content root; from now on
    /// fullPathFor() finds them where they will be.
    void awaitFiles(const std::vector<std::string>& relativePaths);
    /// True when the full path `path` names a file still on its way.
    bool isAwaited(const std::string& path) const;
    /// True while any file is on its way.
    bool awaitsFiles() const { return !awaited_.empty(); }
    /// The files on their way are there now (or will never come: a lookup says so).
    void filesArrived();

private:
    FileSystem();
    /// The lookup itself, without the memory of names found.
    std::string findFullPath(const std::string& name) const;
    std::string root_;
    std::vector<std::string> searchPaths_;
    uint64_t generation_ = 0;
    mutable std::unordered_map<std::string, std::string> found_;  // name → full path, this generation
    std::unordered_set<std::string> awaited_;                     // full paths of files on their way
};

}  // namespace eng
