// Renderer.cpp — the renderer base: batching of quads and per-frame statistics.
//
// Quads that arrive one after another with the same texture, program and blend join the
// pending batch; anything different sends the batch first. Backends only implement
// submit(), so every backend batches and counts the same way; an atlas frame batches as its
// atlas. Also keeps which renderer is current: the one textures and programs make their
// backend objects in. A picture with drawn parts has its quads cut down to them (DrawnParts.h).
// Depends on: eng/Renderer.h, eng/Texture.h, DrawnParts.
#include "eng/Renderer.h"

#include "DrawnParts.h"
#include "eng/Texture.h"

namespace eng {

namespace {

Renderer*& currentRenderer() {
    static Renderer* renderer = nullptr;
    return renderer;
}

unsigned long long nextSerial() {
    static unsigned long long serial = 0;
    return ++serial;
}

}  // namespace

Renderer::Renderer() : serial_(nextSerial()) {}

Renderer::~Renderer() {
    if (currentRenderer() == this) currentRenderer() = nullptr;
}

Renderer* Renderer::current() { return currentRenderer(); }

void Renderer::makeCurrent() { currentRenderer() = this; }

void Renderer::beginFrame(const Size& points, const Size& pixels, const Color4F& clear) {
    if (observer_) observer_->frameBegan(points, clear);
    points_ = points;
    pixels_ = pixels;
    pending_.clear();
    pendingTexture_ = nullptr;
    pendingProgram_ = nullptr;
    drawCalls_ = lastDrawCalls_ = 0;
    quads_ = lastQuads_ = 0;
}

void Renderer::addQuads(Texture* texture, ShaderProgram* program, const BlendFunc& asked, const Quad* quads,
                        size_t count) {
    if (!quads || count == 0) return;
    if (observer_) observer_->quadsAdded(texture, program, asked, quads, count);
    // Pictures of one atlas are drawn from one texture: they batch together.
    Texture* picture = texture;
    if (texture) texture = texture->getBacking();
    if (texture && texture->isAwaited()) return;  // its pixels are on their way
    // A picture without a pixel to blend is drawn without blending (nor is there any headless).
    const BlendFunc blend =
        picture && wantsPixels() ? blendToDraw(*picture, program, asked, quads, count) : asked;
    if (!pending_.empty() &&
        (texture != pendingTexture_ || program != pendingProgram_ || !(blend == pendingBlend_))) {
        flush();
    }
    pendingTexture_ = texture;
    pendingProgram_ = program;
    pendingBlend_ = blend;
    // Where a picture shows nothing its pixels need not be filled (nor is there any headless).
    if (picture && !picture->getDrawnParts().empty() && wantsPixels() &&
        transparentDrawsNothing(program, blend)) {
        for (size_t i = 0; i < count; ++i) appendDrawnParts(*picture, quads[i], pending_);
    } else {
        pending_.insert(pending_.end(), quads, quads + count);
    }
}

void Renderer::flush() {
    if (pending_.empty()) return;
    submit(pendingTexture_, pendingProgram_, pendingBlend_, pending_.data(), pending_.size());
    ++drawCalls_;
    quads_ += pending_.size();
    // The counts of the frame in progress are readable while drawing.
    lastDrawCalls_ = drawCalls_;
    lastQuads_ = quads_;
    pending_.clear();
}

void Renderer::endFrame() {
    flush();
    lastDrawCalls_ = drawCalls_;
    lastQuads_ = quads_;
}

}  // namespace eng
