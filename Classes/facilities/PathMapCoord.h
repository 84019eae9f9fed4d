// PathMapCoord.h — one point of a walked path in world coordinates, with its marker picture.
// The marker is held so that a point never refers to a picture that is already gone.
#pragma once

#include "eng/Ref.h"
#include "eng/Sprite.h"

/// A point of a path and the picture that shows it (null when not drawn).
struct PathMapCoord {
    float x = 0;
    float y = 0;
    eng::RefPtr<eng::Sprite> marker;
};
