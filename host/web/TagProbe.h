// TagProbe.h — where a tagged node of the game's screens is, for whoever drives the page.
//
// The page's own tests (and any automation) tap buttons by their tags, as the game's tests
// do: the page asks for the world box of the node with a tag, in points of the window, from
// the screens on top first. They aim at what flies by the boxes of the battle's flying objects.
// Depends on app/vlWindow.h, ui/, battle/vlFlying.h.
#pragma once

#include <string>
#include <vector>

#include "eng/Types.h"

namespace host {

/// The world box, in points, of the visible node tagged `tag` on the window's screens (the
/// top controller's first); false when no screen has one.
bool findTaggedBox(const std::string& tag, eng::Rect& box);

/// The world boxes, in points, of the visible flying objects (aircraft, bombs, crates) that
/// can still be hit, on every screen of the window.
std::vector<eng::Rect> findFlyingBoxes();

/// The score of the battle under way; -1 when none runs.
int findBattleScore();

}  // namespace host
