// ShaderProgram.cpp — GLSL ES programs, their uniform values, and the cache by name.
//
// With a live GL context a program compiles, binds its attribute locations, links and
// applies its stored uniform values whenever it is used. Headless it keeps the sources and
// the values, compiles nothing, and gives each uniform the sources declare a stable small
// location, so game code runs unchanged. Also holds the two default programs.
// Depends on: FileSystem (shader files), Log, GLES 2.0, gl/GraphicsContext.h.
#include "eng/ShaderProgram.h"

#include <GLES2/gl2.h>

#include <cctype>  // isalnum
#include <vector>

#include "eng/FileSystem.h"
#include "eng/Log.h"
#include "gl/GraphicsContext.h"

namespace eng {

namespace {

bool hasContext() { return graphicsContext().renderer != nullptr; }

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

// Source without comments, so declarations inside them are not taken for real ones.
std::string stripComments(const std::string& src) {
    std::string out;
    out.reserve(src.size());
    for (size_t i = 0; i < src.size(); ++i) {
        if (src[i] == '/' && i + 1 < src.size() && src[i + 1] == '/') {
            while (i < src.size() && src[i] != '\n') ++i;
            out += '\n';
        } else if (src[i] == '/' && i + 1 < src.size() && src[i + 1] == '*') {
            i += 2;
            while (i + 1 < src.size() && !(src[i] == '*' && src[i + 1] == '/')) ++i;
            ++i;
            out += ' ';
        } else {
            out += src[i];
        }
    }
    return out;
}

bool isIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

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
    return linked;
}

}  // namespace

// --- ShaderProgram ----------------------------------------------------------------------

ShaderProgram* ShaderProgram::create() { return autoreleased(new ShaderProgram()); }

const char* ShaderProgram::defaultVertexSource() { return kDefaultVertex; }

ShaderProgram::~ShaderProgram() { freeGlObjects(); }

bool ShaderProgram::initWithFiles(const std::string& vertexFile, const std::string& fragmentFile) {
    FileSystem& fs = FileSystem::instance();
    const std::string vertexPath = fs.fullPathFor(vertexFile), fragmentPath = fs.fullPathFor(fragmentFile);
    bool ok = true;
    for (const auto& [name, path] :
         {std::pair{vertexFile, vertexPath}, std::pair{fragmentFile, fragmentPath}}) {
        if (path.empty()) {
            log("%s: shader file not found", name.c_str());
            ok = false;
        }
    }
    if (!ok) return false;
    auto vertexSource = fs.readText(vertexPath), fragmentSource = fs.readText(fragmentPath);
    if (!vertexSource || !fragmentSource) {
        log("%s: can't read shader file", (!vertexSource ? vertexFile : fragmentFile).c_str());
        return false;
    }
    freeGlObjects();
    linked_ = false;
    vertexFile_ = vertexFile;
    fragmentFile_ = fragmentFile;
    name_ = vertexFile + ", " + fragmentFile;
    vertexSource_ = *vertexSource;
    fragmentSource_ = *fragmentSource;
    locations_.clear();
    if (!hasContext()) {
        declareUniforms(vertexSource_);
        declareUniforms(fragmentSource_);
        return true;
    }
    vertexShader_ = compileStage(GL_VERTEX_SHADER, vertexSource_, vertexFile_);
    fragmentShader_ = compileStage(GL_FRAGMENT_SHADER, fragmentSource_, fragmentFile_);
    generation_ = graphicsContext().generation;
    return vertexShader_ != 0 && fragmentShader_ != 0;
}

bool ShaderProgram::initWithSources(const std::string& vertexSource, const std::string& fragmentSource,
                                    const std::string& name) {
    freeGlObjects();
    linked_ = false;
    vertexFile_.clear();
    fragmentFile_.clear();
    name_ = name;
    vertexSource_ = vertexSource;
    fragmentSource_ = fragmentSource;
    locations_.clear();
    if (vertexSource.empty() || fragmentSource.empty()) {
        log("%s: empty shader source", name.c_str());
        return false;
    }
    if (!hasContext()) {
        declareUniforms(vertexSource_);
        declareUniforms(fragmentSource_);
        return true;
    }
    vertexShader_ = compileStage(GL_VERTEX_SHADER, vertexSource_, name + " (vertex)");
    fragmentShader_ = compileStage(GL_FRAGMENT_SHADER, fragmentSource_, name + " (fragment)");
    generation_ = graphicsContext().generation;
    return vertexShader_ != 0 && fragmentShader_ != 0;
}

unsigned ShaderProgram::compileStage(unsigned type, const std::string& source, const std::string& name) {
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
        log("%s: %s", name.c_str(), infoLog(shader, false).c_str());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

void ShaderProgram::declareUniforms(const std::string& source) {
    const std::string src = stripComments(source);
    size_t pos = 0;
    while ((pos = src.find("uniform", pos)) != std::string::npos) {
        const bool wordStart = pos == 0 || !isIdentChar(src[pos - 1]);
        const size_t after = pos + 7;
        pos = after;
        if (!wordStart || after >= src.size() || isIdentChar(src[after])) continue;
        const size_t end = src.find(';', after);
        if (end == std::string::npos) break;
        // "uniform [precision] type name[, name...]" — the names follow the type word.
        std::vector<std::string> words;
        std::string word;
        for (size_t i = after; i <= end; ++i) {
            char c = i < end ? src[i] : ';';
            if (isIdentChar(c)) {
                word += c;
                continue;
            }
            if (c == '[') {  // array size: skip to the closing bracket
                while (i < end && src[i] != ']') ++i;
            }
            if (!word.empty()) words.push_back(word), word.clear();
            if (c == ',' || c == ';') words.push_back(",");
        }
        // Skip the precision qualifier and the type; every word before a comma is a name.
        size_t i = 0;
        if (i < words.size() && (words[i] == "lowp" || words[i] == "mediump" || words[i] == "highp")) ++i;
        ++i;  // the type
        for (; i < words.size(); ++i) {
            if (words[i] == ",") continue;
            if (!locations_.count(words[i])) locations_[words[i]] = int(locations_.size());
        }
        pos = end + 1;
    }
}

void ShaderProgram::bindAttribLocation(const std::string& attribute, int index) {
    attributes_[attribute] = index;
    if (handle_ != 0 && isLiveGeneration(generation_))
        glBindAttribLocation(handle_, GLuint(index), attribute.c_str());
}

bool ShaderProgram::link() {
    linked_ = false;
    if (vertexSource_.empty() || fragmentSource_.empty()) {
        log("%s: nothing to link", name_.empty() ? "shader program" : name_.c_str());
        return false;
    }
    if (!hasContext()) {
        linked_ = true;
        return true;
    }
    if (vertexShader_ == 0 || fragmentShader_ == 0 || !isLiveGeneration(generation_)) {
        log("%s: link failed: a shader did not compile", name_.c_str());
        return false;
    }
    if (handle_ == 0) handle_ = glCreateProgram();
    glAttachShader(handle_, vertexShader_);
    glAttachShader(handle_, fragmentShader_);
    for (const auto& [name, index] : attributes_) glBindAttribLocation(handle_, GLuint(index), name.c_str());
    glLinkProgram(handle_);
    GLint ok = GL_FALSE;
    glGetProgramiv(handle_, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        log("%s: link failed: %s", name_.c_str(), infoLog(handle_, true).c_str());
        return false;
    }
    linked_ = true;
    locations_.clear();
    mvpLocation_ = textureLocation_ = -1;
    return true;
}

void ShaderProgram::updateUniforms() {
    mvpLocation_ = getUniformLocation("u_mvpMatrix");
    textureLocation_ = getUniformLocation("u_texture");
}

int ShaderProgram::getUniformLocation(const std::string& name) {
    auto found = locations_.find(name);
    if (found != locations_.end()) return found->second;
    if (!hasContext() || !linked_ || handle_ == 0 || !isLiveGeneration(generation_)) return -1;
    const int location = glGetUniformLocation(handle_, name.c_str());
    locations_[name] = location;
    return location;
}

void ShaderProgram::setUniform1f(int location, float x) {
    if (location < 0) return;
    UniformValue& v = values_[location];
    v.count = 1;
    v.v[0] = x;
}

void ShaderProgram::setUniform2f(int location, float x, float y) {
    if (location < 0) return;
    UniformValue& v = values_[location];
    v.count = 2;
    v.v[0] = x, v.v[1] = y;
}

void ShaderProgram::setUniform4f(int location, float x, float y, float z, float w) {
    if (location < 0) return;
    UniformValue& v = values_[location];
    v.count = 4;
    v.v[0] = x, v.v[1] = y, v.v[2] = z, v.v[3] = w;
}

ShaderProgram::UniformValue ShaderProgram::getUniformValue(int location) const {
    auto found = values_.find(location);
    return found != values_.end() ? found->second : UniformValue();
}

bool ShaderProgram::isUsable() const { return linked_ && handle_ != 0 && isLiveGeneration(generation_); }

void ShaderProgram::use() {
    if (!isUsable()) return;
    glUseProgram(handle_);
    if (mvpLocation_ < 0 && textureLocation_ < 0) updateUniforms();
    if (textureLocation_ >= 0) glUniform1i(textureLocation_, 0);
    // Values live in the program, not in GL, so they survive a rebuilt context.
    for (const auto& [location, value] : values_) {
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

void ShaderProgram::freeGlObjects() {
    if (isLiveGeneration(generation_)) {
        if (handle_) glDeleteProgram(handle_);
        if (vertexShader_) glDeleteShader(vertexShader_);
        if (fragmentShader_) glDeleteShader(fragmentShader_);
    }
    handle_ = vertexShader_ = fragmentShader_ = 0;
}

void ShaderProgram::reset() {
    freeGlObjects();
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
    return nullptr;
}

ShaderProgram* ProgramCache::getDefaultSpriteProgram() { return sprite_ ? sprite_ : buildDefault("sprite"); }

ShaderProgram* ProgramCache::getDefaultLabelProgram() { return label_ ? label_ : buildDefault("label"); }

void ProgramCache::removeAll() {
    programs_.clear();
    sprite_ = label_ = nullptr;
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
