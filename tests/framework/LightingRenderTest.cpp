// The lit backdrop drawn for real (SDL offscreen, Mesa): a flash brightens the picture around
// its point in its colour and leaves the picture far from it as it was.
#include <gtest/gtest.h>

#include <cmath>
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
#include "framework/vlEventManager.h"
#include "framework/vlGameScene.h"
#include "framework/vlLightingBack.h"

namespace {

// Channel c of the pixel under world point (x, y) of a screenshot.
int channelAt(const sltest::Image& shot, float x, float y, int c) {
    return sltest::channel(shot.atPoint(x, y), c);
}

TEST(LightingRender, FlashBrightensTheBackdropAroundItsPointOnly) {
    eng::FrameDriver& driver = eng::FrameDriver::instance();
    ASSERT_TRUE(sltest::openOffscreenWindow(sltest::onePixelPerPoint(eng::Size(768, 1024))))
        << sltest::kNoOffscreenVideo;
    ASSERT_EQ(driver.getWinSize(), eng::Size(768, 1024));

    eng::FileSystem& files = eng::FileSystem::instance();
    files.setContentRoot(SL_CONTENT_DIR);
    files.addSearchPath("Assets");

    // A grey picture (96, 96, 96) of 1536 × 1024 shown at k = 0.5: 768 × 512 points standing on
    // y = 100, so it covers world y 100 to 612.
    eng::RefPtr<eng::Scene> root = eng::Scene::create();
    eng::RefPtr<vlGameScene> scene = vlGameScene::create();
    root->addChild(scene.get());
    vlLightingBack* back = vlLightingBack::create(std::string(SL_TEST_DATA_DIR) + "/backdrop.png");
    back->setAnchorPoint(eng::Vec2(0.5f, 0));
    back->setPosition(eng::Vec2(384, 100));
    scene->addGameObject(back, 1);
    driver.runWithScene(root.get());
    ASSERT_NE(back->getProgram(), nullptr);
    ASSERT_TRUE(back->getProgram()->isLinked()) << "the pixelLighting shaders did not build";

    scene->update(1.5f);  // admitted; the light slots are free after the first second
    scene->update(0.0f);
    driver.drawScene();
    sltest::TempDir dir("sl-fw-render");
    const sltest::Image before = sltest::screenshot(dir.file("before.png"));
    ASSERT_FALSE(before.empty()) << "no screenshot of the frame";

    // The picture is where the game says, drawn unchanged while no light is on.
    EXPECT_EQ(channelAt(before, 384, 300, 0), 96);
    EXPECT_EQ(channelAt(before, 384, 300, 2), 96);
    EXPECT_EQ(channelAt(before, 384, 700, 0), 0) << "above the picture: the clear colour";
    EXPECT_EQ(channelAt(before, 384, 50, 0), 0) << "below the picture";

    // A downed aircraft's flash at (300, 500): warm colour, params (0.0002, 2.6).
    const eng::Vec2 at(300, 500);
    vlEventManager::instance()->sendEvent(new vlEventLightFlash(
        at, eng::Color4F(200 / 255.0f, 165 / 255.0f, 123 / 255.0f, 1), eng::Vec2(0.0002f, 2.6f)));
    ASSERT_FLOAT_EQ(back->getLight1Time(), scene->getGameTime()) << "the backdrop did not take the flash";
    scene->update(0.0f);  // writes the light at full strength
    driver.drawScene();
    const sltest::Image lit = sltest::screenshot(dir.file("lit.png"));
    ASSERT_FALSE(lit.empty()) << "no screenshot of the frame";

    // At the light: much brighter, red above blue (the light's warm colour).
    EXPECT_GT(channelAt(lit, at.x, at.y, 0), 200);
    EXPECT_GT(channelAt(lit, at.x, at.y, 0), channelAt(lit, at.x, at.y, 2));
    EXPECT_GT(channelAt(lit, at.x + 20, at.y - 20, 1), 96 + 40);
    // Brightness falls with the distance.
    EXPECT_GT(channelAt(lit, at.x + 30, at.y, 1), channelAt(lit, at.x + 70, at.y, 1));
    EXPECT_GT(channelAt(lit, at.x + 70, at.y, 1), channelAt(lit, at.x + 120, at.y, 1));

    // Far from it (more than 180 points at k = 0.5) the picture is exactly as before, and
    // outside the picture nothing is drawn.
    int farChecked = 0, farChanged = 0;
    for (float y = 110; y < 610; y += 20) {
        for (float x = 5; x < 765; x += 20) {
            const float d = std::hypot(x - at.x, y - at.y);
            if (d < 180) continue;
            ++farChecked;
            for (int c = 0; c < 3; ++c) farChanged += channelAt(lit, x, y, c) != channelAt(before, x, y, c);
        }
    }
    EXPECT_GT(farChecked, 200);
    EXPECT_EQ(farChanged, 0);
    EXPECT_EQ(channelAt(lit, at.x, 700, 0), 0);

    // A second later the light has faded out of its slot's second: the last strength written
    // is what remains, so step through the fade as the game does and see it dim.
    for (int i = 0; i < 30; ++i) scene->update(1.0f / 60);
    driver.drawScene();
    const sltest::Image half = sltest::screenshot(dir.file("half.png"));
    ASSERT_FALSE(half.empty()) << "no screenshot of the frame";
    EXPECT_LT(channelAt(half, at.x + 30, at.y, 1), channelAt(lit, at.x + 30, at.y, 1));
    EXPECT_GT(channelAt(half, at.x + 30, at.y, 1), channelAt(before, at.x + 30, at.y, 1));

    driver.reset();
    scene.reset();
    root.reset();
    // The caches' programs and textures belong to this window's GL context, and so does the
    // window: both go, so a second run in this process (--gtest_repeat) starts afresh.
    sltest::resetEngine();
    driver.setPlatform(nullptr);
}

}  // namespace
