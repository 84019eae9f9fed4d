// vlWidgetSupport.cpp — position, texture filtering and picture swap of the widgets.
#include "ui/vlWidgetSupport.h"

#include "eng/Texture.h"

void setPositionFromDescription(eng::Node& node, const eng::ValueDict& dict) {
    const eng::Vec2 position = eng::pointFromString(dict.stringFor("position"));
    // One non-zero coordinate is enough: (0, 5) is applied whole, x included.
    if (position.x != 0 || position.y != 0) node.setPosition(position);
}

void useNearestFiltering(eng::Sprite& sprite) {
    if (eng::Texture* texture = sprite.getTexture())
        texture->setTexParameters(eng::kGlNearest, eng::kGlNearest, eng::kGlClampToEdge, eng::kGlClampToEdge);
}

void showImage(eng::Sprite& sprite, const std::string& fileName) {
    if (fileName.empty()) return;
    // The load is tried before the sprite is touched, so a failure returns while the old picture
    // is still in place; initWithFile runs only for an image the cache could supply.
    if (!eng::TextureCache::instance().addImage(fileName)) return;  // the cache logged why
    sprite.initWithFile(fileName);
}
