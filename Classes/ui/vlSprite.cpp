// vlSprite.cpp — a sprite from its description.
#include "ui/vlSprite.h"

#include <cstdint>

#include "ui/Color3BFromString.h"
#include "ui/vlWidgetSupport.h"

namespace {
// "color" and "opacity" apply only when the description gives them a value.
bool hasText(const eng::ValueDict& dict, const char* key) { return !dict.stringFor(key).empty(); }
}  // namespace

bool vlSprite::init(const eng::ValueDict& dict) {
    vlUINode<eng::Sprite>::init(dict);
    spriteName = dict.stringFor("spriteName");
    initWithFile(spriteName);  // a missing image is logged; the sprite stays, empty
    setPositionFromDescription(*this, dict);
    if (notTextureFiltering) useNearestFiltering(*this);
    if (hasText(dict, "color")) setColor(Color3BFromString(dict.stringFor("color")));
    // The low 8 bits: 256 is fully transparent.
    if (hasText(dict, "opacity")) setOpacity(static_cast<uint8_t>(dict.intFor("opacity")));
    return true;
}

bool vlSprite::init(const std::string& fileName) {
    vlUINode<eng::Sprite>::init(eng::ValueDict());
    initWithFile(fileName);
    return true;
}

void vlSprite::setScale(float s) { eng::Node::setScale(s, s); }
