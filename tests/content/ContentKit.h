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
