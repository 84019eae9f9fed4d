// GameLookup.h — finding the game's screens and nodes from outside, as a spectator.
//
// The report and the autopilot look at the game only through what it shows: the window's
// controllers and their views, the battle scene among them, the nodes of a view by their
// tag. Depends on the game's app/ and ui/ headers.
#pragma once

#include <string>

#include "eng/Types.h"

class vlGameSceneBly;
class vlView;
namespace eng {
class Node;
}

namespace host {

/// The battle scene in the window's controllers, or null.
vlGameSceneBly* findBattle();
/// The view on top of the top controller, or null.
vlView* topView();
/// The node tagged `tag` in the top controller's views (top first), or null.
eng::Node* findTagged(const std::string& tag);
/// The centre of the world box of `node`.
eng::Vec2 centreOf(const eng::Node& node);
/// The world box of `node`.
eng::Rect worldBox(const eng::Node& node);

}  // namespace host
