// Renderer.h — where nodes send their quads.
//
// Nodes transform their quads to world coordinates (points) on the CPU and hand them to
// the renderer with a texture, a program and a blend mode. The base class batches: quads
// that follow each other with the same texture, program and blend go out in one draw call.
// Backends implement submit() and the texture and program hooks: the GL renderer draws, the
// headless backend's null renderer only counts (see eng/HeadlessPlatform.h).
// Standard shader interface: attributes a_position (0), a_color (1), a_texCoord (2);
// uniforms u_mvpMatrix (mat4, points → clip space) and u_texture (sampler2D).
#pragma once

#include <cstddef>
#include <map>  // attribute locations of a program
#include <string>
#include <vector>

#include "eng/Types.h"

namespace eng {

class ShaderProgram;
class Texture;

/// One vertex: world position in points, colour, texture coordinate.
struct Vertex {
    float x = 0, y = 0;
    Color4B color{255, 255, 255, 255};
    float u = 0, v = 0;
};

/// Four vertices: bottom-left, bottom-right, top-left, top-right.
struct Quad {
    Vertex bl, br, tl, tr;
};

/// Source and destination factors in GL notation (GL_ONE = 1, GL_SRC_ALPHA = 0x0302,
/// GL_ONE_MINUS_SRC_ALPHA = 0x0303).
struct BlendFunc {
    unsigned src = 0x0302, dst = 0x0303;
    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    /// Ordinary alpha blending of straight colours.
    static constexpr BlendFunc alphaNonPremultiplied() { return {0x0302, 0x0303}; }
    /// Adds the colour, weighted by its alpha (glows).
    static constexpr BlendFunc additive() { return {0x0302, 1}; }
    /// Alpha blending of colours already multiplied by alpha.
    static constexpr BlendFunc premultiplied() { return {1, 0x0303}; }
    /// No blending: the colour and the alpha replace what is behind.
    static constexpr BlendFunc replace() { return {1, 0}; }
};

/// Sees the quads of every frame as the nodes hand them to a renderer (a frame capture).
class RendererObserver {
public:
    virtual ~RendererObserver() = default;
    /// A frame of `points` size, cleared to `clear`, begins.
    virtual void frameBegan(const Size& points, const Color4F& clear) = 0;
    /// Quads a node handed over, as it handed them (`texture` the picture, not its atlas).
    virtual void quadsAdded(Texture* texture, ShaderProgram* program, const BlendFunc& blend,
                            const Quad* quads, size_t count) = 0;
};

/// Base of the renderers: batching and statistics, and the hooks through which textures and
/// shader programs get their backend objects.
class Renderer {
public:
    /// A renderer with a serial of its own; not current until made so.
    Renderer();
    /// Stops being the current renderer, if it was.
    virtual ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // --- the renderer objects are made in ------------------------------------------------
    /// The renderer new textures and programs are made in (the live graphics context's, or
    /// the installed platform's); null when there is none.
    static Renderer* current();
    /// Makes this the renderer new textures and programs are made in (a backend calls it
    /// once its context is ready; installing a platform does it for the platform's).
    void makeCurrent();
    /// A number no other renderer of the process has: an object made by a renderer that has
    /// gone never mistakes a newer renderer at the same address for its own.
    unsigned long long serial() const { return serial_; }

    // --- frames --------------------------------------------------------------------------
    /// Starts a frame of `points` size (mapped to `pixels`), cleared to `clear`.
    virtual void beginFrame(const Size& points, const Size& pixels, const Color4F& clear);
    /// Queues quads; joins the current batch when texture, program and blend match (an atlas
    /// frame counts as its atlas, and the batch is submitted with the atlas).
    void addQuads(Texture* texture, ShaderProgram* program, const BlendFunc& blend, const Quad* quads,
                  size_t count);
    /// Sends the pending batch.
    void flush();
    /// Ends the frame (flushes).
    virtual void endFrame();
    /// Draw calls issued in the last complete frame (the current one while drawing).
    int drawCallsLastFrame() const { return lastDrawCalls_; }
    /// Quads drawn in the last complete frame.
    size_t quadsLastFrame() const { return lastQuads_; }
    /// Shows every frame's quads to `observer` from the next frame on (null: to nobody).
    void setObserver(RendererObserver* observer) { observer_ = observer; }

    // --- textures ------------------------------------------------------------------------
    /// True when the renderer needs decoded pixels for textures (false: sizes suffice).
    virtual bool wantsPixels() const = 0;
    /// Creates the backend texture for RGBA8 pixels; returns its handle (0 when none).
    virtual unsigned createTexture(const unsigned char* rgba, int width, int height) = 0;
    /// Frees a backend texture.
    virtual void deleteTexture(unsigned handle) = 0;
    /// Sets the filtering and wrap parameters of a backend texture (GL enum values).
    virtual void setTextureParameters(unsigned handle, int minFilter, int magFilter, int wrapS,
                                      int wrapT) = 0;

    // --- shader programs -----------------------------------------------------------------
    /// Builds a program from its two stages; returns its handle, or 0 when a stage does not
    /// compile (logged as "<stage name>: <message>").
    virtual unsigned createProgram(const std::string& vertexSource, const std::string& fragmentSource,
                                   const std::string& vertexName, const std::string& fragmentName) = 0;
    /// Binds the attribute locations and links; false when linking fails (logged with `name`).
    virtual bool linkProgram(unsigned program, const std::map<std::string, int>& attributes,
                             const std::string& name) = 0;
    /// The location of a uniform of a linked program; -1 when it has none of that name.
    virtual int uniformLocation(unsigned program, const std::string& name) = 0;
    /// Makes `program` the one drawn with, its stored uniform values applied.
    virtual void useProgram(const ShaderProgram& program) = 0;
    /// Frees a program.
    virtual void deleteProgram(unsigned program) = 0;

protected:
    /// Draws one batch.
    virtual void submit(Texture* texture, ShaderProgram* program, const BlendFunc& blend, const Quad* quads,
                        size_t count) = 0;

    Size points_, pixels_;

private:
    unsigned long long serial_;
    std::vector<Quad> pending_;
    Texture* pendingTexture_ = nullptr;
    ShaderProgram* pendingProgram_ = nullptr;
    BlendFunc pendingBlend_;
    int drawCalls_ = 0, lastDrawCalls_ = 0;
    size_t quads_ = 0, lastQuads_ = 0;
    RendererObserver* observer_ = nullptr;
};

}  // namespace eng
