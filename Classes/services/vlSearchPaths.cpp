// vlSearchPaths.cpp — the game's content folders, in lookup order.
#include "services/vlSearchPaths.h"

#include "eng/FileSystem.h"

// Keeps one list, built on the first call, and appends it in order to the engine's lookup, so
// Assets/GUI is tried before Assets.
const std::vector<std::string>& vlSearchPaths::folders() {
    static const std::vector<std::string> paths{"Assets/GUI", "Assets/Sounds", "Assets", "data/menus", "data"};
    return paths;
}

void vlSearchPaths::add() {
    eng::FileSystem& files = eng::FileSystem::instance();
    for (const std::string& path : folders()) files.addSearchPath(path);
}
