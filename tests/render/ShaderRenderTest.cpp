// Shader programs compiled for real: a node's own program and its uniform values change
// what is drawn; compile and link errors are logged with the file names; a program rebuilt
// in place draws again with the values it kept.
#include <gtest/gtest.h>

#include "RenderKit.h"
#include "eng/ShaderProgram.h"
#include "eng/Sprite.h"

namespace {

using eng::Color4B;
using eng::ShaderProgram;

class ShaderRenderTest : public gfxtest::RenderTest {
protected:
    // Loads a program from two files of the test folder the way the game does.
    ShaderProgram* load(const std::string& name, const std::string& vertex, const std::string& fragment,
                        bool* ok = nullptr) {
        EXPECT_TRUE(gfxtest::writeText(dir.file(name + "_vert.glsl"), vertex));
        EXPECT_TRUE(gfxtest::writeText(dir.file(name + "_frag.glsl"), fragment));
        ShaderProgram* program = ShaderProgram::create();
        bool good = program->initWithFiles(name + "_vert.glsl", name + "_frag.glsl");
        program->bindAttribLocation("a_position", eng::kAttribPosition);
        program->bindAttribLocation("a_color", eng::kAttribColor);
        program->bindAttribLocation("a_texCoord", eng::kAttribTexCoord);
        good = program->link() && good;
        program->updateUniforms();
        if (ok) *ok = good;
        return program;
    }
};

// Custom programs bring their fragment shader and take the engine's standard vertex shader.
const char* const kVertex = ShaderProgram::defaultVertexSource();

// Draws the picture's alpha in the colour of a uniform.
const char* kTintFragment = R"(
precision mediump float;
uniform sampler2D u_texture;
uniform vec4 u_tint;
varying vec4 v_color;
varying vec2 v_texCoord;
void main() {
    gl_FragColor = vec4(u_tint.rgb, u_tint.a * texture2D(u_texture, v_texCoord).a * v_color.a);
}
)";

TEST_F(ShaderRenderTest, ANodesProgramAndItsUniformsChangeTheColour) {
    ASSERT_TRUE(open());
    bool ok = false;
    ShaderProgram* tint = load("tint", kVertex, kTintFragment, &ok);
    ASSERT_TRUE(ok);
    ASSERT_TRUE(tint->isUsable());
    const int location = tint->getUniformLocation("u_tint");
    ASSERT_GE(location, 0);
    tint->setUniform4f(location, 0, 0, 1, 1);

    const std::string white = solid("white.png", 40, 40, Color4B(255, 255, 255, 255));
    eng::Sprite* tinted = eng::Sprite::create(white);
    tinted->setShaderProgram(tint);
    tinted->setPosition(50, 100);
    eng::Sprite* plain = eng::Sprite::create(white);
    plain->setPosition(150, 100);
    scene->addChild(tinted);
    scene->addChild(plain);

    sltest::Image image = frame();
    EXPECT_EQ(image.at(50, 100), Color4B(0, 0, 255, 255));
    EXPECT_EQ(image.at(150, 100), Color4B(255, 255, 255, 255)) << "only the node with the program changes";

    // A new value is applied at the next draw.
    tint->setUniform4f(location, 0, 1, 0, 1);
    image = frame();
    EXPECT_EQ(image.at(50, 100), Color4B(0, 255, 0, 255));

    // Rebuilt in place (as after a lost context): the kept value still applies.
    tint->reset();
    EXPECT_FALSE(tint->isUsable());
    ASSERT_TRUE(tint->initWithFiles("tint_vert.glsl", "tint_frag.glsl"));
    tint->bindAttribLocation("a_position", eng::kAttribPosition);
    tint->bindAttribLocation("a_color", eng::kAttribColor);
    tint->bindAttribLocation("a_texCoord", eng::kAttribTexCoord);
    ASSERT_TRUE(tint->link());
    tint->updateUniforms();
    EXPECT_EQ(tint->getUniformLocation("u_tint"), location);
    image = frame();
    EXPECT_EQ(image.at(50, 100), Color4B(0, 255, 0, 255));
}

// A sprite that gives its program a tint of its own just before it is drawn, in a batch of
// its own (as a node that changes a shared program's values while the frame is drawn).
class TintingSprite : public eng::Sprite {
public:
    static TintingSprite* create(const std::string& picture, int location, eng::Color4F tint) {
        return eng::initAndAutorelease(new TintingSprite(), [&](TintingSprite* s) {
            s->location_ = location, s->tint_ = tint;
            return s->init() && s->initWithFile(picture);
        });
    }
    void draw(eng::Renderer& renderer, const eng::AffineTransform& toWorld) override {
        renderer.flush();
        getShaderProgram()->setUniform4f(location_, tint_.r, tint_.g, tint_.b, tint_.a);
        Sprite::draw(renderer, toWorld);
    }

private:
    int location_ = -1;
    eng::Color4F tint_;
};

// Batches that take turns between a node's program and the default one, and between
// blends, each draw with their own program, uniforms, blend and the frame's projection,
// frame after frame (the renderer tells GL only what changed from one batch to the next).
TEST_F(ShaderRenderTest, BatchesTakingTurnsKeepTheirProgramsUniformsAndBlends) {
    ASSERT_TRUE(open(280, 200, 280, 200));
    bool ok = false;
    ShaderProgram* tint = load("tint", kVertex, kTintFragment, &ok);
    ASSERT_TRUE(ok);
    const int location = tint->getUniformLocation("u_tint");
    ASSERT_GE(location, 0);
    tint->setUniform4f(location, 1, 0, 0, 1);

    // A grey ground under everything, so that adding differs from blending.
    eng::Sprite* ground = eng::Sprite::create(solid("ground.png", 280, 200, Color4B(60, 60, 60, 255)));
    ground->setPosition(140, 100);
    scene->addChild(ground);
    // Two pictures, so that sprites of one program in a row still make batches of their own.
    const std::string white = solid("white.png", 20, 20, Color4B(255, 255, 255, 255));
    const std::string grey = solid("grey.png", 20, 20, Color4B(100, 100, 100, 255));
    struct Placed {
        std::string picture;
        bool tinted;
        eng::BlendFunc blend;
        float x;
        Color4B expected;
    };
    const eng::BlendFunc normal = eng::BlendFunc::alphaNonPremultiplied(), added = eng::BlendFunc::additive();
    Placed placed[] = {
        {white, true, normal, 20, Color4B(255, 0, 0, 255)},
        {grey, false, normal, 60, Color4B(100, 100, 100, 255)},
        {grey, true, normal, 100, Color4B(255, 0, 0, 255)},
        {grey, false, added, 140, Color4B(160, 160, 160, 255)},
        {white, false, added, 180, Color4B(255, 255, 255, 255)},
        {white, true, added, 220, Color4B(255, 60, 60, 255)},
    };
    for (const Placed& p : placed) {
        eng::Sprite* sprite = eng::Sprite::create(p.picture);
        if (p.tinted) sprite->setShaderProgram(tint);
        sprite->setBlendFunc(p.blend);
        sprite->setPosition(p.x, 100);
        scene->addChild(sprite);
    }
    // Last, straight after a batch of the same program and picture: green this time.
    TintingSprite* green = TintingSprite::create(white, location, eng::Color4F(0, 1, 0, 1));
    green->setShaderProgram(tint);
    green->setBlendFunc(added);
    green->setPosition(260, 100);
    scene->addChild(green);

    for (int round = 0; round < 2; ++round) {
        const sltest::Image image = frame();
        EXPECT_EQ(gl()->drawCallsLastFrame(), 8) << "the ground, then every sprite a batch of its own";
        for (const Placed& p : placed) {
            EXPECT_EQ(image.at(int(p.x), 100), p.expected) << "the sprite at " << p.x << ", round " << round;
            EXPECT_EQ(image.at(int(p.x), 120), Color4B(60, 60, 60, 255))
                << "nothing outside the sprite at " << p.x;
        }
        EXPECT_EQ(image.at(260, 100), Color4B(60, 255, 60, 255)) << "round " << round;
        // The green of the frame before is the value the next frame starts with.
        for (Placed& p : placed)
            if (p.tinted) p.expected = p.blend == added ? Color4B(60, 255, 60, 255) : Color4B(0, 255, 0, 255);
    }
}

TEST_F(ShaderRenderTest, CompileErrorsAreLoggedWithTheFileName) {
    ASSERT_TRUE(open());
    sltest::LogLines log;
    bool ok = true;
    ShaderProgram* broken = load("broken", kVertex, "void main() { gl_FragColor = undefinedThing; }", &ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(broken->isLinked());
    bool named = false;
    for (const std::string& line : log.lines())
        named = named || (line.rfind("broken_frag.glsl: ", 0) == 0 && line.size() > 20);
    EXPECT_TRUE(named) << "\"broken_frag.glsl: <compiler message>\" expected";
    EXPECT_FALSE(log.contains("broken_vert.glsl:")) << "the good file is not blamed";

    // A node with the broken program still draws, with the default one.
    eng::Sprite* sprite = eng::Sprite::create(solid("white.png", 20, 20, Color4B(255, 255, 255, 255)));
    sprite->setShaderProgram(broken);
    sprite->setPosition(100, 100);
    scene->addChild(sprite);
    EXPECT_EQ(frame().at(100, 100), Color4B(255, 255, 255, 255));
}

TEST_F(ShaderRenderTest, LinkErrorsNameBothFiles) {
    ASSERT_TRUE(open());
    sltest::LogLines log;
    // Each file compiles alone, but the fragment reads a varying the vertex never declares.
    const char* fragment = R"(
precision mediump float;
varying vec4 v_missing;
void main() { gl_FragColor = v_missing; }
)";
    bool ok = true;
    ShaderProgram* program = load("mismatch", kVertex, fragment, &ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(program->isLinked());
    bool named = false;
    for (const std::string& line : log.lines())
        named = named || (line.find("mismatch_vert.glsl") != std::string::npos &&
                          line.find("mismatch_frag.glsl") != std::string::npos);
    EXPECT_TRUE(named);
}

}  // namespace
