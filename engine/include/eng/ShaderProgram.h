// ShaderProgram.h — GLSL ES 1.00 programs from vertex and fragment files.
//
// initWithFiles() reads the two files through the search paths and compiles them; then the
// caller binds attribute locations, links and refreshes the standard uniforms. Compile and
// link errors are logged with the file name. Uniform values are kept in the program, so
// they survive batching and are re-applied after reset() + a new load (a rebuilt graphics
// context). The current Renderer builds the backend program (GL compiles it; the headless
// backend only gives each declared uniform a stable location); without a renderer a program
// keeps its sources and values and builds nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "eng/Ref.h"

namespace eng {

class Renderer;

/// Standard attribute locations.
constexpr int kAttribPosition = 0;
constexpr int kAttribColor = 1;
constexpr int kAttribTexCoord = 2;

/// One program.
class ShaderProgram : public Ref {
public:
    /// The largest shader file initWithFiles reads: 64 KB (the game's are 2 KB at most; a 10 MB
    /// one took 52 s and 2.3 GB to compile).
    static constexpr uint64_t kMaxSourceBytes = 64 << 10;

    /// A new empty program (autoreleased).
    static ShaderProgram* create();
    ~ShaderProgram() override;
    /// Reads and compiles both files (bare names or paths). False on failure, or when either is
    /// larger than kMaxSourceBytes (logged once per file).
    bool initWithFiles(const std::string& vertexFile, const std::string& fragmentFile);
    /// Compiles from source text; `name` is used in messages.
    bool initWithSources(const std::string& vertexSource, const std::string& fragmentSource,
                         const std::string& name);
    /// The default programs' vertex shader: standard attributes and u_mvpMatrix in, v_color
    /// and v_texCoord out, so a custom program can bring only its fragment shader.
    static const char* defaultVertexSource();
    /// Gives an attribute its location (applied when linking).
    void bindAttribLocation(const std::string& attribute, int index);
    /// Links; false on failure (logged with the file names).
    bool link();
    /// Looks up the standard uniforms (u_mvpMatrix, u_texture) again.
    void updateUniforms();
    /// The location of a uniform, or -1 when the program has none of that name.
    int getUniformLocation(const std::string& name);
    /// Stores a float for a uniform (applied whenever the program is used).
    void setUniform1f(int location, float x);
    /// Stores a vec2 for a uniform.
    void setUniform2f(int location, float x, float y);
    /// Stores a vec4 for a uniform.
    void setUniform4f(int location, float x, float y, float z, float w);
    /// Makes the program the one drawn with, applying stored uniform values.
    void use();
    /// Frees the backend program and forgets the sources (before loading again in place).
    void reset();
    /// True after a successful link.
    bool isLinked() const { return linked_; }
    /// Says whether the program's alpha is always the texel's alpha times the vertex colour's
    /// (whatever it does with the colour): a transparent texel then draws nothing and an opaque
    /// one in an opaque colour covers what is behind, so renderers may leave out the empty parts
    /// of a picture and blend none of an opaque one. Off for a program loaded from files until
    /// its loader says so; loading it again turns it off.
    void setAlphaIsTexelTimesColour(bool is) { alphaIsTexelTimesColour_ = is; }
    /// True when the alpha is the texel's times the colour's (see setAlphaIsTexelTimesColour).
    bool alphaIsTexelTimesColour() const { return alphaIsTexelTimesColour_; }
    /// The name messages use: "vertex file, fragment file", or the name given with sources.
    const std::string& getName() const { return name_; }
    /// The vertex file given to initWithFiles ("" for sources).
    const std::string& getVertexFile() const { return vertexFile_; }
    /// The fragment file given to initWithFiles ("" for sources).
    const std::string& getFragmentFile() const { return fragmentFile_; }
    /// Stored value of a uniform (4 floats; zero when never set).
    struct UniformValue {
        int count = 0;
        float v[4] = {0, 0, 0, 0};
    };
    /// The stored value of the uniform at `location` (count 0 when never set).
    UniformValue getUniformValue(int location) const;
    /// Every stored value by location (what a renderer applies when the program is used).
    const std::map<int, UniformValue>& getUniformValues() const { return values_; }
    /// Backend program handle (0 when none).
    unsigned getHandle() const { return handle_; }
    /// Location of u_mvpMatrix after updateUniforms() (-1 when absent).
    int getMvpLocation() const { return mvpLocation_; }
    /// Location of u_texture after updateUniforms() (-1 when absent).
    int getTextureLocation() const { return textureLocation_; }
    /// True when the program is linked in the current renderer and can be drawn with there.
    bool isUsable() const;
    /// A number no other state of any program has had: it changes whenever the program is
    /// built, linked or given a uniform value, so a renderer can tell that a program it
    /// already set up is still set up the same.
    unsigned long long getStateStamp() const { return stamp_; }

protected:
    ShaderProgram() = default;
    /// Builds the backend program from the stored sources in the current renderer.
    bool build(const std::string& vertexName, const std::string& fragmentName);
    /// True when handle_ belongs to the current renderer.
    bool isLive() const;
    /// Frees the backend program if it still belongs to the current renderer.
    void freeHandle();
    std::string name_;
    int mvpLocation_ = -1, textureLocation_ = -1;
    std::string vertexFile_, fragmentFile_, vertexSource_, fragmentSource_;
    std::map<std::string, int> attributes_;
    std::map<std::string, int> locations_;
    std::map<int, UniformValue> values_;
    unsigned handle_ = 0;
    Renderer* renderer_ = nullptr;  // the renderer that made handle_ (compared, never used once gone)
    unsigned long long rendererSerial_ = 0;  // its serial then
    bool linked_ = false;
    bool alphaIsTexelTimesColour_ = false;
    unsigned long long stamp_ = 0;
    /// Gives the program a new state stamp.
    void touch();
};

/// Programs by name; holds the defaults "sprite" (textured, coloured) and "label" (alpha text).
class ProgramCache {
public:
    /// The process-wide cache.
    static ProgramCache& instance();
    /// Keeps `program` under `name` (replacing one of that name).
    void addProgram(ShaderProgram* program, const std::string& name);
    /// The program of that name (the two defaults, and a program with a loader, are built on
    /// first use), or null.
    ShaderProgram* getProgram(const std::string& name);
    /// Keeps how to load the program of `name` (into a new program; false when that failed,
    /// logged) and loads it the first time getProgram() asks for it: a program nothing draws
    /// with yet costs no compilation. A program of that name already made stays.
    void addProgramLoader(const std::string& name, std::function<bool(ShaderProgram*)> load);
    /// The program of that name if it has been made, without making it; null otherwise.
    ShaderProgram* findProgram(const std::string& name) const;
    /// Drops every program and loader, the defaults included (built again on use).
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
    std::map<std::string, std::function<bool(ShaderProgram*)>> loaders_;
    ShaderProgram* sprite_ = nullptr;  // also held in programs_
    ShaderProgram* label_ = nullptr;
};

}  // namespace eng
