// ShaderProgram.h — GLSL ES 1.00 programs from vertex and fragment files.
//
// initWithFiles() reads the two files through the search paths and compiles them; then the
// caller binds attribute locations, links and refreshes the standard uniforms. Compile and
// link errors are logged with the file name. Uniform values are kept in the program, so
// they survive batching and are re-applied after reset() + a new load (a rebuilt graphics
// context). Headless, programs keep their sources and uniform values but compile nothing;
// a uniform location is then a stable small number per name.
#pragma once

#include <map>
#include <string>

#include "eng/Ref.h"

namespace eng {

/// Standard attribute locations.
constexpr int kAttribPosition = 0;
constexpr int kAttribColor = 1;
constexpr int kAttribTexCoord = 2;

/// One program.
class ShaderProgram : public Ref {
public:
    static ShaderProgram* create();
    ~ShaderProgram() override;
    /// Reads and compiles both files (bare names or paths). False on failure (logged).
    bool initWithFiles(const std::string& vertexFile, const std::string& fragmentFile);
    /// Compiles from source text; `name` is used in messages.
    bool initWithSources(const std::string& vertexSource, const std::string& fragmentSource,
                         const std::string& name);
    /// The default programs' vertex shader: standard attributes and u_mvpMatrix in, v_color
    /// and v_texCoord out, so a custom program can bring only its fragment shader.
    static const char* defaultVertexSource();
    void bindAttribLocation(const std::string& attribute, int index);
    /// Links; false on failure (logged with the file names).
    bool link();
    /// Looks up the standard uniforms (u_mvpMatrix, u_texture) again.
    void updateUniforms();
    /// The location of a uniform, or -1 when the program has none of that name.
    int getUniformLocation(const std::string& name);
    void setUniform1f(int location, float x);
    void setUniform2f(int location, float x, float y);
    void setUniform4f(int location, float x, float y, float z, float w);
    /// Makes the program current (GL), applying stored uniform values.
    void use();
    /// Frees the GL objects and forgets the sources (before loading again in place).
    void reset();
    /// True after a successful link.
    bool isLinked() const { return linked_; }
    const std::string& getVertexFile() const { return vertexFile_; }
    const std::string& getFragmentFile() const { return fragmentFile_; }
    /// Stored value of a uniform (4 floats; zero when never set).
    struct UniformValue {
        int count = 0;
        float v[4] = {0, 0, 0, 0};
    };
    UniformValue getUniformValue(int location) const;
    /// Backend program handle (0 headless).
    unsigned getHandle() const { return handle_; }
    /// Location of u_mvpMatrix after updateUniforms() (-1 when absent).
    int getMvpLocation() const { return mvpLocation_; }
    /// Location of u_texture after updateUniforms() (-1 when absent).
    int getTextureLocation() const { return textureLocation_; }
    /// True when the program is linked in the live graphics context and can be used there.
    bool isUsable() const;

protected:
    ShaderProgram() = default;
    /// Compiles one stage; logs "<name>: <info log>" on failure. Returns the shader or 0.
    unsigned compileStage(unsigned type, const std::string& source, const std::string& name);
    /// Headless: gives each declared uniform a stable location, in declaration order.
    void declareUniforms(const std::string& source);
    /// Frees GL objects that still belong to the live context.
    void freeGlObjects();
    std::string name_;
    int mvpLocation_ = -1, textureLocation_ = -1;
    unsigned long long generation_ = 0;  // graphics context of the GL objects
    std::string vertexFile_, fragmentFile_, vertexSource_, fragmentSource_;
    std::map<std::string, int> attributes_;
    std::map<std::string, int> locations_;
    std::map<int, UniformValue> values_;
    unsigned handle_ = 0, vertexShader_ = 0, fragmentShader_ = 0;
    bool linked_ = false;
};

/// Programs by name; holds the defaults "sprite" (textured, coloured) and "label" (alpha text).
class ProgramCache {
public:
    static ProgramCache& instance();
    void addProgram(ShaderProgram* program, const std::string& name);
    /// The program of that name (the two defaults are built on first use), or null.
    ShaderProgram* getProgram(const std::string& name);
    void removeAll();
    /// Rebuilds the default programs in place (after a graphics-context loss).
    void reloadDefaultPrograms();
    /// The default "sprite" program without a lookup by name (the drawing fast path).
    ShaderProgram* getDefaultSpriteProgram();
    /// The default "label" program without a lookup by name.
    ShaderProgram* getDefaultLabelProgram();

private:
    ProgramCache() = default;
    ShaderProgram* buildDefault(const std::string& name);
    std::map<std::string, RefPtr<ShaderProgram>> programs_;
    ShaderProgram* sprite_ = nullptr;  // also held in programs_
    ShaderProgram* label_ = nullptr;
};

}  // namespace eng
