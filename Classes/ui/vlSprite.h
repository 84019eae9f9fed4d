// vlSprite.h — the image widget of the UI descriptions: an engine sprite with the UI node
// abilities (children, layout rules), an optional tint and opacity.
//
// Its children may be buttons, which then belong to the sprite's view like any other.
// Registered as "vlSprite". Depends on ui/vlUINode.h, eng/Sprite.h.
#pragma once

#include <string>

#include "eng/Sprite.h"
#include "ui/vlUINode.h"

class vlUINodeFactory;

/// A sprite built from a description.
class vlSprite : public vlUINode<eng::Sprite> {
public:
    using vlUINode<eng::Sprite>::init;
    /// The UI node initialisation first, then the image, position, texture filtering, tint
    /// and opacity. Always true (a missing image is the engine's concern).
    bool init(const eng::ValueDict& dict) override;
    /// Shows another image: the UI node initialisation with an empty description, then the
    /// picture of `fileName`. `spriteName` keeps the description's name. Always true.
    bool init(const std::string& fileName);

    /// The same scale on both axes.
    void setScale(float s) override;
    using vlUINode<eng::Sprite>::setScale;

    /// The image named in the description.
    std::string spriteName;

protected:
    friend class vlUINodeFactory;
    vlSprite() = default;
};
