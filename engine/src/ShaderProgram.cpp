// ShaderProgram.cpp — GLSL ES programs, their uniform values, and the cache by name.
//
// A program keeps its sources, attribute locations and uniform values; the current Renderer
// builds, links and uses the backend program (a GL renderer compiles it, the headless one
// only answers uniform locations), so this file knows no graphics API. Values live here, so
// they survive batching and a rebuilt context. Also holds the two default programs.
// Depends on: FileSystem (shader files), Log, Renderer.
#include "eng/ShaderProgram.h"

#include <utility>  // move

#include "eng/FileSystem.h"
#include "eng/Log.h"
#include "eng/Renderer.h"

namespace eng {

namespace {

const char* kDefaultVertex = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_mvpMatrix;
varying vec4 v_color;
varying vec2 v_texCoord;
void main() {
    gl_Position = u_mvpMatrix * a_position;
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

const char* kSpriteFragment = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec4 v_color;
varying vec2 v_texCoord;
void main() {
    gl_FragColor = v_color * texture2D(u_texture, v_texCoord);
}
)";

// Label textures are white with the glyph coverage in alpha: the node colour gives the rest.
const char* kLabelFragment = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec4 v_color;
varying vec2 v_texCoord;
void main() {
    gl_FragColor = vec4(v_color.rgb, v_color.a * texture2D(u_texture, v_texCoord).a);
}
)";

bool loadDefault(ShaderProgram* program, const std::string& name) {
    const char* fragment = name == "label" ? kLabelFragment : kSpriteFragment;
    if (!program->initWithSources(kDefaultVertex, fragment, name)) return false;
    program->bindAttribLocation("a_position", kAttribPosition);
    program->bindAttribLocation("a_color", kAttribColor);
    program->bindAttribLocation("a_texCoord", kAttribTexCoord);
    const bool linked = program->link();
    program->updateUniforms();
    // Both multiply the texel's alpha into theirs.
    program->setAlphaIsTexelTimesColour(true);
    return linked;
}

// Shader files already reported missing or unreadable (forgotten with the program cache):
// every lit backdrop loads the same pair.
ReportedOnce& reportedShaderFiles() {
    static ReportedOnce reported;
    return reported;
}

}  // namespace

// --- ShaderProgram ----------------------------------------------------------------------

ShaderProgram* ShaderProgram::create() { return autoreleased(new ShaderProgram()); }

const char* ShaderProgram::defaultVertexSource() { return kDefaultVertex; }

ShaderProgram::~ShaderProgram() { freeHandle(); }

void ShaderProgram::touch() {
    static unsigned long long stamps = 0;
    stamp_ = ++stamps;
}

bool ShaderProgram::initWithFiles(const std::string& vertexFile, const std::string& fragmentFile) {
    FileSystem& fs = FileSystem::instance();
    const std::string vertexPath = fs.fullPathFor(vertexFile), fragmentPath = fs.fullPathFor(fragmentFile);
    bool ok = true;
    for (const auto& [name, path] :
         {std::pair{vertexFile, vertexPath}, std::pair{fragmentFile, fragmentPath}}) {
        if (path.empty()) {
            if (reportedShaderFiles().first(name)) logWarning("%s: shader file not found", name.c_str());
            ok = false;
        }
    }
    if (!ok) return false;
    if (reportedShaderFiles().has(vertexFile + ", " + fragmentFile)) return false;  // did not build before
    for (const auto& [name, path] :
         {std::pair{vertexFile, vertexPath}, std::pair{fragmentFile, fragmentPath}}) {
        const std::optional<uint64_t> size = fs.fileSize(path);
        if (size && *size > kMaxSourceBytes) {
            if (reportedShaderFiles().first(name))
                log("%s: shader file larger than %s (%llu bytes); not compiled", name.c_str(),
                    FileSystem::sizeText(kMaxSourceBytes).c_str(), static_cast<unsigned long long>(*size));
            return false;
        }
    }
    auto vertexSource = fs.readText(vertexPath), fragmentSource = fs.readText(fragmentPath);
    if (!vertexSource || !fragmentSource) {
        const std::string& unread = !vertexSource ? vertexFile : fragmentFile;
        if (reportedShaderFiles().first(unread)) logWarning("%s: can't read shader file", unread.c_str());
        return false;
    }
    freeHandle();
    linked_ = false;
    vertexFile_ = vertexFile;
    fragmentFile_ = fragmentFile;
    name_ = vertexFile + ", " + fragmentFile;
    alphaIsTexelTimesColour_ = false;
    vertexSource_ = *vertexSource;
    fragmentSource_ = *fragmentSource;
    locations_.clear();
    return build(vertexFile_, fragmentFile_);
}

bool ShaderProgram::initWithSources(const std::string& vertexSource, const std::string& fragmentSource,
                                    const std::string& name) {
    freeHandle();
    linked_ = false;
    vertexFile_.clear();
    fragmentFile_.clear();
    name_ = name;
    alphaIsTexelTimesColour_ = false;
    vertexSource_ = vertexSource;
    fragmentSource_ = fragmentSource;
    locations_.clear();
    if (vertexSource.empty() || fragmentSource.empty()) {
        logWarning("%s: empty shader source", name.c_str());
        return false;
    }
    return build(name + " (vertex)", name + " (fragment)");
}

bool ShaderProgram::build(const std::string& vertexName, const std::string& fragmentName) {
    touch();
    Renderer* renderer = Renderer::current();
    if (!renderer) return true;  // nothing to build in yet: the sources wait for a reload
    handle_ = renderer->createProgram(vertexSource_, fragmentSource_, vertexName, fragmentName);
    renderer_ = renderer;
    rendererSerial_ = renderer->serial();
    if (handle_ == 0) reportedShaderFiles().first(name_);  // the driver said why
    return handle_ != 0;
}

bool ShaderProgram::isLive() const {
    Renderer* current = Renderer::current();
    return handle_ != 0 && current && current == renderer_ && current->serial() == rendererSerial_;
}

void ShaderProgram::bindAttribLocation(const std::string& attribute, int index) {
    attributes_[attribute] = index;
}

bool ShaderProgram::link() {
    linked_ = false;
    if (vertexSource_.empty() || fragmentSource_.empty()) {
        log("%s: nothing to link", name_.empty() ? "shader program" : name_.c_str());
        return false;
    }
    if (!isLive()) {
        // A shader that did not compile was named by the driver, with the reason.
        if (!Renderer::current()) log("%s: link failed: there is no renderer to build it in", name_.c_str());
        return false;
    }
    locations_.clear();
    mvpLocation_ = textureLocation_ = -1;
    touch();  // a program linked again has lost its uniform values in the backend
    linked_ = renderer_->linkProgram(handle_, attributes_, name_);
    if (!linked_) reportedShaderFiles().first(name_);  // the driver said why
    return linked_;
}

void ShaderProgram::updateUniforms() {
    touch();
    mvpLocation_ = getUniformLocation("u_mvpMatrix");
    textureLocation_ = getUniformLocation("u_texture");
}

int ShaderProgram::getUniformLocation(const std::string& name) {
    auto found = locations_.find(name);
    if (found != locations_.end()) return found->second;
    if (!linked_ || !isLive()) return -1;
    const int location = renderer_->uniformLocation(handle_, name);
    locations_[name] = location;
    return location;
}

void ShaderProgram::setUniform1f(int location, float x) {
    if (location < 0) return;
    touch();
    UniformValue& v = values_[location];
    v.count = 1;
    v.v[0] = x;
}

void ShaderProgram::setUniform2f(int location, float x, float y) {
    if (location < 0) return;
    touch();
    UniformValue& v = values_[location];
    v.count = 2;
    v.v[0] = x, v.v[1] = y;
}

void ShaderProgram::setUniform4f(int location, float x, float y, float z, float w) {
    if (location < 0) return;
    touch();
    UniformValue& v = values_[location];
    v.count = 4;
    v.v[0] = x, v.v[1] = y, v.v[2] = z, v.v[3] = w;
}

ShaderProgram::UniformValue ShaderProgram::getUniformValue(int location) const {
    auto found = values_.find(location);
    return found != values_.end() ? found->second : UniformValue();
}

bool ShaderProgram::isUsable() const { return linked_ && isLive(); }

void ShaderProgram::use() {
    if (!isUsable()) return;
    if (mvpLocation_ < 0 && textureLocation_ < 0) updateUniforms();
    renderer_->useProgram(*this);
}

void ShaderProgram::freeHandle() {
    touch();
    // A handle of a renderer that has gone died with it; freeing its number now could free
    // an unrelated program of the new one.
    if (isLive()) renderer_->deleteProgram(handle_);
    handle_ = 0;
    renderer_ = nullptr;
}

void ShaderProgram::reset() {
    freeHandle();
    vertexSource_.clear();
    fragmentSource_.clear();
    locations_.clear();
    mvpLocation_ = textureLocation_ = -1;
    linked_ = false;
}

// --- ProgramCache -----------------------------------------------------------------------

ProgramCache& ProgramCache::instance() {
    static ProgramCache cache;
    return cache;
}

void ProgramCache::addProgram(ShaderProgram* program, const std::string& name) {
    if (!program) return;
    programs_[name] = program;
    if (name == "sprite") sprite_ = program;
    if (name == "label") label_ = program;
}

ShaderProgram* ProgramCache::buildDefault(const std::string& name) {
    auto* program = ShaderProgram::create();
    loadDefault(program, name);
    addProgram(program, name);
    return program;
}

ShaderProgram* ProgramCache::getProgram(const std::string& name) {
    auto found = programs_.find(name);
    if (found != programs_.end()) return found->second.get();
    if (name == "sprite" || name == "label") return buildDefault(name);
    auto loader = loaders_.find(name);
    if (loader == loaders_.end()) return nullptr;
    // Kept even when loading failed, as a default is: a node drawing with it falls back to
    // the plain sprite program, and the failure is logged once, not at every lookup.
    auto* program = ShaderProgram::create();
    loader->second(program);
    addProgram(program, name);
    return program;
}

void ProgramCache::addProgramLoader(const std::string& name, std::function<bool(ShaderProgram*)> load) {
    if (load) loaders_[name] = std::move(load);
}

ShaderProgram* ProgramCache::findProgram(const std::string& name) const {
    auto found = programs_.find(name);
    return found != programs_.end() ? found->second.get() : nullptr;
}

ShaderProgram* ProgramCache::getDefaultSpriteProgram() { return sprite_ ? sprite_ : buildDefault("sprite"); }

ShaderProgram* ProgramCache::getDefaultLabelProgram() { return label_ ? label_ : buildDefault("label"); }

void ProgramCache::removeAll() {
    programs_.clear();
    loaders_.clear();
    sprite_ = label_ = nullptr;
    reportedShaderFiles().forget();
}

void ProgramCache::reloadDefaultPrograms() {
    for (const char* name : {"sprite", "label"}) {
        auto found = programs_.find(name);
        if (found == programs_.end()) continue;
        found->second->reset();
        loadDefault(found->second.get(), name);
    }
}

}  // namespace eng
