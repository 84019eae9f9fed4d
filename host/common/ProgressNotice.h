// ProgressNotice.h — the player is told, on screen and in their language, when the game's
// progress is not being saved (a full disk, a save folder that cannot be written, another
// copy of the game on the same folder).
//
// The store finds it (eng/KeyValueStore.h) and says it once; the host turns that into the
// notice "progressNotKept" (eng/Notice.h). Depends on the engine's public headers.
#pragma once

namespace host {

/// The localisation key of the notice.
constexpr const char* kProgressNotKeptNotice = "progressNotKept";

/// From now on, the shared store's "changes are not kept" posts the notice (once a session).
void announceUnkeptProgress();

}  // namespace host
