// Drawn for real (SDL offscreen, Mesa) in a stand-in battle: a bomb, a barrage balloon, a flak
// flash and a smoke puff each show where they stand, through the programs the game gives them,
// and the night around them stays dark; the three houses, the guns and a rubble pile stand
// where they are built, the right-hand house the mirror image of the left-hand one; the four
// enemy aircraft show where they fly.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "BattleTestKit.h"
#include "Screenshot.h"
#include "battle/vlAerostat.h"
#include "battle/vlAirplane.h"
#include "battle/vlBangCloud.h"
#include "battle/vlBullet.h"
#include "battle/vlGun.h"
#include "battle/vlHouseBlock.h"
#include "battle/vlTrash.h"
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

// Opens an offscreen SDL window of `points` (one pixel per point) under the frame driver, with
// the real content; false when SDL video cannot start.
bool openWindow(eng::Size points) {
    eng::FrameDriver& driver = eng::FrameDriver::instance();
    driver.reset();
    std::unique_ptr<eng::Platform> platform = eng::createSdlPlatform();
    if (!platform) return false;
    eng::WindowConfig config;
    config.pixelWidth = config.pointWidth = static_cast<int>(points.width);
    config.pixelHeight = config.pointHeight = static_cast<int>(points.height);
    config.vsync = false;
    if (!platform->createWindow(config)) return false;
    driver.setPlatform(std::move(platform));
    driver.setFixedDeltaTime(1.0f / 60);
    eng::FileSystem::instance().setContentRoot(SL_CONTENT_DIR);
    vlApplication::addSearchPaths();
    return true;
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

// The town as the battle builds it at house level 0 and at the highest level: the houses layer
// with the three houses on the ground strip, a gun of each kind, and a pile in front.
TEST(BattleRender, HousesGunsAndPilesStandWhereTheyAreBuilt) {
    struct Case {
        eng::Size window;
        int sides, middle;  // n of the side houses and of the middle one
    };
    const Case cases[] = {{{768, 1024}, 3, 3}, {{640, 960}, 5, 5}, {{768, 1024}, 5, 5}, {{640, 960}, 3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.window.width)) + ", n " + std::to_string(c.middle));
        ASSERT_TRUE(openWindow(c.window)) << "SDL video did not start (SDL_VIDEODRIVER=offscreen needs Mesa)";
        eng::FrameDriver& driver = eng::FrameDriver::instance();
        {
            eng::RefPtr<eng::Scene> root = eng::Scene::create();
            eng::RefPtr<TestBattleScene> scene = TestBattleScene::create();
            root->addChild(scene.get());
            driver.runWithScene(root.get());
            const float w = c.window.width;

            battlekit::ProbeObject* houses = battlekit::ProbeObject::create("", eng::Rect());
            scene->addGameObject(houses, 40);
            std::vector<vlHouseBlock*> built;
            for (int i = 0; i < 3; ++i) {
                vlHouseBlock* house = vlHouseBlock::create(i, i == 1 ? c.middle : c.sides);
                scene->addGameObjectToObj(house, houses, i == 1 ? 10 : 0);
                house->setPosition(eng::Vec2(w * (0.21f + 0.29f * i), 60));
                built.push_back(house);
            }
            vlGun* hedge = vlGun::create();
            scene->addGameObject(hedge, 90);
            hedge->setPosition(eng::Vec2(w * 0.36f, 40));
            vlGun* gun = vlGun::create();
            scene->addGameObject(gun, 90);
            gun->setPosition(eng::Vec2(w * 0.64f, 40));
            gun->setActive();
            const eng::Vec2 pileAt(w * 0.07f, 10);
            scene->addGameObject(vlTrash::create(pileAt), 35);
            scene->update(0);
            for (int i = 0; i < 30; ++i) driver.runFrame();  // the pile fades in

            sltest::TempDir dir("sl-battle-render");
            const sltest::Image shot = sltest::screenshot(dir.file("town.png"));
            ASSERT_FALSE(shot.empty()) << "no screenshot of the frame";
            for (vlHouseBlock* house : built) {
                SCOPED_TRACE(house->getHouseIndex());
                const eng::Rect box = house->getBoundingBox();
                // Ink up the box (which reaches above the roof: 0.8 of a floor per floor, while the
                // floors stack at about half their height), and night above it.
                for (float share : {0.1f, 0.35f, 0.6f})
                    EXPECT_GT(brightestAround(shot,
                                              eng::Vec2(box.origin.x + box.size.width / 2,
                                                        box.origin.y + box.size.height * share),
                                              3),
                              30)
                        << share;
                EXPECT_EQ(
                    brightestAround(
                        shot, eng::Vec2(house->getPositionX(), box.maxY() + 0.1f * box.size.height + 40), 3),
                    0)
                    << "above the roof";
            }
            // The right-hand house is the left-hand one mirrored about its own x.
            const float left = built[0]->getPositionX(), right = built[2]->getPositionX();
            const eng::Rect box = built[0]->getBoundingBox();
            long mirrored = 0, straight = 0;
            for (float y = box.minY(); y < box.maxY(); y += 4) {
                for (float d = -box.size.width / 2; d < box.size.width / 2; d += 4) {
                    const eng::Color4B a = shot.atPoint(left + d, y);
                    const eng::Color4B m = shot.atPoint(right - d, y);
                    const eng::Color4B s = shot.atPoint(right + d, y);
                    mirrored += std::abs(a.r - m.r) + std::abs(a.g - m.g) + std::abs(a.b - m.b);
                    straight += std::abs(a.r - s.r) + std::abs(a.g - s.g) + std::abs(a.b - s.b);
                }
            }
            EXPECT_LT(mirrored * 4, straight) << "mirrored " << mirrored << ", unmirrored " << straight;

            EXPECT_GT(brightestAround(shot, hedge->getPosition() + eng::Vec2(0, 5), 3), 30) << "the hedge";
            EXPECT_GT(brightestAround(shot, gun->getPosition() + eng::Vec2(0, 0.5f * w / 1536 * 220), 2), 30)
                << "the barrel";
            EXPECT_GT(brightestAround(shot, pileAt + eng::Vec2(0, 0.3f * w / 1536 * 100), 3), 30)
                << "the pile";
        }
        eng::ProgramCache::instance().removeAll();
        driver.shutDown();
    }
}

// Each kind of aircraft, as the factory makes it, wherever it is put: drawn through colorTone
// untinted; the sky between them stays dark.
TEST(BattleRender, AircraftShowWhereTheyFly) {
    for (const eng::Size& window : {eng::Size(768, 1024), eng::Size(640, 960)}) {
        SCOPED_TRACE(window.width);
        ASSERT_TRUE(openWindow(window)) << "SDL video did not start (SDL_VIDEODRIVER=offscreen needs Mesa)";
        eng::FrameDriver& driver = eng::FrameDriver::instance();
        {
            eng::RefPtr<eng::Scene> root = eng::Scene::create();
            eng::RefPtr<TestBattleScene> scene = TestBattleScene::create();
            root->addChild(scene.get());
            driver.runWithScene(root.get());
            const float w = window.width, h = window.height;
            const struct {
                FlyingType type;
                eng::Vec2 at;
            } planes[] = {
                {FlyingBigBomber, {0.3f * w, 0.85f * h}},
                {FlyingBomber, {0.7f * w, 0.65f * h}},
                {FlyingFighter, {0.3f * w, 0.45f * h}},
                {FlyingDivingBomber, {0.7f * w, 0.25f * h}},
            };
            std::vector<vlAirplane*> made;
            for (const auto& p : planes) {
                vlAirplane* plane = vlAirplane::create(p.type);
                ASSERT_NE(plane, nullptr);
                scene->addGameObject(plane, 100);
                plane->setPosition(p.at);
                made.push_back(plane);
            }
            scene->update(0);
            driver.drawScene();
            sltest::TempDir dir("sl-battle-render");
            const sltest::Image shot = sltest::screenshot(dir.file("aircraft.png"));
            ASSERT_FALSE(shot.empty()) << "no screenshot of the frame";
            for (vlAirplane* plane : made) {
                SCOPED_TRACE(plane->getFlyingType());
                EXPECT_EQ(plane->getSprite()->getShaderProgram(),
                          eng::ProgramCache::instance().getProgram("colorTone"));
                EXPECT_GT(brightestAround(shot, plane->getPosition(), 6), 30);
            }
            for (eng::Vec2 empty : {eng::Vec2(0.7f * w, 0.85f * h), eng::Vec2(0.3f * w, 0.65f * h),
                                    eng::Vec2(0.7f * w, 0.45f * h), eng::Vec2(0.3f * w, 0.25f * h)})
                EXPECT_EQ(brightestAround(shot, empty, 3), 0) << "night at " << empty.x << ", " << empty.y;
        }
        eng::ProgramCache::instance().removeAll();
        driver.shutDown();
    }
}

}  // namespace
