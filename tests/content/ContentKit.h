// ContentKit.h — helpers for the content checks: walking content/, the game's search paths,
// string literals of the sources, and the strings inside property lists.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "eng/FileSystem.h"
#include "eng/PropertyList.h"
#include "eng/Texture.h"
#include "eng/Value.h"

namespace contentkit {

namespace fs = std::filesystem;

/// The search paths the game sets at start-up, relative to the content root.
inline const std::vector<std::string>& searchPaths() {
    static const std::vector<std::string> paths = {"Assets/GUI", "Assets/Sounds", "Assets", "data/menus",
                                                   "data"};
    return paths;
}

/// Points the engine's file lookup at the real content folder with the game's search paths.
inline void useRealContent() {
    auto& files = eng::FileSystem::instance();
    files.setContentRoot(SL_CONTENT_DIR);
    files.clearSearchPaths();
    for (const auto& p : searchPaths()) files.addSearchPath(p);
}

/// True when the game finds `name`: a file through the search paths, or a picture in one
/// of the folders' atlases.
inline bool assetExists(const std::string& name) {
    if (!eng::FileSystem::instance().fullPathFor(name).empty()) return true;
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0 &&
           eng::TextureCache::instance().addImage(name) != nullptr;
}

/// The pixel size the game sees for a picture (a loose file or an atlas frame); 0 × 0 when
/// it has none.
inline std::pair<int, int> pictureSize(const std::string& name) {
    const eng::Texture* t = eng::TextureCache::instance().addImage(name);
    return t ? std::pair<int, int>(t->getPixelsWide(), t->getPixelsHigh()) : std::pair<int, int>(0, 0);
}

/// One atlas of a folder's index: its description, its image and its frames.
struct AtlasFile {
    fs::path description, image;
    std::vector<std::pair<std::string, eng::Rect>> frames;
};

/// Every atlas named by an "atlases.plist" under `content`.
inline std::vector<AtlasFile> atlasesUnder(const fs::path& content) {
    std::vector<AtlasFile> out;
    if (!fs::exists(content)) return out;
    for (const auto& e : fs::recursive_directory_iterator(content)) {
        if (!e.is_regular_file() || e.path().filename() != "atlases.plist") continue;
        const auto index = eng::PropertyList::readFile(e.path().string());
        if (!index) continue;
        for (const auto& entry : index->asArray()) {
            AtlasFile atlas;
            atlas.description = e.path().parent_path() / entry.asString();
            const eng::ValueDict d = eng::PropertyList::readDictionary(atlas.description.string());
            atlas.image = e.path().parent_path() / d.stringFor("texture");
            if (const eng::ValueDict* frames = d.dictFor("frames"))
                for (const auto& [name, rect] : *frames)
                    atlas.frames.emplace_back(name, eng::rectFromString(rect.asString()));
            out.push_back(atlas);
        }
    }
    std::sort(out.begin(), out.end(),
              [](const AtlasFile& a, const AtlasFile& b) { return a.image < b.image; });
    return out;
}

/// Every regular file under `dir` whose name ends with one of `exts` (all files when empty).
inline std::vector<fs::path> filesUnder(const fs::path& dir, const std::vector<std::string>& exts = {}) {
    std::vector<fs::path> out;
    if (!fs::exists(dir)) return out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        const std::string ext = e.path().extension().string();
        if (exts.empty() || std::find(exts.begin(), exts.end(), ext) != exts.end()) out.push_back(e.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

inline std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

/// A bare asset file name as the game writes it ("sky.png", "click.mp3"): no folder, a base
/// name that starts with a letter or digit, and one of the content extensions. Fragments the
/// code glues together ("_vert.glsl", ".png") are not names.
inline bool isAssetName(const std::string& s) {
    static const std::regex re(R"(^[A-Za-z0-9][A-Za-z0-9_\-]*\.(png|mp3|plist|glsl|ttf)$)");
    return std::regex_match(s, re);
}

/// The contents of every double-quoted string literal in C++ source text.
inline std::vector<std::string> stringLiterals(const std::string& source) {
    std::vector<std::string> out;
    static const std::regex re(R"xx("((?:[^"\\\n]|\\.)*)")xx");
    for (auto it = std::sregex_iterator(source.begin(), source.end(), re); it != std::sregex_iterator(); ++it)
        out.push_back((*it)[1].str());
    return out;
}

/// Every string value inside a property-list value (keys excluded), depth first.
inline void collectStrings(const eng::Value& v, std::vector<std::string>& out) {
    if (v.isString()) {
        out.push_back(v.asString());
    } else if (v.isArray()) {
        for (const auto& item : v.asArray()) collectStrings(item, out);
    } else {
        for (const auto& [key, item] : v.asDict()) collectStrings(item, out);
    }
}

/// The text table of one language as the game builds it: nested dictionaries are merged into
/// the top level, and the first occurrence of a key wins.
inline void flatten(const eng::ValueDict& dict, std::vector<std::pair<std::string, std::string>>& out,
                    std::set<std::string>& seen) {
    for (const auto& [key, value] : dict) {
        if (value.isDict()) {
            flatten(value.asDict(), out, seen);
        } else if (value.isString() && seen.insert(key).second) {
            out.emplace_back(key, value.asString());
        }
    }
}

}  // namespace contentkit
