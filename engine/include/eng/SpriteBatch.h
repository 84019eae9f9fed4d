// SpriteBatch.h — a node whose sprite children all show one image and draw in one call.
#pragma once

#include <string>

#include "eng/Node.h"
#include "eng/Ref.h"
#include "eng/Renderer.h"  // Quad

namespace eng {

class Texture;

/// Children must be Sprites of the batch's texture; they are drawn in one draw call.
class SpriteBatch : public Node {
public:
    /// A batch of an image file with room for `capacity` sprites (it grows when needed).
    static SpriteBatch* create(const std::string& fileName, size_t capacity = 29);
    /// The image every child shows, or null when it was missing.
    Texture* getTexture() const { return texture_.get(); }
    /// Room for this many children before the scratch grows.
    size_t getCapacity() const { return capacity_; }
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

protected:
    SpriteBatch() = default;
    RefPtr<Texture> texture_;
    size_t capacity_ = 0;
    std::vector<Quad> scratch_;  // the gathered quads, reused every frame
};

}  // namespace eng
