// Shader programs without a GL context: sources from files, uniform locations from the
// declarations, stored uniform values surviving a reset and reload, the program cache.
#include <gtest/gtest.h>

#include <algorithm>

#include "GraphicsKit.h"
#include "eng/ShaderProgram.h"

namespace {

using eng::ShaderProgram;

// Drives the shader program and its cache through their public calls and checks locations, link
// state and stored values without a graphics context. A program goes through init, optional
// attribute binding, link and then uniform lookups, and a reset sends it back to the start of that
// path. The cache tests work on one shared instance, so programs and loaders added there last
// until removeAll clears them. Two shader texts serve nearly all the cases, whether passed
// directly, written to files or compiled by a loader.
class ShaderProgramTest : public gfxtest::HeadlessTest {};

// The uniform lines exercise the declaration scan: a precision qualifier before the type, two
// names in one declaration, and declarations inside line and block comments that must not count.
const char* kVertex = R"(
attribute vec4 a_position;
uniform mat4 u_mvpMatrix;
uniform highp vec4 a_lightPos1, a_lightPos2;
// uniform vec4 u_commentedOut;
/* uniform vec4 u_alsoCommented; */
void main() { gl_Position = u_mvpMatrix * a_position; }
)";
// The array u_weights[4] is looked up by its bare name, without the brackets.
const char* kFragment = R"(
precision mediump float;
uniform sampler2D u_texture;
uniform vec4 a_lightColor1;
uniform float u_weights[4];
void main() { gl_FragColor = a_lightColor1 * texture2D(u_texture, vec2(0.0)) * u_weights[0]; }
)";

TEST_F(ShaderProgramTest, DeclaredUniformsHaveStableDistinctLocations) {
    ShaderProgram* program = ShaderProgram::create();
    ASSERT_TRUE(program->initWithSources(kVertex, kFragment, "test"));
    // In GL an attribute binding takes effect only at the next link, so this has to precede
    // link().
    program->bindAttribLocation("a_position", eng::kAttribPosition);
    ASSERT_TRUE(program->link());
    EXPECT_TRUE(program->isLinked());
    // The two getters below are read after this call, once the program is linked.
    program->updateUniforms();
    EXPECT_GE(program->getMvpLocation(), 0);
    EXPECT_GE(program->getTextureLocation(), 0);

    std::vector<int> seen;
    for (const char* name :
         {"u_mvpMatrix", "a_lightPos1", "a_lightPos2", "u_texture", "a_lightColor1", "u_weights"}) {
        const int location = program->getUniformLocation(name);
        EXPECT_GE(location, 0) << name;
        // A second lookup has to return the same number, because callers may keep a location
        // instead of asking by name again.
        EXPECT_EQ(program->getUniformLocation(name), location) << name << " must be stable";
        EXPECT_EQ(std::count(seen.begin(), seen.end(), location), 0) << name << " shares a location";
        seen.push_back(location);
    }
    // "a_light" is only a prefix of a_lightPos1 and a_position is an attribute, so neither
    // matches: names are compared whole and only uniforms count.
    for (const char* name : {"u_commentedOut", "u_alsoCommented", "a_position", "nothing", "a_light"})
        EXPECT_EQ(program->getUniformLocation(name), -1) << name;
}

TEST_F(ShaderProgramTest, UniformValuesAreStoredAndSurviveResetAndReload) {
    ASSERT_TRUE(gfxtest::writeText(dir.file("glow_vert.glsl"), kVertex));
    ASSERT_TRUE(gfxtest::writeText(dir.file("glow_frag.glsl"), kFragment));
    ShaderProgram* program = ShaderProgram::create();
    ASSERT_TRUE(program->initWithFiles("glow_vert.glsl", "glow_frag.glsl"));
    EXPECT_EQ(program->getVertexFile(), "glow_vert.glsl");
    EXPECT_EQ(program->getFragmentFile(), "glow_frag.glsl");
    ASSERT_TRUE(program->link());
    const int light = program->getUniformLocation("a_lightPos1");
    const int weight = program->getUniformLocation("u_weights");
    ASSERT_GE(light, 0);
    EXPECT_EQ(program->getUniformValue(light).count, 0) << "never set: zero";
    program->setUniform4f(light, 1, 2, 3, 4);
    program->setUniform1f(weight, 0.5f);
    // Location -1 is what a failed lookup returns, so setting it must do nothing; callers need not
    // test each location first.
    program->setUniform2f(-1, 9, 9);  // no such uniform: ignored
    auto v = program->getUniformValue(light);
    EXPECT_EQ(v.count, 4);
    // Index 2 is the third component of (1, 2, 3, 4), hence 3.
    EXPECT_FLOAT_EQ(v.v[2], 3);
    EXPECT_FLOAT_EQ(program->getUniformValue(weight).v[0], 0.5f);
    EXPECT_EQ(program->getUniformValue(-1).count, 0);

    // A rebuilt context: reset, load the same files again in place.
    program->reset();
    EXPECT_FALSE(program->isLinked());
    ASSERT_TRUE(program->initWithFiles("glow_vert.glsl", "glow_frag.glsl"));
    ASSERT_TRUE(program->link());
    // The location taken before the reset still fits, so code that kept the number goes on working
    // after a reload.
    EXPECT_EQ(program->getUniformLocation("a_lightPos1"), light);
    // Nothing set the uniform again after the reset; the fourth component, 4, comes from the value
    // stored earlier.
    EXPECT_FLOAT_EQ(program->getUniformValue(light).v[3], 4);
}

TEST_F(ShaderProgramTest, MissingFilesFailAndNameTheFile) {
    ASSERT_TRUE(gfxtest::writeText(dir.file("half_vert.glsl"), kVertex));
    sltest::LogLines log;
    ShaderProgram* program = ShaderProgram::create();
    // The vertex file exists and only the fragment file is absent, so the log has to name the
    // second file.
    EXPECT_FALSE(program->initWithFiles("half_vert.glsl", "half_frag.glsl"));
    EXPECT_TRUE(log.contains("half_frag.glsl"));
    // After a failed init, link() reports failure as well and the program stays unlinked.
    EXPECT_FALSE(program->link());
    EXPECT_FALSE(program->isLinked());
    EXPECT_FALSE(ShaderProgram::create()->initWithSources("", kFragment, "empty"));
}

TEST_F(ShaderProgramTest, CacheHoldsProgramsByNameAndBuildsTheDefaults) {
    eng::ProgramCache& cache = eng::ProgramCache::instance();
    ShaderProgram* sprite = cache.getProgram("sprite");
    ShaderProgram* label = cache.getProgram("label");
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(label, nullptr);
    EXPECT_NE(sprite, label);
    EXPECT_TRUE(sprite->isLinked());
    EXPECT_GE(sprite->getMvpLocation(), 0);
    EXPECT_EQ(cache.getProgram("sprite"), sprite);
    EXPECT_EQ(cache.getDefaultSpriteProgram(), sprite);
    EXPECT_EQ(cache.getDefaultLabelProgram(), label);
    // Unlike "sprite" and "label", this name has no default and no loader yet, so the lookup gives
    // null.
    EXPECT_EQ(cache.getProgram("colorTone"), nullptr);

    ShaderProgram* custom = ShaderProgram::create();
    cache.addProgram(custom, "colorTone");
    // Draining drops the pool's pending releases; the program outlives them only through the
    // cache's own reference.
    eng::AutoreleasePool::instance().drain();  // the cache keeps it alive
    EXPECT_EQ(cache.getProgram("colorTone"), custom);
    EXPECT_GE(custom->referenceCount(), 1u);
    cache.reloadDefaultPrograms();
    // The pointer must not change across a reload, since holders of the old one would otherwise
    // keep a program the cache no longer knows.
    EXPECT_EQ(cache.getProgram("sprite"), sprite) << "reloaded in place";
    EXPECT_TRUE(sprite->isLinked());
    cache.removeAll();
    EXPECT_EQ(cache.getProgram("colorTone"), nullptr);
}

// A loader runs once, at the first lookup of its name, and not before; what it made is what
// every later lookup finds, even when loading failed; removeAll drops the loader too.
TEST_F(ShaderProgramTest, ALoaderMakesItsProgramAtTheFirstLookupOnly) {
    eng::ProgramCache& cache = eng::ProgramCache::instance();
    struct Case {
        const char* name;
        bool loads;
    };
    for (const Case& c : {Case{"tone", true}, Case{"broken", false}}) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        // The lambda refers to this iteration's calls and c, so it may run only while the
        // iteration lasts.
        cache.addProgramLoader(c.name, [&](ShaderProgram* program) {
            ++calls;
            // Returning false here leaves the program without sources, yet the cache keeps it: the
            // "broken" case finds it again, unlinked, instead of trying to load once more.
            if (!c.loads) return false;
            program->initWithSources(kVertex, kFragment, "tone");
            return program->link();
        });
        EXPECT_EQ(calls, 0) << "nothing is compiled before it is asked for";
        EXPECT_EQ(cache.findProgram(c.name), nullptr);
        ShaderProgram* program = cache.getProgram(c.name);
        ASSERT_NE(program, nullptr);
        // One call in total shows that findProgram above did not run the loader; only getProgram
        // did.
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(program->isLinked(), c.loads);
        eng::AutoreleasePool::instance().drain();  // the cache keeps it alive
        EXPECT_EQ(cache.getProgram(c.name), program);
        EXPECT_EQ(cache.findProgram(c.name), program);
        EXPECT_EQ(calls, 1) << "loaded once";
        // A loader given again leaves the program made.
        cache.addProgramLoader(c.name, [&](ShaderProgram*) { return ++calls > 0; });
        EXPECT_EQ(cache.getProgram(c.name), program);
        // Had the second loader run, its ++calls would have made this 2.
        EXPECT_EQ(calls, 1);
    }
    cache.removeAll();
    EXPECT_EQ(cache.getProgram("tone"), nullptr) << "the loader went with the programs";
    EXPECT_EQ(cache.findProgram("sprite"), nullptr) << "findProgram makes no default either";
}

}  // namespace
