// GlRenderer.h — the OpenGL ES 2.0 renderer (engine-internal).
//
// Frames are drawn straight into the window's back buffer, inside the frame's rectangle (the
// rest of the window a black backdrop, which the scissor keeps the scene out of). Only a
// window whose surface cannot follow its size (the offscreen video driver's, once resized)
// gets frames drawn into a colour target of the window's size and copied to it. Each batch of the Renderer base becomes one
// glDrawElements of indexed quads.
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

    /// Draws frames into the rectangle (`x`, `y`, `w`, `h`) (bottom-left origin) of a window
    /// of `windowW` × `windowH` pixels, whatever beginFrame() is told; the rest of the
    /// window is black. A window of 0 × 0 (the default) follows beginFrame()'s pixels.
    void setFrame(int windowW, int windowH, int x, int y, int w, int h);
    /// Draws frames into a colour target and copies them at presentFrame(), for a window
    /// surface that does not have the window's size; off (the default): straight into the
    /// window's back buffer.
    void setDrawThroughTarget(bool on) { throughTarget_ = on; }
    bool drawsThroughTarget() const { return throughTarget_; }
    /// Ends the frame before the window's buffers are swapped (copies it from the target
    /// when drawing through one). The back buffer's frame is not readable afterwards.
    void presentFrame();
    /// True while the last frame's pixels can be read (drawn, and not yet presented unless
    /// drawn through a target).
    bool canReadFrame() const { return drewFrame_ && (throughTarget_ || !presented_); }
    /// True once a frame has been drawn.
    bool drewFrame() const { return drewFrame_; }
    /// The last frame's pixels, RGBA8, top row first: the whole window, backdrop included.
    /// False when they cannot be read (see canReadFrame()).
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
    /// The copy program, built the first time a frame is copied.
    ShaderProgram* blitProgram();
    ShaderProgram* usableProgram(ShaderProgram* wanted);
    /// Forgets that `program` is in use or has the projection (deleted or linked again).
    void forgetProgram(unsigned program);

    unsigned vertexBuffer_ = 0, indexBuffer_ = 0, whiteTexture_ = 0;
    unsigned framebuffer_ = 0, colorTexture_ = 0;
    int targetWidth_ = 0, targetHeight_ = 0;
    int windowW_ = 0, windowH_ = 0, frameX_ = 0, frameY_ = 0, frameW_ = 0, frameH_ = 0;
    int drawnW_ = 0, drawnH_ = 0;  // the last frame's size
    bool throughTarget_ = false;
    bool drewFrame_ = false, presented_ = false;
    RefPtr<ShaderProgram> blitProgram_;
    std::map<unsigned, std::pair<unsigned, unsigned>> programs_;  // program → its two shaders
    float projection_[16] = {};
    int glDraws_ = 0, lastGlDraws_ = 0;
    unsigned boundTexture_ = 0;
    bool warnedProgram_ = false;
    // What GL was last told this frame: the program in use with the state stamp its values
    // had then, the program holding this frame's projection, and the blend.
    unsigned usedProgram_ = 0, projectedProgram_ = 0;
    unsigned long long usedStamp_ = 0;
    BlendFunc blend_;
    bool blendSet_ = false;
};

}  // namespace eng
