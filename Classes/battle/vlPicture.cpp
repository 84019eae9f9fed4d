// vlPicture.cpp — the image swap through the texture cache.
#include "battle/vlPicture.h"

#include "eng/Sprite.h"
#include "eng/Texture.h"

bool showImage(eng::Sprite* picture, const std::string& fileName) {
    if (!picture) return false;
    eng::Texture* texture = eng::TextureCache::instance().addImage(fileName);
    if (!texture) return false;
    picture->setTexture(texture);
    // The rectangle comes from the new texture, not the old picture: a 60 by 40 pixel image gets
    // (0, 0, 60, 40), whatever size was shown before.
    picture->setTextureRect(eng::Rect(0, 0, static_cast<float>(texture->getPixelsWide()),
                                      static_cast<float>(texture->getPixelsHigh())));
    return true;
}
