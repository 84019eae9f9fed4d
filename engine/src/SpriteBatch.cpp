// SpriteBatch.cpp — many sprites of one image drawn with one draw call.
//
// The batch gathers the quads of its sprite children (in drawing order) into one list and
// hands them to the renderer at once with its texture and the default program, so they go
// out in one call whatever the renderer's batching would do with per-child state. A child
// that is not a plain sprite of the batch's image, or that has children of its own, is
// drawn the ordinary way between runs of gathered quads.
// Depends on: Node, Sprite, Texture/TextureCache, ShaderProgram, Renderer.
#include "eng/SpriteBatch.h"

#include <vector>

#include "eng/Log.h"
#include "eng/ShaderProgram.h"
#include "eng/Sprite.h"
#include "eng/Texture.h"

namespace eng {

SpriteBatch* SpriteBatch::create(const std::string& fileName, size_t capacity) {
    return initAndAutorelease(new SpriteBatch(), [&](SpriteBatch* batch) {
        if (!batch->init()) return false;
        batch->texture_ = TextureCache::instance().addImage(fileName);  // logs when missing
        batch->capacity_ = capacity;
        return true;
    });
}

void SpriteBatch::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    const AffineTransform toWorld = parentToWorld.concat(nodeToParentTransform());
    ShaderProgram* program = getShaderProgram();
    if (!program) program = ProgramCache::instance().getDefaultSpriteProgram();
    const auto& children = getChildren();
    if (children.size() > capacity_) capacity_ = children.size();  // grows as documented
    // Kept between frames: a batch of hundreds of sprites would otherwise allocate each frame.
    std::vector<Quad>& quads = scratch_;
    quads.clear();
    quads.reserve(capacity_);
    BlendFunc blend;
    auto send = [&] {
        if (!quads.empty()) renderer.addQuads(texture_.get(), program, blend, quads.data(), quads.size());
        quads.clear();
    };
    for (Node* child : children) {
        auto* sprite = dynamic_cast<Sprite*>(child);
        // A sprite of another picture of the batch's atlas is drawn from the same texture.
        const bool gatherable = sprite && sprite->getTexture() && texture_ &&
                                sprite->getTexture()->getBacking() == texture_->getBacking() &&
                                child->getChildrenCount() == 0 && !child->getShaderProgram();
        if (!gatherable) {
            send();
            child->visit(renderer, toWorld);
            continue;
        }
        if (!child->isVisible() || child->getContentSize() == Size()) continue;
        if (!quads.empty() && !(sprite->getBlendFunc() == blend)) send();
        blend = sprite->getBlendFunc();
        quads.push_back(sprite->makeQuad(toWorld.concat(child->nodeToParentTransform())));
    }
    send();
}

}  // namespace eng
