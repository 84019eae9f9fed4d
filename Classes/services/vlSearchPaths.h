// vlSearchPaths.h — the content folders that the game's bare file names are found in.
//
// Every picture, sound, description and table the game names is a bare name looked up in these
// folders under the content root, in this order. A host adds them at start-up, before anything
// reads a file (a tool or a test that reads content adds them itself); the host's check of a
// content folder asks for the list. Depends on nothing of the game (eng/FileSystem.h in the .cpp).
#pragma once

#include <string>
#include <vector>

/// The game's search paths.
class vlSearchPaths {
public:
    /// The folders, in lookup order.
    static const std::vector<std::string>& folders();
    /// Adds folders() to the engine's file lookup, behind any there already; a folder added
    /// before is not added twice.
    static void add();
};
