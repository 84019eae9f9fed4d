// A bomb, a barrage balloon, a flak flash and a smoke puff drawn for real (SDL offscreen,
// Mesa) in a stand-in battle: each shows where it stands, through the programs the game gives
// it, and the night around them stays dark.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "BattleTestKit.h"
#include "Screenshot.h"
#include "battle/vlAerostat.h"
#include "battle/vlBangCloud.h"
#include "battle/vlBullet.h"
#include "eng/FileSystem.h"
#include "eng/FrameDriver.h"
#include "eng/Platform.h"
#include "eng/SdlPlatform.h"
#include "eng/ShaderProgram.h"
#include "eng/Sprite.h"

namespace {

using battlekit::TestBattleScene;

// The sum of every channel of the pixels within `radius` points of world point (x, y).
int inkAround(const sltest::Image& shot, eng::Vec2 at, int radius) {
    int sum = 0;
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const eng::Color4B c = shot.atPoint(at.x + dx, at.y + dy);
            sum += c.r + c.g + c.b;
        }
    }
    return sum;
}

// The brightest channel of the pixels within `radius` points of world point (x, y).
int brightestAround(const sltest::Image& shot, eng::Vec2 at, int radius) {
    int best = 0;
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const eng::Color4B c = shot.atPoint(at.x + dx, at.y + dy);
            best = std::max({best, int(c.r), int(c.g), int(c.b)});
        }
    }
    return best;
}

TEST(BattleRender, BombBalloonAndCloudsShowWhereTheyStand) {
    eng::FrameDriver& driver = eng::FrameDriver::instance();
    driver.reset();
    std::unique_ptr<eng::Platform> platform = eng::createSdlPlatform();
    ASSERT_TRUE(platform) << "SDL video did not start (SDL_VIDEODRIVER=offscreen needs Mesa)";
    eng::WindowConfig config;
    config.pixelWidth = config.pointWidth = 768;
    config.pixelHeight = config.pointHeight = 1024;
    config.vsync = false;
    ASSERT_TRUE(platform->createWindow(config));
    driver.setPlatform(std::move(platform));
    eng::FileSystem::instance().setContentRoot(SL_CONTENT_DIR);
    vlApplication::addSearchPaths();

    {
        eng::RefPtr<eng::Scene> root = eng::Scene::create();
        eng::RefPtr<TestBattleScene> scene = TestBattleScene::create();
        root->addChild(scene.get());
        driver.runWithScene(root.get());
        eng::ShaderProgram* tone = eng::ProgramCache::instance().getProgram("colorTone");
        ASSERT_NE(tone, nullptr);
        ASSERT_TRUE(tone->isLinked()) << "the colorTone shaders did not build";

        const eng::Vec2 bombAt(200, 820), balloonPost(560, 560), flashAt(200, 400), smokeAt(560, 200);
        vlBullet* bomb = vlBullet::create(bombAt, eng::Vec2());
        scene->addGameObject(bomb, 100);
        vlAerostat* balloon = vlAerostat::create();
        balloon->moveTo(balloonPost);
        scene->addGameObject(balloon, 110);
        vlBangCloud* flash = vlBangCloud::create(flashAt, eng::Size(), false);
        scene->addGameObject(flash, 110);
        vlBangCloud* smoke = vlBangCloud::create(smokeAt, eng::Size(), true);
        scene->addGameObject(smoke, 90);
        scene->update(0);  // admitted
        scene->update(0);  // first steps, no time passing
        driver.drawScene();
        ASSERT_EQ(bomb->getSprite()->getShaderProgram(), tone);

        sltest::TempDir dir("sl-battle-render");
        const sltest::Image shot = sltest::screenshot(dir.file("battle-objects.png"));
        ASSERT_FALSE(shot.empty()) << "no screenshot of the frame";
        EXPECT_GT(brightestAround(shot, bomb->getPosition(), 3), 40) << "the bomb";
        EXPECT_GT(brightestAround(shot, balloon->getPosition(), 3), 40) << "the balloon";
        EXPECT_GT(brightestAround(shot, flash->getPosition(), 3), 40) << "the flash";
        EXPECT_GT(brightestAround(shot, smoke->getPosition(), 3), 40) << "the smoke";
        for (eng::Vec2 empty :
             {eng::Vec2(60, 980), eng::Vec2(700, 980), eng::Vec2(60, 60), eng::Vec2(384, 700)})
            EXPECT_EQ(brightestAround(shot, empty, 3), 0) << "night at " << empty.x << ", " << empty.y;

        // A full hit makes the bomb glow: colorTone adds its tint to the picture.
        const int before = inkAround(shot, bomb->getPosition(), 2);
        bomb->damage(vlCircle{bomb->getPosition(), 100}, 1, 0.01f);
        scene->update(0);
        driver.drawScene();
        const sltest::Image lit = sltest::screenshot(dir.file("bomb-lit.png"));
        ASSERT_FALSE(lit.empty());
        const int after = inkAround(lit, bomb->getPosition(), 2);
        EXPECT_GT(after, before + 25 * 100) << "25 pixels, each brighter by more than 100";
    }
    eng::ProgramCache::instance().removeAll();
    driver.shutDown();
}

}  // namespace
