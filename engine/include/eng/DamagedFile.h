// DamagedFile.h — a damaged database file moved out of the way, kept for the player.
//
// A store or board that fails its check is rebuilt from what could still be read; the
// damaged file itself is kept under a name of its own, with the time it was found, so a
// second damage never overwrites the first copy. Depends on the standard library only.
#pragma once

#include <string>

namespace eng {

/// Moves `path` (and its "-wal" write-ahead log) to "<path>.corrupt-YYYYMMDD-HHMMSS" (UTC),
/// adding "-2", "-3"... when that name is taken, and removes its "-shm" and "-journal" files.
/// Returns the new name, or "" when the file could not be moved (logged).
std::string moveDamagedAside(const std::string& path);

}  // namespace eng
