// vlWidgetSupport.h — the small steps every widget of a UI description shares.
//
// Labels, sprites and the three buttons all place themselves from "position" the same way,
// and the image widgets share the nearest-neighbour texture setting and the picture swap.
// Depends on eng/Sprite.h, eng/Value.h.
#pragma once

#include <string>

#include "eng/Sprite.h"
#include "eng/Value.h"

/// Sets the node's position from the description's "position", unless it is exactly (0, 0):
/// such a node keeps the position it has (or the one a layout rule gives it later).
void setPositionFromDescription(eng::Node& node, const eng::ValueDict& dict);

/// Samples the sprite's texture with nearest-neighbour filtering and edge clamping. The
/// texture is shared by every node showing that image, so they all change.
void useNearestFiltering(eng::Sprite& sprite);

/// Shows the image `fileName` on `sprite` (its content size follows the image). An empty
/// name or an image that cannot be loaded keeps the current picture, so a button never
/// shrinks to nothing under the finger because one of its images is missing.
void showImage(eng::Sprite& sprite, const std::string& fileName);
