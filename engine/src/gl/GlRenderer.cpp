// GlRenderer.cpp — OpenGL ES 2.0 drawing of the Renderer base's batches.
//
// One streaming vertex buffer, one static index buffer of quads, a 1 × 1 white texture for
// untextured quads, and an offscreen colour target that keeps the last frame (see the
// header). State is set per batch: program (with its stored uniforms), projection,
// texture and blend.
// Depends on: Renderer, ShaderProgram/ProgramCache, Texture, Log, GLES 2.0, GraphicsContext.
#include "gl/GlRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>  // min
#include <cstddef>    // offsetof

#include "eng/Log.h"
#include "eng/ShaderProgram.h"
#include "eng/Texture.h"
#include "gl/GraphicsContext.h"

namespace eng {

namespace {

// 16-bit indices address 65536 vertices: 16384 quads; one less keeps the arithmetic simple.
constexpr size_t kMaxQuadsPerDraw = 16383;

const char* kBlitVertex = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
varying vec2 v_texCoord;
void main() {
    gl_Position = a_position;
    v_texCoord = a_texCoord;
}
)";

const char* kBlitFragment = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord);
}
)";

void setAttributes() {
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(kAttribPosition);
    glVertexAttribPointer(kAttribPosition, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(kAttribColor);
    glVertexAttribPointer(kAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(kAttribTexCoord);
    glVertexAttribPointer(kAttribTexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, u)));
}

}  // namespace

GlRenderer::GlRenderer() {
    GraphicsContext& context = graphicsContext();
    context.renderer = this;
    ++context.generation;

    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    std::vector<uint16_t> indices(kMaxQuadsPerDraw * 6);
    for (size_t q = 0; q < kMaxQuadsPerDraw; ++q) {
        // bl, br, tl, tr → two triangles sharing the br–tl diagonal.
        const auto base = uint16_t(q * 4);
        uint16_t* i = &indices[q * 6];
        i[0] = base, i[1] = uint16_t(base + 1), i[2] = uint16_t(base + 2);
        i[3] = uint16_t(base + 2), i[4] = uint16_t(base + 1), i[5] = uint16_t(base + 3);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)), indices.data(),
                 GL_STATIC_DRAW);

    const unsigned char white[4] = {255, 255, 255, 255};
    whiteTexture_ = createTexture(white, 1, 1);
    setTextureParameters(whiteTexture_, kGlNearest, kGlNearest, kGlClampToEdge, kGlClampToEdge);

    blitProgram_ = ShaderProgram::create();
    blitProgram_->retain();
    blitProgram_->initWithSources(kBlitVertex, kBlitFragment, "frame copy");
    blitProgram_->bindAttribLocation("a_position", kAttribPosition);
    blitProgram_->bindAttribLocation("a_texCoord", kAttribTexCoord);
    blitProgram_->link();
    blitProgram_->updateUniforms();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
}

GlRenderer::~GlRenderer() {
    freeTarget();
    if (blitProgram_) blitProgram_->release();  // frees its GL objects while still live
    if (whiteTexture_) glDeleteTextures(1, &whiteTexture_);
    if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
    if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
    GraphicsContext& context = graphicsContext();
    if (context.renderer == this) context.renderer = nullptr;
    ++context.generation;
}

void GlRenderer::freeTarget() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (colorTexture_) glDeleteTextures(1, &colorTexture_);
    framebuffer_ = colorTexture_ = 0;
    targetWidth_ = targetHeight_ = 0;
    drewFrame_ = false;
}

void GlRenderer::ensureTarget(int width, int height) {
    if (framebuffer_ && width == targetWidth_ && height == targetHeight_) return;
    freeTarget();
    glGenTextures(1, &colorTexture_);
    glBindTexture(GL_TEXTURE_2D, colorTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    setTextureParameters(colorTexture_, kGlNearest, kGlNearest, kGlClampToEdge, kGlClampToEdge);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture_, 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        log("GlRenderer: offscreen target incomplete (0x%x)", unsigned(status));
    targetWidth_ = width;
    targetHeight_ = height;
    boundTexture_ = 0;
}

void GlRenderer::beginFrame(const Size& points, const Size& pixels, const Color4F& clear) {
    Renderer::beginFrame(points, pixels, clear);
    glDraws_ = 0;
    int w = std::max(1, int(pixels.width + 0.5f)), h = std::max(1, int(pixels.height + 0.5f));
    if (fixedWidth_ > 0 && fixedHeight_ > 0) w = fixedWidth_, h = fixedHeight_;
    ensureTarget(w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, w, h);
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClear(GL_COLOR_BUFFER_BIT);
    // Points → clip space: x in [0, W] and y in [0, H] to [-1, 1], y up.
    const float pw = points.width > 0 ? points.width : 1, ph = points.height > 0 ? points.height : 1;
    std::fill(std::begin(projection_), std::end(projection_), 0.0f);
    projection_[0] = 2.0f / pw;
    projection_[5] = 2.0f / ph;
    projection_[10] = 1.0f;
    projection_[12] = -1.0f;
    projection_[13] = -1.0f;
    projection_[15] = 1.0f;
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    setAttributes();
    glEnable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    boundTexture_ = 0;
}

void GlRenderer::endFrame() {
    Renderer::endFrame();
    lastGlDraws_ = glDraws_;
    drewFrame_ = true;
}

ShaderProgram* GlRenderer::usableProgram(ShaderProgram* wanted) {
    if (wanted && wanted->isUsable()) return wanted;
    ProgramCache& cache = ProgramCache::instance();
    ShaderProgram* fallback = cache.getDefaultSpriteProgram();
    if (!fallback->isUsable()) {
        cache.reloadDefaultPrograms();
        fallback = cache.getDefaultSpriteProgram();
    }
    if (wanted && !warnedProgram_) {
        // A program that failed to build (already logged) draws as a plain sprite.
        log("GlRenderer: a node's program is not usable, drawing with the default one");
        warnedProgram_ = true;
    }
    return fallback->isUsable() ? fallback : nullptr;
}

void GlRenderer::submit(Texture* texture, ShaderProgram* program, const BlendFunc& blend, const Quad* quads,
                        size_t count) {
    ShaderProgram* p = usableProgram(program);
    if (!p) return;
    p->use();
    if (p->getMvpLocation() >= 0) glUniformMatrix4fv(p->getMvpLocation(), 1, GL_FALSE, projection_);
    const unsigned handle = texture && texture->hasLiveHandle() ? texture->getHandle() : whiteTexture_;
    if (handle != boundTexture_) {
        glBindTexture(GL_TEXTURE_2D, handle);
        boundTexture_ = handle;
    }
    // Colour blends as asked; alpha accumulates coverage so the frame stays opaque where the
    // clear colour was opaque (screenshots would otherwise come out partly transparent).
    glBlendFuncSeparate(blend.src, blend.dst, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    for (size_t first = 0; first < count; first += kMaxQuadsPerDraw) {
        const size_t n = std::min(kMaxQuadsPerDraw, count - first);
        // Re-specifying the whole store lets the driver hand out fresh memory instead of
        // waiting for the previous draw to finish reading.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(n * sizeof(Quad)), quads + first, GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, GLsizei(n * 6), GL_UNSIGNED_SHORT, nullptr);
        ++glDraws_;
    }
}

unsigned GlRenderer::createTexture(const unsigned char* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0) return 0;
    GLuint handle = 0;
    glGenTextures(1, &handle);
    glBindTexture(GL_TEXTURE_2D, handle);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    boundTexture_ = handle;
    return handle;
}

void GlRenderer::deleteTexture(unsigned handle) {
    if (handle == 0) return;
    if (handle == boundTexture_) boundTexture_ = 0;
    glDeleteTextures(1, &handle);
}

void GlRenderer::setTextureParameters(unsigned handle, int minFilter, int magFilter, int wrapS, int wrapT) {
    if (handle == 0) return;
    glBindTexture(GL_TEXTURE_2D, handle);
    boundTexture_ = handle;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapS);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapT);
}

void GlRenderer::presentFrame(int width, int height, int x, int y, int w, int h) {
    if (!framebuffer_ || !blitProgram_->isUsable()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (x != 0 || y != 0 || w != width || h != height) {
        // Bars beside (or above and below) a frame that keeps its shape.
        glViewport(0, 0, width, height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glViewport(x, y, w, h);
    glDisable(GL_BLEND);
    blitProgram_->use();
    glBindTexture(GL_TEXTURE_2D, colorTexture_);
    boundTexture_ = colorTexture_;
    const Color4B white(255, 255, 255, 255);
    const Quad quad{{-1, -1, white, 0, 0}, {1, -1, white, 1, 0}, {-1, 1, white, 0, 1}, {1, 1, white, 1, 1}};
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    setAttributes();
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, &quad, GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    glEnable(GL_BLEND);
}

bool GlRenderer::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (!framebuffer_ || !drewFrame_) return false;
    width = targetWidth_;
    height = targetHeight_;
    std::vector<uint8_t> raw(size_t(width) * size_t(height) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    // GL's first row is the bottom one; images start at the top.
    rgba.resize(raw.size());
    const size_t row = size_t(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(&raw[size_t(height - 1 - y) * row], row, &rgba[size_t(y) * row]);
    return true;
}

}  // namespace eng
