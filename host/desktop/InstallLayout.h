// InstallLayout.h — where an installed searchlight finds its content.
//
// `cmake --install` puts the program in <prefix>/bin and the content in
// <prefix>/share/searchlight/content; the program looks there, next to itself, before it
// falls back to the source tree's content folder it was built with. Depends on the standard
// library only.
#pragma once

#include <string>

namespace host {

/// The content folder of the installation the running program belongs to, when there is
/// one; otherwise `builtIn`.
std::string defaultContentDir(const std::string& builtIn);

/// The same for a program at `executable` (a full path).
std::string contentDirFor(const std::string& executable, const std::string& builtIn);

}  // namespace host
