// GlRenderer.h — the OpenGL ES 2.0 renderer (engine-internal).
//
// Frames are drawn into an offscreen colour buffer of the window's pixel size and then
// copied to the window, so the last frame stays readable (screenshots, tests) after the
// swap. Each batch of the Renderer base becomes one glDrawElements of indexed quads.
// Points map to pixels through the projection, so the scene is the same at every density.
// Depends on: Renderer, ShaderProgram/ProgramCache, Texture, GLES 2.0.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "eng/Ref.h"
#include "eng/Renderer.h"
#include "eng/ShaderProgram.h"

namespace eng {

/// The renderer of a live OpenGL ES 2.0 context.
class GlRenderer : public Renderer {
public:
    /// Needs the GL context to be current; becomes the current renderer.
    GlRenderer();
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    void beginFrame(const Size& points, const Size& pixels, const Color4F& clear) override;
    void endFrame() override;
    bool wantsPixels() const override { return true; }
    unsigned createTexture(const unsigned char* rgba, int width, int height) override;
    void deleteTexture(unsigned handle) override;
    void setTextureParameters(unsigned handle, int minFilter, int magFilter, int wrapS, int wrapT) override;
    unsigned createProgram(const std::string& vertexSource, const std::string& fragmentSource,
                           const std::string& vertexName, const std::string& fragmentName) override;
    bool linkProgram(unsigned program, const std::map<std::string, int>& attributes,
                     const std::string& name) override;
    int uniformLocation(unsigned program, const std::string& name) override;
    void useProgram(const ShaderProgram& program) override;
    void deleteProgram(unsigned program) override;

    /// Draws frames at this pixel size whatever beginFrame() is told (the window's drawable
    /// size, so screenshots have exactly the window's pixels); 0 × 0 follows beginFrame().
    void setTargetSize(int width, int height) { fixedWidth_ = width, fixedHeight_ = height; }
    /// Copies the last frame to the window's framebuffer of `width` × `height` pixels.
    void presentFrame(int width, int height) { presentFrame(width, height, 0, 0, width, height); }
    /// Copies the last frame into the rectangle (`x`, `y`, `w`, `h`) of the window's
    /// framebuffer (bottom-left origin); the rest of the window is black.
    void presentFrame(int width, int height, int x, int y, int w, int h);
    /// The last frame's pixels, RGBA8, top row first. False when nothing was drawn yet.
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height);
    /// glDrawElements calls in the last complete frame (a batch larger than one index
    /// buffer takes more than one).
    int glDrawCallsLastFrame() const { return lastGlDraws_; }
    /// The projection of the current frame (column-major 4 × 4).
    const float* projection() const { return projection_; }

protected:
    void submit(Texture* texture, ShaderProgram* program, const BlendFunc& blend, const Quad* quads,
                size_t count) override;

private:
    void ensureTarget(int width, int height);
    void freeTarget();
    ShaderProgram* usableProgram(ShaderProgram* wanted);

    unsigned vertexBuffer_ = 0, indexBuffer_ = 0, whiteTexture_ = 0;
    unsigned framebuffer_ = 0, colorTexture_ = 0;
    int targetWidth_ = 0, targetHeight_ = 0;
    int fixedWidth_ = 0, fixedHeight_ = 0;
    bool drewFrame_ = false;
    RefPtr<ShaderProgram> blitProgram_;
    std::map<unsigned, std::pair<unsigned, unsigned>> programs_;  // program → its two shaders
    float projection_[16] = {};
    int glDraws_ = 0, lastGlDraws_ = 0;
    unsigned boundTexture_ = 0;
    bool warnedProgram_ = false;
};

}  // namespace eng
