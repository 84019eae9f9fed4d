// vlPicture.h — changing the image a battle picture shows.
//
// Aircraft, guns and the like swap images as they fly, shoot and burn; the images of one
// picture need not be the same size, so each swap shows the whole new image.
// Depends on eng/Sprite.h, eng/Texture.h in the .cpp.
#pragma once

#include <string>

namespace eng {
class Sprite;
}

/// Shows the whole image `fileName` in `picture`; false (the picture unchanged) without a
/// picture or when the image is missing (logged by the texture cache).
bool showImage(eng::Sprite* picture, const std::string& fileName);
