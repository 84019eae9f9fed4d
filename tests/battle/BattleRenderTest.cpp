// Drawn for real (SDL offscreen, Mesa) in a stand-in battle: a bomb, a barrage balloon, a flak
// flash and a smoke puff each show where they stand, through the programs the game gives them,
// and the night around them stays dark; the three houses, the guns and a rubble pile stand
// where they are built, the right-hand house the mirror image of the left-hand one; the four
// enemy aircraft show where they fly. The battle scene itself is the night over the town: sky,
// clouds, the houses on the ground strip and the beam with its circle at its end, wherever the
// finger turns it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "BattleTestKit.h"
#include "GameWindow.h"
#include "Screenshot.h"
#include "battle/vlAerostat.h"
#include "battle/vlAirplane.h"
#include "battle/vlBangCloud.h"
#include "battle/vlBullet.h"
#include "battle/vlGameSceneBly.h"
#include "battle/vlGun.h"
#include "battle/vlHouseBlock.h"
#include "battle/vlTrash.h"
#include "eng/FileSystem.h"
#include "eng/FrameDriver.h"
#include "eng/Platform.h"
#include "eng/ShaderProgram.h"
#include "eng/Sprite.h"
#include "ui/vlViewController.h"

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

// An offscreen window of `points` (one pixel per point) with the game's content.
bool openWindow(eng::Size points) {
    return sltest::openGameWindow(sltest::onePixelPerPoint(points)) != nullptr;
}

TEST(BattleRender, BombBalloonAndCloudsShowWhereTheyStand) {
    eng::FrameDriver& driver = eng::FrameDriver::instance();
    ASSERT_TRUE(openWindow(eng::Size(768, 1024))) << sltest::kNoOffscreenVideo;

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
        ASSERT_TRUE(openWindow(c.window)) << sltest::kNoOffscreenVideo;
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
        ASSERT_TRUE(openWindow(window)) << sltest::kNoOffscreenVideo;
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

// The mean difference of the three channels between two frames over the pixels of `area`
// (world points, every other point).
float meanDifference(const sltest::Image& a, const sltest::Image& b, const eng::Rect& area) {
    long sum = 0, count = 0;
    for (float y = area.minY(); y < area.maxY(); y += 2) {
        for (float x = area.minX(); x < area.maxX(); x += 2) {
            const eng::Color4B p = a.atPoint(x, y), q = b.atPoint(x, y);
            sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
            ++count;
        }
    }
    return count ? static_cast<float>(sum) / static_cast<float>(count) : 0.0f;
}

// The frame as it is drawn now, and as it is drawn with `node` hidden.
std::pair<sltest::Image, sltest::Image> withAndWithout(eng::Node* node, const sltest::TempDir& dir,
                                                       const std::string& name) {
    eng::FrameDriver& driver = eng::FrameDriver::instance();
    driver.drawScene();
    sltest::Image with = sltest::screenshot(dir.file(name + ".png"));
    node->setVisible(false);
    driver.drawScene();
    sltest::Image without = sltest::screenshot(dir.file(name + "-without.png"));
    node->setVisible(true);
    return {with, without};
}

TEST(BattleRender, TheBattleSceneIsTheNightWithItsTownAndItsBeam) {
    ASSERT_TRUE(openWindow(eng::Size(768, 1024))) << sltest::kNoOffscreenVideo;
    eng::FrameDriver& driver = eng::FrameDriver::instance();
    {
        eng::RefPtr<eng::Scene> root = eng::Scene::create();
        eng::RefPtr<vlViewController> controller = vlViewController::create();
        root->addChild(controller.get());
        driver.runWithScene(root.get());
        eng::RefPtr<vlGameSceneBly> battle(vlGameSceneBly::create());
        controller->pushView(battle.get());
        for (int i = 0; i < 60; ++i) driver.runFrame();
        sltest::TempDir dir("sl-battle-scene");
        fprintf(stderr, "DIR %s\n", dir.path().c_str());

        // Not black, and night: dark above, bluer than red, lighter toward the town.
        auto [shot, noHouses] = withAndWithout(battle->ground().getHousesLayer(), dir, "night");
        ASSERT_FALSE(shot.empty()) << "no screenshot of the frame";
        long ink = 0, blue = 0, red = 0;
        for (size_t i = 0; i < shot.rgba.size(); i += 4) {
            ink += shot.rgba[i] + shot.rgba[i + 1] + shot.rgba[i + 2];
            red += shot.rgba[i];
            blue += shot.rgba[i + 2];
        }
        const long pixels = static_cast<long>(shot.rgba.size() / 4);
        EXPECT_GT(ink / pixels, 40) << "the frame is not black";
        EXPECT_LT(ink / pixels, 3 * 128) << "and no day either";
        EXPECT_GT(blue, red) << "a blue night";

        // Each house stands in its box on the ground strip, and nowhere else.
        for (const vlHouseBlock* house : battle->ground().getHouses()) {
            SCOPED_TRACE(house->getHouseIndex());
            const eng::Rect box = house->getBoundingBox();
            EXPECT_LT(box.minY(), 120) << "on the ground strip";
            EXPECT_GT(meanDifference(shot, noHouses, box), 40);
        }
        const float groundTop = battle->ground().getBottom()->getBoundingBox().size.height;
        const float housesTop = battle->ground().getHouses()[1]->getBoundingBox().maxY();
        EXPECT_EQ(meanDifference(shot, noHouses, eng::Rect(0, housesTop + 40, 768, 1024 - housesTop - 40)), 0)
            << "no house in the sky";
        EXPECT_GT(housesTop, groundTop);

        // The beam from the head to the circle, which sits at its end; then turned by a finger.
        // The demonstration has been steering the circle after its fighter: start from the
        // middle of the window again, where the battle first puts it.
        battle->rayLookTo(eng::Vec2(384, 512));
        const eng::Vec2 head = battle->searchlight().getProjector()->getPosition();
        struct Aim {
            const char* name;
            eng::Vec2 finger;  // from the head
        };
        for (const Aim& aim :
             {Aim{"straight up", {0, 0}}, Aim{"to the right", {300, 300}}, Aim{"to the left", {-200, 250}}}) {
            SCOPED_TRACE(aim.name);
            if (aim.finger != eng::Vec2()) battle->touchBegan(head + aim.finger, 0);
            const eng::Vec2 centre = battle->searchlight().getCircle()->getPosition();
            const float length = (centre - head).length();
            const eng::Vec2 along = (centre - head) * (1 / length);
            const eng::Vec2 across(-along.y, along.x);
            auto [lit, noBeam] =
                withAndWithout(battle->searchlight().getRay(), dir, std::string("beam-") + aim.name);
            ASSERT_FALSE(lit.empty());
            for (float share : {0.3f, 0.5f, 0.7f, 0.85f}) {
                const eng::Vec2 at = head + along * (share * length);
                EXPECT_GT(meanDifference(lit, noBeam, eng::Rect(at.x - 3, at.y - 3, 6, 6)), 15)
                    << "beam at " << share;
                const eng::Vec2 aside = at + across * 160;
                EXPECT_EQ(meanDifference(lit, noBeam, eng::Rect(aside.x - 3, aside.y - 3, 6, 6)), 0)
                    << "beside the beam at " << share;
            }
            // The circle's bright rim around its centre at the beam's end.
            const float rim = 0.8f * 0.5f * battle->searchlight().getCircle()->getBoundingBox().size.width;
            for (eng::Vec2 dirOut : {along, across, across * -1.0f, along * -1.0f})
                EXPECT_GT(brightestAround(lit, centre + dirOut * rim, 2), 150) << "the rim";
        }
    }
    eng::ProgramCache::instance().removeAll();
    driver.shutDown();
}

}  // namespace
