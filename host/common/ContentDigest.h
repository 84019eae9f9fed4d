// ContentDigest.h — a digest of the content folder, to tell a replay made with other content.
//
// Every regular file under the folder, in the order of their paths relative to it, by path,
// size and bytes: a changed, added, removed or renamed file changes the digest. About 4 MB
// are read; that takes milliseconds. Depends on Digest.h.
#pragma once

#include <string>

namespace host {

/// The digest of the folder `root` as 16 hexadecimal digits; empty when it cannot be read.
std::string contentDigest(const std::string& root);

}  // namespace host
