// ColorToneRenderTest.cpp — the colour-tone shaders drawn for real (SDL offscreen, Mesa): the
// node's colour is added to the picture, (0, 0, 0) leaves it unchanged, opacity scales alpha.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "OffscreenWindow.h"
#include "Screenshot.h"
#include "eng/FileSystem.h"
#include "eng/FrameDriver.h"
#include "eng/Node.h"
#include "eng/Platform.h"
#include "eng/ShaderProgram.h"
#include "eng/Sprite.h"
#include "eng/Texture.h"

namespace {

constexpr int kSide = 64;  // window of 64 × 64 points and pixels

TEST(ColorTone, AddsTheNodeColourAndKeepsThePictureAtBlack) {
    eng::FrameDriver& driver = eng::FrameDriver::instance();
    ASSERT_TRUE(sltest::openOffscreenWindow(sltest::onePixelPerPoint(eng::Size(kSide, kSide))))
        << sltest::kNoOffscreenVideo;

    eng::FileSystem& files = eng::FileSystem::instance();
    files.setContentRoot(SL_CONTENT_DIR);
    files.addSearchPath("Assets");

    eng::RefPtr<eng::ShaderProgram> program = eng::ShaderProgram::create();
    ASSERT_TRUE(program->initWithFiles("colorTone_vert.glsl", "colorTone_frag.glsl"));
    program->bindAttribLocation("a_position", eng::kAttribPosition);
    program->bindAttribLocation("a_color", eng::kAttribColor);
    program->bindAttribLocation("a_texCoord", eng::kAttribTexCoord);
    ASSERT_TRUE(program->link());
    program->updateUniforms();
    EXPECT_GE(program->getMvpLocation(), 0);
    EXPECT_GE(program->getTextureLocation(), 0);

    // An opaque 8 × 8 picture of one colour, stretched over the whole window.
    std::vector<unsigned char> rgba(8 * 8 * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = 60, rgba[i + 1] = 120, rgba[i + 2] = 180, rgba[i + 3] = 255;
    }
    eng::RefPtr<eng::Texture> texture = eng::Texture::create(rgba.data(), 8, 8);
    eng::RefPtr<eng::Scene> scene = eng::Scene::create();
    eng::Sprite* sprite = eng::Sprite::createWithTexture(texture.get(), eng::Rect(0, 0, 8, 8));
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(kSide / 2.0f, kSide / 2.0f);
    sprite->setScale(kSide / 8.0f);
    sprite->setShaderProgram(program.get());
    scene->addChild(sprite);
    driver.runWithScene(scene.get());
    sltest::TempDir dir("sl-colortone");

    struct Case {
        eng::Color3B color;
        uint8_t opacity;
        std::vector<int> expected;  // over the black clear colour
    };
    const std::vector<Case> cases = {
        {{0, 0, 0}, 255, {60, 120, 180}},         // black: the picture as it is
        {{100, 50, 0}, 255, {160, 170, 180}},     // added, channel by channel
        {{255, 255, 255}, 255, {255, 255, 255}},  // saturates, never wraps
        {{0, 0, 0}, 128, {30, 60, 90}},           // half opacity over black halves it
    };
    for (const Case& c : cases) {
        sprite->setColor(c.color);
        sprite->setOpacity(c.opacity);
        driver.drawScene();
        const sltest::Image shot = sltest::screenshot(dir.file("shot.png"));
        ASSERT_FALSE(shot.empty()) << "no screenshot of the frame";
        // The pixel at the window's centre: column w / 2, row h / 2 from the top.
        const eng::Color4B px = shot.at(shot.width / 2, shot.height - 1 - shot.height / 2);
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_NEAR(sltest::channel(px, ch), c.expected[ch], 2)
                << "colour (" << int(c.color.r) << ", " << int(c.color.g) << ", " << int(c.color.b)
                << ") opacity " << int(c.opacity) << " channel " << ch;
    }
    driver.reset();
    // This window's GL objects go before the window does, and the window too, so a second
    // run in this process (--gtest_repeat) starts afresh.
    program.reset();
    texture.reset();
    scene.reset();
    sltest::resetEngine();
    driver.setPlatform(nullptr);
}

}  // namespace
