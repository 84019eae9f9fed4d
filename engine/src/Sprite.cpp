// Sprite.cpp — image nodes: textures, texture rectangles, frames, and their quads.
//
// A sprite turns its content box into one quad in world points (the node transform already
// holds the anchor), picks the texture rectangle's coordinates (flips included) and tints it
// with colour and opacity. A missing image leaves an empty sprite of size 0 × 0.
// Depends on: Node, Texture/TextureCache, SpriteFrame, ShaderProgram (default program), Renderer.
#include "eng/Sprite.h"

#include <utility>  // swap

#include "eng/Log.h"
#include "eng/ShaderProgram.h"
#include "eng/SpriteFrame.h"
#include "eng/Texture.h"

namespace eng {

// Out of line: the texture pointer needs the complete type to be made and released.
Sprite::Sprite() = default;
Sprite::~Sprite() = default;

Sprite* Sprite::create() { return initAndAutorelease(new Sprite()); }

Sprite* Sprite::create(const std::string& fileName) {
    return initAndAutorelease(new Sprite(), [&](Sprite* s) {
        if (!s->init()) return false;
        s->initWithFile(fileName);  // a missing file is logged; the sprite stays, empty
        return true;
    });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return nullptr;
    return initAndAutorelease(new Sprite(),
                              [&](Sprite* s) { return s->init() && s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect) {
    return initAndAutorelease(new Sprite(),
                              [&](Sprite* s) { return s->init() && s->initWithTexture(texture, rect); });
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool Sprite::initWithFile(const std::string& fileName) {
    Texture* texture = TextureCache::instance().addImage(fileName);  // logs what is wrong
    if (!texture) {
        texture_.reset();
        setTextureRect(Rect());
        return false;
    }
    return initWithTexture(texture,
                           Rect(0, 0, float(texture->getPixelsWide()), float(texture->getPixelsHigh())));
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect) {
    texture_ = texture;
    setTextureRect(rect);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return false;
    return initWithTexture(frame->getTexture(), frame->getRect());
}

void Sprite::setTexture(Texture* texture) {
    texture_ = texture;
    // A sprite that showed nothing shows the whole new image.
    if (texture && rect_.size == Size())
        setTextureRect(Rect(0, 0, float(texture->getPixelsWide()), float(texture->getPixelsHigh())));
}

void Sprite::setTextureRect(const Rect& rect) {
    rect_ = rect;
    setContentSize(rect.size);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    texture_ = frame->getTexture();
    setTextureRect(frame->getRect());
}

Quad Sprite::makeQuad(const AffineTransform& nodeToWorld) const {
    const Size& size = getContentSize();
    Quad q;
    const Vec2 bl = nodeToWorld.apply(Vec2(0, 0)), br = nodeToWorld.apply(Vec2(size.width, 0));
    const Vec2 tl = nodeToWorld.apply(Vec2(0, size.height)),
               tr = nodeToWorld.apply(Vec2(size.width, size.height));
    q.bl.x = bl.x, q.bl.y = bl.y;
    q.br.x = br.x, q.br.y = br.y;
    q.tl.x = tl.x, q.tl.y = tl.y;
    q.tr.x = tr.x, q.tr.y = tr.y;

    // Texture rectangles count rows from the image's top, as the pixels are stored.
    float u0 = 0, u1 = 1, vTop = 0, vBottom = 1;
    if (texture_ && texture_->getPixelsWide() > 0 && texture_->getPixelsHigh() > 0) {
        const float tw = float(texture_->getPixelsWide()), th = float(texture_->getPixelsHigh());
        u0 = rect_.origin.x / tw;
        u1 = (rect_.origin.x + rect_.size.width) / tw;
        vTop = rect_.origin.y / th;
        vBottom = (rect_.origin.y + rect_.size.height) / th;
    }
    if (flipX_) std::swap(u0, u1);
    if (flipY_) std::swap(vTop, vBottom);
    if (texture_ && texture_->isAtlasFrame()) {
        const TexCoordMap& m = texture_->getTexCoordMap();
        u0 = m.u(u0), u1 = m.u(u1), vTop = m.v(vTop), vBottom = m.v(vBottom);
    }
    q.bl.u = u0, q.bl.v = vBottom;
    q.br.u = u1, q.br.v = vBottom;
    q.tl.u = u0, q.tl.v = vTop;
    q.tr.u = u1, q.tr.v = vTop;

    const Color3B& c = getColor();
    const Color4B color(c.r, c.g, c.b, getOpacity());
    q.bl.color = q.br.color = q.tl.color = q.tr.color = color;
    return q;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!texture_ || getContentSize() == Size()) return;
    const Quad quad = makeQuad(nodeToWorld);
    ShaderProgram* program = getShaderProgram();
    if (!program) program = ProgramCache::instance().getDefaultSpriteProgram();
    renderer.addQuads(texture_.get(), program, blend_, &quad, 1);
}

}  // namespace eng
