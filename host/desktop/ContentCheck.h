// ContentCheck.h — whether a folder is the game's content before anything starts.
//
// A folder that does not exist, or one without the folders the game finds its files in (an
// empty folder, the wrong one, one a level too high or too low), would start the game as a
// black window; the program refuses it instead with one line that names what is missing. A
// folder with its folders but a file missing still starts: the game names each file it
// cannot read. Depends on nothing of the game.
#pragma once

#include <string>
#include <vector>

namespace host {

/// What keeps `folder` from being a content folder with the search-path folders `required`
/// ("Assets/GUI", "data", ...), as one sentence; empty when it is one.
std::string contentFolderProblem(const std::string& folder, const std::vector<std::string>& required);

}  // namespace host
