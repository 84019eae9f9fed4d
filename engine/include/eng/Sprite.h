// Sprite.h — a node that shows an image or a rectangle of one.
//
// Content size = the rectangle's size in points. Colour and opacity tint the quad; a
// per-node program replaces the default "sprite" program. A missing image is logged and the
// sprite is still made (empty, size 0 × 0), so callers never get null for a missing file.
// A new sprite's anchor is its centre (0.5, 0.5).
#pragma once

#include <string>

#include "eng/Node.h"
#include "eng/Renderer.h"

namespace eng {

class SpriteFrame;
class Texture;

/// An image node.
class Sprite : public Node {
public:
    /// An empty sprite (no texture).
    static Sprite* create();
    /// A sprite of an image file (bare name or path).
    static Sprite* create(const std::string& fileName);
    /// A sprite of a frame from the SpriteFrameCache (null frame: null).
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    /// A sprite showing a rectangle (in pixels, origin top-left of the image) of a texture.
    static Sprite* createWithTexture(Texture* texture, const Rect& rect);

    ~Sprite() override;
    bool init() override;
    /// (Re)initialises from an image file; false when it is missing (sprite left empty).
    virtual bool initWithFile(const std::string& fileName);
    /// Shows `rect` (pixels, top-left origin) of `texture`.
    virtual bool initWithTexture(Texture* texture, const Rect& rect);
    /// Shows an atlas frame; false for null.
    virtual bool initWithSpriteFrame(SpriteFrame* frame);

    /// Changes the image (a sprite that showed nothing shows all of it).
    void setTexture(Texture* texture);
    /// The image, or null.
    Texture* getTexture() const { return texture_.get(); }
    /// The shown rectangle in pixels (origin top-left of the image); sets the content size.
    void setTextureRect(const Rect& rect);
    /// The shown rectangle in pixels.
    const Rect& getTextureRect() const { return rect_; }
    /// Shows a frame of an atlas.
    void setSpriteFrame(SpriteFrame* frame);
    /// Mirrors the image left to right.
    void setFlippedX(bool flipped) { flipX_ = flipped; }
    /// Mirrors the image top to bottom.
    void setFlippedY(bool flipped) { flipY_ = flipped; }
    /// True when mirrored left to right.
    bool isFlippedX() const { return flipX_; }
    /// True when mirrored top to bottom.
    bool isFlippedY() const { return flipY_; }
    /// How the sprite blends with what is behind it.
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    /// How the sprite blends with what is behind it.
    const BlendFunc& getBlendFunc() const { return blend_; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    /// The quad this sprite draws, in world coordinates.
    Quad makeQuad(const AffineTransform& nodeToWorld) const;

protected:
    Sprite();
    RefPtr<Texture> texture_;
    Rect rect_;
    bool flipX_ = false, flipY_ = false;
    BlendFunc blend_;
};

}  // namespace eng
