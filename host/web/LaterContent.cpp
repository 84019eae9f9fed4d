// LaterContent.cpp — the list of the later pack, its unpacking, and its fetch after the first
// frame (emscripten's asynchronous fetch, which the page's service worker answers offline).
#include "LaterContent.h"

#include <emscripten/emscripten.h>

#include <algorithm>   // min
#include <filesystem>  // folders of the files written
#include <fstream>
#include <sstream>

#include "eng/FileSystem.h"
#include "eng/Log.h"
#include "eng/Texture.h"

namespace host {

namespace {

constexpr const char* kListName = "later.txt";
constexpr int kFirstRetryMs = 1000;  // a pack that could not be fetched: again after this,
constexpr int kLastRetryMs = 30000;  // twice as long each time, up to this

// A path that stays inside the content folder: relative, without "..", ".", or empty parts.
bool isContentPath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    std::stringstream parts(path);
    for (std::string part; std::getline(parts, part, '/');)
        if (part.empty() || part == "." || part == "..") return false;
    return true;
}

// The page's script hears that everything has come (it keeps the build for offline play
// from then on; a benchmark times it).
// clang-format off
EM_JS(void, sl_later_content_arrived, (), {
    if (typeof performance !== "undefined" && performance.mark) performance.mark("searchlight-content-arrived");
    if (Module.searchlight && Module.searchlight.contentArrived) Module.searchlight.contentArrived();
});
// clang-format on

struct Fetch {
    std::string url, root;
    std::vector<LaterFile> files;
    int retryMs = kFirstRetryMs;
};

Fetch& fetchState() {
    static Fetch fetch;
    return fetch;
}

void startFetch(void*);

void arrived(void*, void* data, int size) {
    Fetch& fetch = fetchState();
    std::string why;
    if (!unpackLater(fetch.files, static_cast<const uint8_t*>(data), size_t(size), fetch.root, why)) {
        eng::logError("content: %s: %s", fetch.url.c_str(), why.c_str());
        return;  // a pack of another build: a reload brings the right one
    }
    eng::FileSystem::instance().filesArrived();
    eng::TextureCache::instance().imagesArrived();
    eng::logWithTag("content", "%zu files came after the first frame (%d bytes)", fetch.files.size(), size);
    sl_later_content_arrived();
}

void failed(void*) {
    Fetch& fetch = fetchState();
    eng::logWarning("content: %s could not be fetched; asking again in %d s", fetch.url.c_str(),
                    fetch.retryMs / 1000);
    emscripten_async_call(startFetch, nullptr, fetch.retryMs);
    fetch.retryMs = std::min(kLastRetryMs, fetch.retryMs * 2);
}

void startFetch(void*) { emscripten_async_wget_data(fetchState().url.c_str(), nullptr, arrived, failed); }

}  // namespace

bool parseLaterList(const std::string& list, std::vector<LaterFile>& files, std::string& why) {
    files.clear();
    std::istringstream lines(list);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        if (line.empty()) continue;
        std::istringstream fields(line);
        LaterFile file;
        std::string rest;
        if (!(fields >> file.path >> file.start >> file.length >> file.width >> file.height) ||
            (fields >> rest) || file.width < 0 || file.height < 0) {
            why = "line " + std::to_string(number) + " is not \"path start length width height\"";
            return false;
        }
        if (!isContentPath(file.path)) {
            why = "line " + std::to_string(number) + " names a path outside the content folder";
            return false;
        }
        files.push_back(file);
    }
    return true;
}

bool unpackLater(const std::vector<LaterFile>& files, const uint8_t* pack, size_t size,
                 const std::string& root, std::string& why) {
    for (const LaterFile& file : files) {
        if (file.start > size || file.length > size - file.start) {
            why = file.path + " lies past the pack's end (" + std::to_string(size) + " bytes)";
            return false;
        }
    }
    for (const LaterFile& file : files) {
        const std::filesystem::path path = std::filesystem::path(root) / file.path;
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(pack + file.start), std::streamsize(file.length));
        if (!out.flush()) {
            why = "cannot write " + path.string();
            return false;
        }
    }
    return true;
}

size_t awaitLaterContent(const std::string& root) {
    eng::FileSystem& fs = eng::FileSystem::instance();
    const std::string listPath = eng::FileSystem::joinPath(root, kListName);
    if (!fs.isFileExist(listPath)) return 0;
    const std::optional<std::string> list = fs.readText(listPath);
    std::string why;
    Fetch& fetch = fetchState();
    if (!list || !parseLaterList(*list, fetch.files, why)) {
        eng::logError("content: %s: %s", listPath.c_str(), list ? why.c_str() : "cannot be read");
        fetch.files.clear();
        return 0;
    }
    std::vector<std::string> others;
    eng::TextureCache& cache = eng::TextureCache::instance();
    for (const LaterFile& file : fetch.files) {
        if (file.width > 0 && file.height > 0)
            cache.awaitImage(file.path, file.width, file.height);
        else
            others.push_back(file.path);
    }
    fs.awaitFiles(others);
    return fetch.files.size();
}

void fetchLaterContent(const std::string& url, const std::string& root) {
    Fetch& fetch = fetchState();
    fetch.url = url;
    fetch.root = root;
    startFetch(nullptr);
}

}  // namespace host
