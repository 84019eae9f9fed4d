// GlRenderer.cpp — OpenGL ES 2.0 drawing of the Renderer base's batches.
//
// One streaming vertex buffer, one static index buffer of quads, a 1 × 1 white texture for
// untextured quads; frames go to the window's back buffer, or to a colour target copied to
// it when the window's surface cannot take them (see the header). State is set per batch: program (with its
// stored uniforms), projection, texture and blend. Shader programs are compiled, linked and used here for
// ShaderProgram. Depends on: Renderer, ShaderProgram/ProgramCache, Texture, Log, GLES 2.0.
#include "gl/GlRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>  // min
#include <cstddef>    // offsetof

#include "eng/Log.h"
#include "eng/ShaderProgram.h"
#include "eng/Texture.h"

namespace eng {

namespace {

// What the window shows around the game's rectangle: quiet, and nothing of the game.
constexpr Color4F kBackdrop(0, 0, 0, 1);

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

std::string infoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 1) return "(no message)";
    std::vector<char> text(size_t(length) + 1, '\0');
    if (isProgram)
        glGetProgramInfoLog(object, length, nullptr, text.data());
    else
        glGetShaderInfoLog(object, length, nullptr, text.data());
    std::string s(text.data());
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s;
}

// Compiles one stage; logs "<name>: <info log>" on failure. Returns the shader or 0.
GLuint compileStage(GLenum type, const std::string& source, const std::string& name) {
    GLuint shader = glCreateShader(type);
    if (shader == 0) {
        log("%s: can't create a shader", name.c_str());
        return 0;
    }
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        logWarning("%s: %s", name.c_str(), infoLog(shader, false).c_str());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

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
    // Its context is current: whatever is made from now on is made in it.
    makeCurrent();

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

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
}

GlRenderer::~GlRenderer() {
    freeTarget();
    blitProgram_.reset();  // frees its GL objects while this is still the current renderer
    for (const auto& [program, stages] : programs_) {
        glDeleteProgram(program);
        glDeleteShader(stages.first);
        glDeleteShader(stages.second);
    }
    if (whiteTexture_) glDeleteTextures(1, &whiteTexture_);
    if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
    if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
}

ShaderProgram* GlRenderer::blitProgram() {
    if (!blitProgram_) {
        blitProgram_ = ShaderProgram::create();
        blitProgram_->initWithSources(kBlitVertex, kBlitFragment, "frame copy");
        blitProgram_->bindAttribLocation("a_position", kAttribPosition);
        blitProgram_->bindAttribLocation("a_texCoord", kAttribTexCoord);
        blitProgram_->link();
        blitProgram_->updateUniforms();
    }
    return blitProgram_.get();
}

void GlRenderer::setFrame(int windowW, int windowH, int x, int y, int w, int h) {
    windowW_ = windowW, windowH_ = windowH;
    frameX_ = x, frameY_ = y, frameW_ = w, frameH_ = h;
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
    presented_ = false;
    int x = 0, y = 0, w = std::max(1, int(pixels.width + 0.5f)), h = std::max(1, int(pixels.height + 0.5f));
    int windowW = w, windowH = h;
    if (windowW_ > 0 && windowH_ > 0 && frameW_ > 0 && frameH_ > 0)
        x = frameX_, y = frameY_, w = frameW_, h = frameH_, windowW = windowW_, windowH = windowH_;
    drawnW_ = windowW, drawnH_ = windowH;
    glDisable(GL_SCISSOR_TEST);
    if (throughTarget_) {
        ensureTarget(windowW, windowH);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    } else {
        freeTarget();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    if (x != 0 || y != 0 || w != windowW || h != windowH) {
        // The backdrop is cleared every frame (a back buffer holds nothing after a swap), and
        // the scissor keeps whatever the scene draws inside its rectangle.
        glViewport(0, 0, windowW, windowH);
        glClearColor(kBackdrop.r, kBackdrop.g, kBackdrop.b, kBackdrop.a);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, w, h);
    }
    glViewport(x, y, w, h);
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
    // A new projection, and whatever GL was told between frames is told again.
    usedProgram_ = projectedProgram_ = 0;
    blendSet_ = false;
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
    // Batches in a row mostly share their program and blend: GL is told only what changed,
    // which spares the driver a validation of its whole state per draw.
    const unsigned programHandle = p->getHandle();
    if (programHandle != usedProgram_ || p->getStateStamp() != usedStamp_) p->use();
    if (p->getMvpLocation() >= 0 && programHandle != projectedProgram_) {
        glUniformMatrix4fv(p->getMvpLocation(), 1, GL_FALSE, projection_);
        projectedProgram_ = programHandle;
    }
    const unsigned handle = texture && texture->hasLiveHandle() ? texture->getHandle() : whiteTexture_;
    if (handle != boundTexture_) {
        glBindTexture(GL_TEXTURE_2D, handle);
        boundTexture_ = handle;
    }
    // Colour blends as asked; alpha accumulates coverage so the frame stays opaque where the
    // clear colour was opaque (screenshots would otherwise come out partly transparent).
    if (!blendSet_ || !(blend == blend_)) {
        // Replacing is no blending at all: the rasteriser need not read what is behind.
        if (blend == BlendFunc::replace()) {
            glDisable(GL_BLEND);
        } else {
            if (!blendSet_ || blend_ == BlendFunc::replace()) glEnable(GL_BLEND);
            glBlendFuncSeparate(blend.src, blend.dst, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
        blend_ = blend;
        blendSet_ = true;
    }
    for (size_t first = 0; first < count; first += kMaxQuadsPerDraw) {
        const size_t n = std::min(kMaxQuadsPerDraw, count - first);
        // Re-specifying the whole store lets the driver hand out fresh memory instead of
        // waiting for the previous draw to finish reading.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(n * sizeof(Quad)), quads + first, GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, GLsizei(n * 6), GL_UNSIGNED_SHORT, nullptr);
        ++glDraws_;
    }
}

unsigned GlRenderer::createProgram(const std::string& vertexSource, const std::string& fragmentSource,
                                   const std::string& vertexName, const std::string& fragmentName) {
    const GLuint vertex = compileStage(GL_VERTEX_SHADER, vertexSource, vertexName);
    const GLuint fragment = compileStage(GL_FRAGMENT_SHADER, fragmentSource, fragmentName);
    const GLuint program = vertex && fragment ? glCreateProgram() : 0;
    if (program == 0) {
        if (vertex && fragment) log("%s: can't create a program", vertexName.c_str());
        if (vertex) glDeleteShader(vertex);
        if (fragment) glDeleteShader(fragment);
        return 0;
    }
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    programs_[program] = {vertex, fragment};
    return program;
}

bool GlRenderer::linkProgram(unsigned program, const std::map<std::string, int>& attributes,
                             const std::string& name) {
    if (!programs_.count(program)) return false;
    for (const auto& [attribute, index] : attributes)
        glBindAttribLocation(program, GLuint(index), attribute.c_str());
    forgetProgram(program);  // linking loses the uniform values
    glLinkProgram(program);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        logWarning("%s: link failed: %s", name.c_str(), infoLog(program, true).c_str());
        return false;
    }
    return true;
}

int GlRenderer::uniformLocation(unsigned program, const std::string& name) {
    return programs_.count(program) ? glGetUniformLocation(program, name.c_str()) : -1;
}

void GlRenderer::forgetProgram(unsigned program) {
    if (program == usedProgram_) usedProgram_ = 0;
    if (program == projectedProgram_) projectedProgram_ = 0;
}

void GlRenderer::useProgram(const ShaderProgram& program) {
    glUseProgram(program.getHandle());
    usedProgram_ = program.getHandle();
    usedStamp_ = program.getStateStamp();
    if (program.getTextureLocation() >= 0) glUniform1i(program.getTextureLocation(), 0);
    // Values live in the program, not in GL, so they survive a rebuilt context.
    for (const auto& [location, value] : program.getUniformValues()) {
        switch (value.count) {
            case 1:
                glUniform1f(location, value.v[0]);
                break;
            case 2:
                glUniform2f(location, value.v[0], value.v[1]);
                break;
            case 4:
                glUniform4f(location, value.v[0], value.v[1], value.v[2], value.v[3]);
                break;
            default:
                break;
        }
    }
}

void GlRenderer::deleteProgram(unsigned program) {
    auto found = programs_.find(program);
    if (found == programs_.end()) return;
    forgetProgram(program);  // a new program may get its number
    glDeleteProgram(program);
    glDeleteShader(found->second.first);
    glDeleteShader(found->second.second);
    programs_.erase(found);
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

void GlRenderer::presentFrame() {
    if (!throughTarget_ || !framebuffer_) {
        presented_ = true;  // the swap that follows leaves the back buffer undefined
        return;
    }
    ShaderProgram* blit = blitProgram();
    if (!blit->isUsable()) return;
    // The target holds the whole window, backdrop included.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, targetWidth_, targetHeight_);
    glDisable(GL_BLEND);
    blit->use();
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
    presented_ = true;
}

bool GlRenderer::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (!canReadFrame() || (throughTarget_ && !framebuffer_)) return false;
    width = drawnW_;
    height = drawnH_;
    std::vector<uint8_t> raw(size_t(width) * size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // A window without an alpha channel reads as opaque; one with it holds the coverage.
    glBindFramebuffer(GL_FRAMEBUFFER, throughTarget_ ? framebuffer_ : 0);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    // GL's first row is the bottom one; images start at the top.
    rgba.resize(raw.size());
    const size_t row = size_t(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(&raw[size_t(height - 1 - y) * row], row, &rgba[size_t(y) * row]);
    return true;
}

}  // namespace eng
