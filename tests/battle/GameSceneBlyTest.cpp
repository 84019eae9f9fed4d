// The battle scene's set-up at the game's window sizes, its life cycle (start, tutorial,
// reset, lose), its clock and spawn intervals, the bonus it keeps and its event reactions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "RandState.h"
#include "RecordingHost.h"
#include "SceneTestKit.h"
#include "battle/vlAerostat.h"
#include "battle/vlAirplane.h"
#include "battle/vlBangCloud.h"
#include "battle/vlBattleEvent.h"
#include "battle/vlBonus.h"
#include "battle/vlBullet.h"
#include "battle/vlGun.h"
#include "battle/vlHouseBlock.h"
#include "battle/vlTrash.h"
#include "eng/Audio.h"
#include "eng/Random.h"
#include "eng/ShaderProgram.h"
#include "eng/Sprite.h"
#include "eng/Texture.h"
#include "framework/vlEventManager.h"
#include "framework/vlLightingBack.h"
#include "services/vlSaves.h"

namespace {

using scenekit::SceneTest;

// Tolerance for places and sizes that pass through several float multiplications. Values that are
// merely handed on are compared exactly.
constexpr float kNear = 1e-3f;

// Scale of a window against a width of 1536: 768 gives 0.5 and 640 about 0.417. The height plays
// no part, which is why tall windows need the separate height-based checks below.
float k(eng::Size win) { return win.width / 1536; }

// The picture's box (content × scales, no rotation) in its parent's space.
eng::Size boxOf(const eng::Node* node) {
    // The absolute value keeps the size positive for a mirrored node, whose horizontal scale is
    // negative.
    return eng::Size(node->getContentSize().width * std::fabs(node->getScaleX()),
                     node->getContentSize().height * std::fabs(node->getScaleY()));
}

// The floors standing in each house, left to right.
std::vector<int> floorsOf(vlGameSceneBly* scene) {
    std::vector<int> floors;
    for (const vlHouseBlock* house : scene->ground().getHouses()) floors.push_back(house->getFloorsCount());
    return floors;
}

// A live bomb reaching `house`: its top floor falls.
void knockFloor(vlHouseBlock* house) {
    // The bomb never joins the scene: it is handed straight to the house, so the floor falls
    // within the call and no frame is needed. The reference keeps the bomb alive for as long as
    // the house works with it.
    eng::RefPtr<vlBullet> bomb(vlBullet::create(house->getPosition(), eng::Vec2()));
    house->intersectWithObject(bomb.get());
}

// The guns that are installed, by index.
std::vector<int> installedGuns(vlGameSceneBly* scene) {
    std::vector<int> on;
    for (size_t i = 0; i < scene->searchlight().getGuns().size(); ++i)
        if (scene->searchlight().getGuns()[i]->isActive()) on.push_back(static_cast<int>(i));
    return on;
}

// --- set-up ---------------------------------------------------------------------------------

class SetUpAtWindow : public SceneTest, public ::testing::WithParamInterface<eng::Size> {};

// Looks at the scene straight after the build, with no battle started. The expected places are
// worked out again from the window size, so a change to a layout share in the scene has to be
// matched here.
TEST_P(SetUpAtWindow, TheNightIsBuiltAroundTheStationInDrawingOrder) {
    vlGameSceneBly* scene = build(GetParam());
    const eng::Size w = win();
    // Stops here if the window was not applied, since every number below derives from it.
    ASSERT_EQ(w, GetParam());
    const float midX = w.width / 2;

    // The sky fills the window whatever its shape.
    eng::Sprite* sky = scene->ground().getSky();
    EXPECT_EQ(sky->getPosition(), eng::Vec2(midX, w.height / 2));
    EXPECT_NEAR(boxOf(sky).width, w.width, kNear);
    EXPECT_NEAR(boxOf(sky).height, w.height, kNear);
    EXPECT_EQ(sky->getLocalZOrder(), 0);

    eng::Sprite* bottom = scene->ground().getBottom();
    EXPECT_EQ(bottom->getAnchorPoint(), eng::Vec2(0.5f, 0));
    EXPECT_EQ(bottom->getPosition(), eng::Vec2(midX, 0));
    EXPECT_EQ(scene->ground().getBottomBase(), bottom->getPosition());
    EXPECT_FLOAT_EQ(bottom->getScale(), k(w) * 1.05f);
    EXPECT_EQ(bottom->getLocalZOrder(), 10);
    // The scaled height of the strip, not the picture's own: the town's height above the window's
    // bottom edge is a share of it.
    const float groundHeight = boxOf(bottom).height;

    // The town stands on the ground strip at 2.05 over its own k.
    vlLightingBack* town = scene->ground().getTown();
    EXPECT_FLOAT_EQ(town->getScale(), 2.05f);
    EXPECT_EQ(town->getSprite()->getAnchorPoint(), eng::Vec2(0.5f, 0));
    EXPECT_NEAR(town->getPositionX(), midX, kNear);
    EXPECT_NEAR(town->getPositionY(), 0.9f * groundHeight, kNear);
    EXPECT_EQ(scene->ground().getTownBase(), town->getPosition());
    EXPECT_EQ(town->getLocalZOrder(), 1);
    EXPECT_EQ(town->getAutoLightInterval(), 0) << "the town does not flicker";

    // Three clouds hang from the top, each overlapping the one behind by 45 %.
    const std::vector<vlLightingBack*>& clouds = scene->ground().getClouds();
    ASSERT_EQ(clouds.size(), 3u);
    float y = w.height;
    const int zs[] = {3, 2, 1};
    for (size_t i = 0; i < clouds.size(); ++i) {
        SCOPED_TRACE("cloud0" + std::to_string(3 - i));
        // The drop is measured from the cloud before, not from the window. If that one is 200
        // high, the next hangs 0.55 × 200 = 110 lower. The sum runs on, so a wrong height shifts
        // all the clouds after it.
        if (i > 0) y -= 0.55f * clouds[i - 1]->getBoundingBox().size.height;
        EXPECT_NEAR(clouds[i]->getPositionX(), midX, kNear);
        EXPECT_NEAR(clouds[i]->getPositionY(), y, 0.01f);
        EXPECT_FLOAT_EQ(clouds[i]->getScale(), 2.0f);
        EXPECT_EQ(clouds[i]->getSprite()->getAnchorPoint(), eng::Vec2(0.5f, 1));
        // The list runs from the front cloud to the back one: the first hangs highest and is drawn
        // over the other two.
        EXPECT_EQ(clouds[i]->getLocalZOrder(), zs[i]);
    }

    eng::Sprite* station = scene->ground().getStation();
    EXPECT_EQ(station->getAnchorPoint(), eng::Vec2(0.5f, 0));
    EXPECT_EQ(station->getPosition(), eng::Vec2(midX, 0));
    EXPECT_EQ(scene->ground().getStationBase(), station->getPosition());
    EXPECT_FLOAT_EQ(station->getScale(), k(w) * 1.05f);
    EXPECT_EQ(station->getLocalZOrder(), 50);
    const eng::Vec2 head(midX, 0.6f * boxOf(station).height);

    eng::Sprite* ray = scene->searchlight().getRay();
    eng::Sprite* projector = scene->searchlight().getProjector();
    eng::Sprite* circle = scene->searchlight().getCircle();
    EXPECT_EQ(ray->getPosition(), head);
    EXPECT_EQ(projector->getPosition(), head);
    // An anchor of −0.3 puts the pivot below the picture, so the ray turns about the projector's
    // head but begins some way off it. With the vertical scale checked below, it covers 0.3 × 0.7
    // = 0.21 to 1.3 × 0.7 = 0.91 of the distance to the circle.
    EXPECT_EQ(ray->getAnchorPoint(), eng::Vec2(0.5f, -0.3f));
    EXPECT_EQ(projector->getAnchorPoint(), eng::Vec2(0.5f, 0.01f));
    EXPECT_EQ(circle->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(projector->getScale(), k(w));
    // Ray, projector and circle at 60, in that order.
    std::vector<eng::Node*> at60;
    for (eng::Node* child : scene->getChildren())
        if (child->getLocalZOrder() == 60) at60.push_back(child);
    // The three share one z value, so their order among the children is what puts the projector
    // over the ray and the circle over both.
    EXPECT_EQ(at60, (std::vector<eng::Node*>{ray, projector, circle}));

    // The beam points straight up at the middle of the window, its length the distance.
    const float length = w.height / 2 - head.y;
    EXPECT_NEAR(circle->getPositionX(), midX, kNear);
    EXPECT_NEAR(circle->getPositionY(), w.height / 2, kNear);
    // The circle and the ray widen with the beam's length: the factor is 1 at 0.2 of the window's
    // height and 1.5 at 0.85 of it. A length of 0.46 H gives 1 + 0.5 × 0.26 / 0.65 = 1.2, which on
    // the 768-wide window makes f = 0.6.
    const float f = k(w) * (1 + 0.5f * (length - 0.2f * w.height) / (0.65f * w.height));
    EXPECT_NEAR(circle->getScale(), f, 1e-5f);
    EXPECT_NEAR(ray->getScaleX(), f, 1e-5f);
    EXPECT_NEAR(ray->getScaleY(), 0.7f * length / ray->getContentSize().height, 1e-5f);
    // A quarter turn of 1.5708 rad times 180 / 3.14 is 90.0456°. The tolerance is tight enough to
    // fail if the conversion changes to an exact π.
    EXPECT_NEAR(projector->getRotation(), 0.0456f, 1e-3f) << "90° by 180 / 3.14, less 90";
    EXPECT_EQ(ray->getRotation(), projector->getRotation());
    EXPECT_EQ(scene->searchlight().getAimPoint(), eng::Vec2(midX, w.height / 2));

    vlGameObject* houses = scene->ground().getHousesLayer();
    ASSERT_NE(houses, nullptr);
    EXPECT_EQ(houses->getLocalZOrder(), 40);
    // The layer sits at the origin, so a house's position inside it is also its position in the
    // scene. The aiming and shield tests compare the two without converting.
    EXPECT_EQ(houses->getPosition(), eng::Vec2());

    EXPECT_FALSE(scene->hideWhenCovered);
    EXPECT_FALSE(scene->isRunning());
    EXPECT_FALSE(scene->isTutorialShown());
    EXPECT_EQ(scene->bonusSlot().getActiveBonus(), nullptr);
    EXPECT_EQ(scene->getGameView(), nullptr);
    EXPECT_EQ(scene->searchlight().getCircleScale(), 1.0f);
    EXPECT_EQ(scene->ground().getShakeStartTime(), -15.0f);
    // The aircraft's program is compiled when the first of them is made, not with the battle.
    EXPECT_EQ(eng::ProgramCache::instance().findProgram("colorTone"), nullptr);
    // The order of these two lookups matters. findProgram() only looks into the cache, while
    // getProgram() makes the program when it is absent; asked first, it would fill the cache and
    // spoil the null check.
    ASSERT_NE(eng::ProgramCache::instance().getProgram("colorTone"), nullptr);
    EXPECT_TRUE(eng::ProgramCache::instance().getProgram("colorTone")->isLinked());

    // Lighting everywhere but on the 960-high window, where the backdrops are plain pictures.
    const bool lit = w.height != 960;
    // A backdrop without lighting has no program at all, so a null program is the sign of a plain
    // picture. The clouds keep their flicker interval in both cases.
    EXPECT_EQ(town->getProgram() != nullptr, lit);
    for (vlLightingBack* cloud : clouds) {
        EXPECT_EQ(cloud->getProgram() != nullptr, lit);
        EXPECT_GT(cloud->getAutoLightInterval(), 0) << "every cloud flickers";
    }
}

// 640 × 960 is the one size without lighting, and 1080 × 2340 is far taller for its width than the
// others. The lambda builds names such as 768x1024, because a test name may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(GameWindows, SetUpAtWindow,
                         ::testing::Values(eng::Size(768, 1024), eng::Size(640, 960), eng::Size(1080, 2340)),
                         [](const auto& info) {
                             return std::to_string(int(info.param.width)) + "x" +
                                    std::to_string(int(info.param.height));
                         });

struct HouseCase {
    int savedLevel;
    std::vector<int> floors;  // left, middle, right
    // The sum of the floors, given on its own because the scene keeps this total as a separate
    // count that has to agree with the houses.
    int floorsLeft;
};

class HousesByLevel : public SceneTest, public ::testing::WithParamInterface<eng::Size> {};

TEST_P(HousesByLevel, ThreeHousesStandOnTheGroundWithTheFloorsOfTheHouseLevel) {
    const HouseCase cases[] = {
        {0, {2, 3, 2}, 7},
        {1, {2, 4, 2}, 8},
        {2, {3, 4, 2}, 9},
        {3, {3, 4, 3}, 10},
        {5, {4, 5, 3}, 12},
        {6, {4, 5, 4}, 13},
        // A saved level out of range is read as the nearest one the pictures go to.
        {9, {4, 5, 4}, 13},
        {-3, {2, 3, 2}, 7},
    };
    for (const HouseCase& c : cases) {
        SCOPED_TRACE("house level " + std::to_string(c.savedLevel));
        // Set before the build, because the houses take their floors from the saved level while
        // the scene is being set up.
        vlSaves::setHouseLevel(c.savedLevel);
        vlGameSceneBly* scene = build(GetParam());
        EXPECT_EQ(floorsOf(scene), c.floors);
        EXPECT_EQ(scene->ground().getFloorsLeft(), c.floorsLeft);
        const float y = 0.625f * boxOf(scene->ground().getBottom()).height;
        for (int i = 0; i < 3; ++i) {
            const vlHouseBlock* house = scene->ground().getHouses()[static_cast<size_t>(i)];
            EXPECT_EQ(house->getHouseIndex(), i);
            EXPECT_EQ(house->getParent(), scene->ground().getHousesLayer());
            EXPECT_EQ(house->getLocalZOrder(), i == 1 ? 10 : 0) << "the middle house in front";
            // The houses stand at 0.21, 0.5 and 0.79 of the width: at 161.28, 384 and 606.72 on a
            // 768-wide window.
            EXPECT_NEAR(house->getPositionX(), win().width * (0.21f + 0.29f * i), kNear);
            EXPECT_NEAR(house->getPositionY(), y, kNear);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(GameWindows, HousesByLevel,
                         ::testing::Values(eng::Size(768, 1024), eng::Size(640, 960)));

TEST_F(SceneTest, TheGunLevelInstallsGunsAroundTheStation) {
    struct Case {
        int savedLevel;
        std::vector<int> installed;
    };
    // The outermost guns, 0 and 5, are there from the start. The levels then add 1, 4, 2 and 3,
    // and from level 4 on all six are installed. Levels below 0 count as 0.
    const Case cases[] = {
        {0, {0, 5}},          {1, {0, 1, 5}},          {2, {0, 1, 4, 5}},
        {3, {0, 1, 2, 4, 5}}, {4, {0, 1, 2, 3, 4, 5}}, {7, {0, 1, 2, 3, 4, 5}},
        {-2, {0, 5}},
    };
    struct Place {
        float x, y, scale;
    };
    // Offsets from the middle of the station's foot, as shares of its scaled width and height.
    // Guns nearer the centre stand higher and are drawn smaller. The two sides are not mirror
    // images, so each gun has its own row.
    const Place places[] = {{-0.44f, 0.35f, 1},   {-0.31f, 0.51f, 0.8f}, {-0.20f, 0.60f, 0.6f},
                            {0.19f, 0.50f, 0.6f}, {0.29f, 0.45f, 0.8f},  {0.415f, 0.33f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("gun level " + std::to_string(c.savedLevel));
        vlSaves::setGunLevel(c.savedLevel);
        vlGameSceneBly* scene = build();
        EXPECT_EQ(installedGuns(scene), c.installed);
        EXPECT_EQ(scene->getGunLevel(), std::clamp(c.savedLevel, 0, 4));
        // All six guns exist at every level; an uninstalled one is merely inactive. Hence the
        // places are checked for the whole row and not just for the installed guns.
        ASSERT_EQ(scene->searchlight().getGuns().size(), 6u);
        const eng::Vec2 at = scene->ground().getStation()->getPosition();
        const eng::Size size = boxOf(scene->ground().getStation());
        for (size_t i = 0; i < 6; ++i) {
            const vlGun* gun = scene->searchlight().getGuns()[i];
            EXPECT_NEAR(gun->getPositionX(), at.x + places[i].x * size.width, kNear) << i;
            EXPECT_NEAR(gun->getPositionY(), at.y + places[i].y * size.height, kNear) << i;
            EXPECT_FLOAT_EQ(gun->getScale(), places[i].scale) << i;
            EXPECT_EQ(gun->getLocalZOrder(), 90);
            EXPECT_EQ(gun->getParent(), scene);
        }
    }
}

TEST_F(SceneTest, SoundsArePreloadedInOrderAndTheObjectsPicturesAreCached) {
    // Drops whatever was recorded before the build, so that the list below holds this scene's
    // preloads and nothing else.
    platform().recordingAudio().clearCalls();
    build();
    std::vector<std::string> preloaded;
    for (const eng::RecordedAudioCall& call : platform().recordingAudio().calls()) {
        if (call.kind == eng::RecordedAudioCall::Kind::Preload)
            preloaded.push_back(call.path.substr(call.path.find_last_of('/') + 1));
    }
    EXPECT_EQ(preloaded, (std::vector<std::string>{"air_boom_01.mp3",
                                                   "air_boom_02.mp3",
                                                   "air_boom_03.mp3",
                                                   "bigbomber_flight.mp3",
                                                   "bomb_flight_01.mp3",
                                                   "bomb_flight_02.mp3",
                                                   "bomber_crash.mp3",
                                                   "bomber_flight.mp3",
                                                   "bomber_whipped.mp3",
                                                   "diving_bomber_flight_01.mp3",
                                                   "diving_bomber_flight_02.mp3",
                                                   "fighter_crash.mp3",
                                                   "fighter_flight_01.mp3",
                                                   "fighter_flight_02.mp3",
                                                   "gun_shoot_01.mp3",
                                                   "gun_shoot_02.mp3",
                                                   "house_explosion_01.mp3",
                                                   "house_explosion_02.mp3",
                                                   "machine_gun_01.mp3",
                                                   "machine_gun_02.mp3"}));
    for (const char* picture : {"big_bomber.png",
                                "bomber.png",
                                "diving_bomber01.png",
                                "diving_bomber02.png",
                                "fighter01.png",
                                "fighter02.png",
                                "bomb.png",
                                "box.png",
                                "b_bomb.png",
                                "b_cannon.png",
                                "b_fighter.png",
                                "b_lens.png",
                                "b_pluse.png",
                                "b_shield.png",
                                "b_target.png",
                                "b_time.png",
                                "pile01.png",
                                "pile02.png",
                                "pile03.png",
                                "pile04.png",
                                "pile05.png"}) {
        // A lookup by the bare name: the picture has to be in the cache already when the build
        // returns. The width check below then rules out an entry with no pixels.
        eng::Texture* texture = eng::TextureCache::instance().getTextureForKey(picture);
        ASSERT_NE(texture, nullptr) << picture << " is in the cache";
        EXPECT_GT(texture->getPixelsWide(), 0) << picture;
    }
}

TEST_F(SceneTest, TheSoundSwitchSetsTheEffectsVolume) {
    // The volume belongs to the shared audio object and outlives a scene. Ending on false shows
    // that a build also turns the sound off again after one that turned it on.
    for (bool on : {false, true, false}) {
        vlSaves::setSoundOn(on);
        build();
        EXPECT_EQ(eng::Audio::instance().getEffectsVolume(), on ? 1.0f : 0.0f) << "sound " << on;
    }
}

TEST_F(SceneTest, TheBattleHearsItsNineEventsFirst) {
    vlGameSceneBly* scene = build();
    for (vlEventType type :
         {EventFloorLost, EventBonusDropped, EventBonusEnded, EventEnemyDown, EventGunUpgraded,
          EventSupportUpgraded, EventHouseUpgraded, EventAppActive, EventTutorialClosed}) {
        EXPECT_TRUE(scene->isListening(type)) << type;
        EXPECT_EQ(scene->getPriority(type), 0) << type;
    }
    // The scene takes no part in these two events. In particular its reset is a direct call, not a
    // reaction to EventBattleReset.
    EXPECT_FALSE(scene->isListening(EventLightFlash));
    EXPECT_FALSE(scene->isListening(EventBattleReset));
}

// --- life cycle -----------------------------------------------------------------------------

TEST_F(SceneTest, StartRunsABattleWithItsHudAndSpawnSchedule) {
    // The saved level is set before the build, and start() has to carry it over into the battle's
    // own copy.
    vlSaves::setGunLevel(3);
    vlGameSceneBly* scene = build();
    frames(30);
    const float now = scene->getGameTime();
    scene->start();
    EXPECT_TRUE(scene->isRunning());
    EXPECT_FALSE(scene->isTutorialShown());
    EXPECT_EQ(scene->getScore(), 0);
    EXPECT_EQ(scene->getGunLevel(), 3);
    EXPECT_EQ(screens.hudBattle, scene);
    // The scene holds its HUD as soon as start() returns, although the view is not on screen until
    // the following frame.
    EXPECT_EQ(scene->getGameView(), screens.hud);
    EXPECT_FALSE(shown(screens.hud)) << "pushed views come in at the next frame";
    frame();
    EXPECT_TRUE(shown(screens.hud));

    EXPECT_EQ(scene->spawnSchedule().getBattleStartTime(), now);
    EXPECT_EQ(scene->spawnSchedule().getLastParachuteTime(), now);
    // With support 0 and score 0 the wait is 35 + 5c, where c runs from 0 to 0.99 in steps of a
    // hundredth, so 40 itself is not reached.
    EXPECT_GE(scene->spawnSchedule().getParachuteInterval(), 35.0f);
    EXPECT_LT(scene->spawnSchedule().getParachuteInterval(), 40.0f);
    // One timer per aircraft kind, in kind order; the first wait is a third of a draw.
    struct Range {
        FlyingType type;
        float low, high;  // of one draw at score 0
    };
    // Each range is (a + b c) × factor with c from 0 to 0.99. The factor at score 0 is 3, and 3.4
    // for the bomber because of its sine term. The bomber thus gives 4 × 3.4 = 13.6 up to 5.98 ×
    // 3.4 ≈ 20.33.
    const Range ranges[] = {{FlyingBigBomber, 18, 29.9f},
                            {FlyingBomber, 13.6f, 20.4f},
                            {FlyingDivingBomber, 9, 20.9f},
                            {FlyingFighter, 0.9f, 2.4f}};
    const std::vector<vlAirplaneTimeApear>& times = scene->spawnSchedule().getAirplaneTimes();
    ASSERT_EQ(times.size(), 4u);
    for (size_t i = 0; i < times.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(times[i].type, ranges[i].type);
        EXPECT_FALSE(times[i].deferred);
        // lastTime lies ahead of the clock here: it marks when the first aircraft of the kind is
        // due. For the heavy bomber that is 6 to about 9.96 s after the start, whereas the
        // interval kept beside it has the full range.
        EXPECT_GE(times[i].lastTime - now, ranges[i].low / 3 - kNear);
        EXPECT_LE(times[i].lastTime - now, ranges[i].high / 3 + kNear);
        EXPECT_GE(times[i].interval, ranges[i].low);
        EXPECT_LE(times[i].interval, ranges[i].high);
    }
}

TEST_F(SceneTest, StartResetStartKeepsTheScoreSavesItOnceAndPullsTheHudOnce) {
    // A total above zero tells adding from overwriting: 1000 and the battle's 250 have to make
    // 1250.
    vlSaves::setScore(1000);
    vlGameSceneBly* scene = build();
    scene->start();
    frame();
    scenekit::StandInHud* firstHud = screens.hud;
    scene->creditPoints(250);
    EXPECT_EQ(screens.count("hud.setScores 250"), 1u);

    // A balloon and a bomb in the air, and a bomb dropped this very frame.
    vlAerostat* balloon = vlAerostat::create();
    balloon->moveTo(eng::Vec2(300, 300));
    scene->addGameObject(balloon, 110);
    eng::RefPtr<vlBullet> oldBomb(vlBullet::create(eng::Vec2(200, 600), eng::Vec2()));
    scene->addGameObject(oldBomb.get(), 100);
    eng::RefPtr<vlBangCloud> puff(vlBangCloud::create(eng::Vec2(400, 600), eng::Size(50, 50), true));
    scene->addGameObject(puff.get(), 90);
    // This frame admits the balloon, the first bomb and the puff. The second bomb, added
    // afterwards, is still waiting, so reset() has to reach both the objects in play and the
    // pending ones.
    frame();
    eng::RefPtr<vlBullet> newBomb(vlBullet::create(eng::Vec2(500, 600), eng::Vec2()));
    scene->addGameObject(newBomb.get(), 100);
    ASSERT_EQ(scene->getPendingObjects().back(), newBomb.get());

    scene->reset();
    EXPECT_FALSE(scene->isRunning());
    // The score outlives the reset so that whoever ended the battle can still read it. The next
    // start() sets it to 0.
    EXPECT_EQ(scene->getScore(), 250) << "kept for the callers";
    EXPECT_EQ(vlSaves::getScores(), 1250);
    EXPECT_EQ(scene->getGameView(), nullptr);
    for (vlBullet* bomb : {oldBomb.get(), newBomb.get()}) {
        EXPECT_LE(bomb->getHealth(), 0) << "every bomb goes off";
        EXPECT_FALSE(bomb->isDamageable());
    }
    EXPECT_FALSE(puff->isDamageable()) << "nothing still on screen can be hurt";

    // One step is enough for the balloon to leave the object list and for the HUD to leave the
    // screen.
    frame();
    const std::vector<vlGameObject*>& objects = scene->getObjects();
    EXPECT_EQ(std::count(objects.begin(), objects.end(), balloon), 0) << "the balloon is gone after one step";
    EXPECT_FALSE(shown(firstHud));
    EXPECT_EQ(screens.count("hud.disappear"), 1u);
    EXPECT_EQ(screens.count("hud.destroyed"), 1u);

    scene->start();
    EXPECT_EQ(scene->getScore(), 0);
    frame();
    EXPECT_TRUE(shown(screens.hud));
    EXPECT_NE(screens.hud, nullptr);
    // Starting again must not save the old points a second time, which would make the total 1500.
    EXPECT_EQ(vlSaves::getScores(), 1250) << "the first battle was saved once";
    EXPECT_EQ(screens.count("createHud"), 2u);
}

TEST_F(SceneTest, ASecondResetNeitherPullsTheGoneHudNorSavesThePointsAgain) {
    vlGameSceneBly* scene = build();
    scene->start();
    frame();
    scene->creditPoints(40);
    scene->reset();
    // Two frames let the HUD leave the views and be deleted. The assertion below makes sure of
    // that, since otherwise the second reset would not meet a HUD that is gone.
    frames(2);
    ASSERT_EQ(screens.count("hud.destroyed"), 1u);

    // The HUD is deleted now: reaching it again would be a use after free.
    scene->reset();
    frames(2);
    // The score still reads 40 after the first reset, so the second one must know that these
    // points are already in the total; otherwise 80 would be saved.
    EXPECT_EQ(vlSaves::getScores(), 40);
    EXPECT_EQ(screens.count("hud.disappear"), 1u);
    EXPECT_EQ(controller->views, std::vector<vlView*>{scene});
}

TEST_F(SceneTest, StartWithoutAResetTakesTheOldHudAway) {
    vlGameSceneBly* scene = build();
    scene->start();
    frame();
    scenekit::StandInHud* first = screens.hud;
    scene->start();
    frames(2);
    EXPECT_FALSE(shown(first));
    EXPECT_TRUE(shown(screens.hud));
    // The scene itself and the new HUD. A third view would mean that the first HUD had been left
    // on the stack.
    EXPECT_EQ(controller->views.size(), 2u);
}

TEST_F(SceneTest, LoseEndsTheBattleOnceWithTheResultAndTheAnalyticsCall) {
    vlGameSceneBly* scene = build();
    scene->start();
    frame();
    scene->creditPoints(250);
    // Emptied so that the comparison below covers exactly what lose() adds, and in which order:
    // the result menu first, the analytics call second.
    screens.journal.clear();

    scene->lose();
    EXPECT_FALSE(scene->isRunning());
    EXPECT_EQ(vlSaves::getScores(), 250);
    EXPECT_EQ(screens.journal,
              (scenekit::Journal{"createResultMenu 250", "logEvent GamePlay GameEnd score250 250"}));
    frame();
    EXPECT_TRUE(shown(screens.menu));

    // Neither a second lose nor one outside a battle does anything.
    scene->lose();
    frames(2);
    EXPECT_EQ(screens.count("createResultMenu"), 1u);
    EXPECT_EQ(screens.count("logEvent"), 1u);
    EXPECT_EQ(vlSaves::getScores(), 250);
}

// The points go to the HUD the battle was given at its start, and to no other: the screens
// installed later (none here) play no part in it, and the next battle's HUD starts afresh.
TEST_F(SceneTest, EveryCreditReachesTheHudOfItsOwnBattle) {
    vlGameSceneBly* scene = build();
    scene->start();
    frame();
    scenekit::StandInHud* first = screens.hud;
    ASSERT_NE(first, nullptr);
    // The screens are taken away in the middle of the battle. Points still arrive at the HUD, so
    // the battle must use the one it got at its start and not ask the installed screens for it.
    vlBattleScreens::install(nullptr);
    scene->creditPoints(3);
    scene->creditPoints(2);
    EXPECT_EQ(screens.count("hud.setScores"), 2u);
    // The HUD gets the running total and not the credit: 3 and then 2 are shown as 3 and then 5.
    EXPECT_EQ(screens.journal.back(), "hud.setScores 5");

    // Needed before the next start, which creates its HUD through the installed screens.
    vlBattleScreens::install(&screens);
    scene->reset();
    scene->start();
    frame();
    ASSERT_NE(screens.hud, first);
    screens.hud->name = "second";
    screens.journal.clear();
    scene->creditPoints(1);
    EXPECT_EQ(screens.journal, scenekit::Journal{"second.setScores 1"});
}

TEST_F(SceneTest, LoseBeforeAnyBattleDoesNothing) {
    vlGameSceneBly* scene = build();
    scene->lose();
    frames(2);
    EXPECT_TRUE(screens.journal.empty());
    // The scene is still the only view: no result menu was pushed.
    EXPECT_EQ(controller->views, std::vector<vlView*>{scene});
}

TEST_F(SceneTest, WithoutScreensABattleRunsWithNothingPushed) {
    vlBattleScreens::install(nullptr);
    vlGameSceneBly* scene = build();
    // A play count below 10 normally brings up the tutorial, so its absence here is due to the
    // missing screens and not to the count.
    vlSaves::setCountSession(1);
    scene->start();
    scene->showTutorial();
    frame();
    EXPECT_TRUE(scene->isRunning());
    EXPECT_FALSE(scene->isTutorialShown()) << "no overlay to dismiss: the battle must not wait for one";
    EXPECT_EQ(controller->views, std::vector<vlView*>{scene});
    scene->lose();
    frame();
    EXPECT_EQ(controller->views, std::vector<vlView*>{scene});
}

TEST_F(SceneTest, WithoutScreensTheEndOfABattleStillReachesTheHostsAnalytics) {
    vlBattleScreens::install(nullptr);
    // Records the calls that reach the host. With no screens installed, the battle has to send its
    // closing report there by itself.
    bridgetest::RecordingHost host;
    vlGameSceneBly* scene = build();
    scene->start();
    scene->creditPoints(250);
    scene->lose();
    EXPECT_EQ(host.calls,
              (std::vector<bridgetest::HostCall>{bridgetest::callOf(
                  vlHostMethods::logEventWithValue,
                  {std::string("GamePlay"), std::string("GameEnd"), std::string("score250"), 250})}));
}

TEST_F(SceneTest, TheLastFloorLosesTheBattleAndFloorsCountOnlyInABattle) {
    vlSaves::setHouseLevel(0);
    vlGameSceneBly* scene = build();
    EXPECT_EQ(scene->ground().getFloorsLeft(), 7);
    vlEventManager::instance()->sendEvent(EventFloorLost);
    EXPECT_EQ(scene->ground().getFloorsLeft(), 7) << "no battle, no count";

    scene->start();
    // The events are sent by hand, so the scene's count falls while the houses keep their floors.
    // It is the count reaching 0 that ends the battle, and it does so inside sendEvent(), with no
    // frame between.
    for (int i = 0; i < 6; ++i) vlEventManager::instance()->sendEvent(EventFloorLost);
    EXPECT_EQ(scene->ground().getFloorsLeft(), 1);
    EXPECT_TRUE(scene->isRunning());
    vlEventManager::instance()->sendEvent(EventFloorLost);
    EXPECT_FALSE(scene->isRunning());
    EXPECT_EQ(screens.count("createResultMenu"), 1u);
    // Floors reported after the end must neither lose the battle again nor report it again.
    for (int i = 0; i < 3; ++i) vlEventManager::instance()->sendEvent(EventFloorLost);
    EXPECT_EQ(screens.count("createResultMenu"), 1u);
    EXPECT_EQ(screens.count("logEvent"), 1u);
}

// The parameter is the saved play count and whether the overlay is expected for it.
class TutorialByPlayCount : public SceneTest, public ::testing::WithParamInterface<std::pair<int, bool>> {};

TEST_P(TutorialByPlayCount, ANewPlayerGetsTheOverlayAndTheBattleWaitsForIt) {
    const auto [count, shows] = GetParam();
    vlSaves::setCountSession(count);
    vlGameSceneBly* scene = build();
    scene->start();
    // Called after start(), so the schedule already exists when the overlay goes up; closing the
    // overlay has to set it anew.
    scene->showTutorial();
    frame();
    EXPECT_EQ(scene->isTutorialShown(), shows);
    EXPECT_EQ(screens.count("createTutorial"), shows ? 1u : 0u);
    // What follows is about closing the overlay, which the counts without one do not have.
    if (!shows) return;
    EXPECT_EQ(scene->flow().getTutorial(), screens.tutorial);
    EXPECT_TRUE(shown(screens.tutorial));

    frames(20);
    // The time just before the event. The battle's start, the last crate and the aircraft timers
    // have to be counted from here, not from the earlier start(), or the time spent reading would
    // use up the first waits.
    const float closedAt = scene->getGameTime();
    vlEventManager::instance()->sendEvent(EventTutorialClosed);
    EXPECT_FALSE(scene->isTutorialShown());
    EXPECT_EQ(scene->spawnSchedule().getBattleStartTime(), closedAt);
    EXPECT_EQ(scene->spawnSchedule().getLastParachuteTime(), closedAt);
    ASSERT_EQ(scene->spawnSchedule().getAirplaneTimes().size(), 4u);
    for (const vlAirplaneTimeApear& entry : scene->spawnSchedule().getAirplaneTimes())
        EXPECT_GT(entry.lastTime, closedAt) << "the schedule starts from the dismissal";
}

// 9 and 10 are the two sides of the limit: the tenth count is the first without an overlay.
INSTANTIATE_TEST_SUITE_P(PlayCounts, TutorialByPlayCount,
                         ::testing::Values(std::pair{0, true}, std::pair{9, true}, std::pair{10, false},
                                           std::pair{250, false}));

// --- clock and intervals --------------------------------------------------------------------

TEST_F(SceneTest, TheClockRunsFasterWithTheScore) {
    vlGameSceneBly* scene = build();
    scene->start();
    struct Case {
        int score;
        float coef, speed;
    };
    // 500: 1.5 (not 1, as with whole thousands) × 2.
    const Case cases[] = {{0, 1, 1},    {130, 1.4997f, 1.6947f}, {430, 2, 2.86f}, {500, 2, 3}, {1000, 2, 4},
                          {5000, 2, 12}};
    // creditPoints() adds to the score, so each row credits only the difference from the row
    // before.
    int credited = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        scene->creditPoints(c.score - credited);
        credited = c.score;
        EXPECT_NEAR(scene->getTimeCoef(), c.coef, 1e-3f);
        // In these rows the speed is the coefficient times 1 + score / 1000: at 130 it is 1.4997 ×
        // 1.13 ≈ 1.6947, at 5000 it is 2 × 6 = 12.
        EXPECT_NEAR(scene->getGameSpeed(), c.speed, 1e-3f);
        const float before = scene->getGameTime();
        frame();
        // A frame is a sixtieth of a second of real time, stretched by the speed. At score 5000
        // the battle's clock moves on by 0.2 s per frame.
        EXPECT_NEAR(scene->getGameTime() - before, c.speed / 60, 1e-5f);
    }
    // Slow motion replaces the score's part, not the coefficient.
    scene->addBonus(BonusTime, eng::Vec2(100, 100));
    // At score 5000 the score's part is 6; the bonus puts 0.4 in its place, so the speed falls
    // from 12 to 0.8.
    EXPECT_NEAR(scene->getGameSpeed(), 0.4f * 2, 1e-6f);
}

TEST_F(SceneTest, SpawnIntervalsStayInTheirRangesAndAboveTheirBounds) {
    vlGameSceneBly* scene = build();
    struct Case {
        FlyingType type;
        int score, support;
        float low, high;
    };
    // Where low and high are equal the row pins an exact value: either a bound that the formula
    // has fallen below, or the flat 5 s of a kind such as the balloon. Support 4 takes 4 × 4 = 16
    // s off the crate's 35.
    const Case cases[] = {
        {FlyingBigBomber, 0, 0, 18, 29.9f},
        {FlyingBomber, 0, 0, 13.6f, 20.4f},
        {FlyingDivingBomber, 0, 0, 9, 20.9f},
        {FlyingFighter, 0, 0, 0.9f, 2.4f},
        {FlyingBonusParachute, 0, 0, 35, 39.95f},
        {FlyingBonusParachute, 0, 4, 19, 23.95f},
        // Bounds: support 8 would give 3 to 8 s; high scores drive the logarithms down.
        {FlyingBonusParachute, 0, 8, 15.2f, 15.2f},
        {FlyingBigBomber, 100000, 0, 2.6f, 2.6f},
        {FlyingFighter, 100000, 0, 0.7f, 0.7f},
        {FlyingBangCloud, 0, 0, 5, 5},
        {FlyingAerostat, 300, 0, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " at " + std::to_string(c.score));
        vlSaves::setSupportLevel(c.support);
        // The difference may be negative: after the rows at 100000 the score is brought down
        // again, so each row is measured at its own score in the same scene.
        scene->creditPoints(c.score - scene->getScore());
        // Set the wrong way round on purpose, so that the first sample replaces both.
        float low = 1e9f, high = -1e9f;
        for (int i = 0; i < 300; ++i) {
            const float t = scene->getRndTimeForType(c.type);
            low = std::min(low, t);
            high = std::max(high, t);
        }
        EXPECT_GE(low, c.low - kNear);
        EXPECT_LE(high, c.high + kNear);
    }
}

TEST_F(SceneTest, EachIntervalTakesOneDrawEvenWhenItDoesNotUseIt) {
    vlGameSceneBly* scene = build();
    for (FlyingType type : {FlyingBigBomber, FlyingBonusParachute, FlyingBullet}) {
        SCOPED_TRACE(type);
        // Peeks at the next two numbers and puts the generator back. If the interval takes exactly
        // one draw, the next number after it is the second of them; with no draw it would be the
        // first.
        const sltest::RandState before = sltest::RandState::now();
        const long first = eng::Random::next();
        const long second = eng::Random::next();
        before.restore();
        const float t = scene->getRndTimeForType(type);
        EXPECT_EQ(eng::Random::next(), second);
        // At score 0 the heavy bomber's factor is 3: (6 + 4c) × 3.
        if (type == FlyingBigBomber) {
            // A draw of 250 gives c = 0.5, and so (6 + 2) × 3 = 24 s.
            EXPECT_NEAR(t, (6 + 4 * static_cast<float>(first % 100) / 100) * 3, 1e-4f);
        }
    }
}

// The ranges above hold at score 0 and at the bounds; between them every coefficient of the
// score terms shapes the pressure, so each kind is checked at scores where they weigh, with
// the draw c known: these are the values the schedule must give.
TEST_F(SceneTest, SpawnIntervalsFollowTheScoreAtEveryCoefficient) {
    vlGameSceneBly* scene = build();
    struct Case {
        FlyingType type;
        int score, support;
        // The interval is linear in the draw, so these two numbers describe it fully at a given
        // score.
        float perC0, perC1;  // the interval for c = 0 and its growth per unit of c
    };
    // Written out from the schedule's formulas: (a + b c) × f(s), f(s) evaluated here once.
    const auto f = [](float coefLn, float amp, float freq, float phase, float s) {
        // The logarithm makes the waits shorter as the score grows, and the sine makes them swing
        // around that trend. Frequency and phase differ between kinds, so their busy spells do not
        // all coincide.
        return 3 - std::log(1 + coefLn * s) + amp * std::sin(freq * s + phase);
    };
    // Here the logarithm scales the whole wait instead of being taken from 3. Support 2 at score
    // 400 gives 27 × (1 − ln 1.16) ≈ 22.99 s for c = 0.
    const auto crate = [](int support, float s) {
        return (35 - 4.0f * support) * (1 - std::log(1 + 0.0004f * s));
    };
    const Case cases[] = {
        {FlyingBigBomber, 150, 0, 6 * f(0.01f, 0.4f, 0.3f, 0, 150), 4 * f(0.01f, 0.4f, 0.3f, 0, 150)},
        {FlyingBomber, 120, 0, 4 * f(0.006f, 0.4f, 0.3f, 1.57f, 120), 2 * f(0.006f, 0.4f, 0.3f, 1.57f, 120)},
        {FlyingBomber, 700, 0, 4 * f(0.006f, 0.4f, 0.3f, 1.57f, 700), 2 * f(0.006f, 0.4f, 0.3f, 1.57f, 700)},
        {FlyingDivingBomber, 400, 0, 3 * f(0.003f, 0.3f, 0.35f, 0, 400), 4 * f(0.003f, 0.3f, 0.35f, 0, 400)},
        {FlyingFighter, 900, 0, 0.3f * f(0.003f, 0.6f, 0.4f, 0, 900), 0.5f * f(0.003f, 0.6f, 0.4f, 0, 900)},
        {FlyingBonusParachute, 1000, 0, crate(0, 1000), 5 * (1 - std::log(1 + 0.0004f * 1000))},
        {FlyingBonusParachute, 400, 2, crate(2, 400), 5 * (1 - std::log(1 + 0.0004f * 400))},
    };
    // Spot values that do not lean on the lambdas above: a crate at score 1000 and support 0
    // comes after 35 × (1 − ln 1.4) ≈ 23.2235 s for c = 0; a bomber at 120 after 4 × 2.40617 s.
    EXPECT_NEAR(cases[5].perC0, 23.2235f, 1e-3f);
    // Traced: 3 − ln 1.72 ≈ 2.4577, and the sine term 0.4 × sin 37.57 takes off another 0.0515.
    EXPECT_NEAR(cases[1].perC0, 4 * 2.40617f, 1e-3f);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " at " + std::to_string(c.score));
        vlSaves::setSupportLevel(c.support);
        scene->creditPoints(c.score - scene->getScore());
        for (int i = 0; i < 5; ++i) {
            // The draw is read in advance and given back, so the expected value uses the same c as
            // the scene's call.
            const sltest::RandState before = sltest::RandState::now();
            const float draw = static_cast<float>(eng::Random::next() % 100) / 100;
            before.restore();
            // The bound matters in the fighter's row: at score 900 and c = 0 the formula gives
            // about 0.68 s, which is raised to 0.7. For slightly larger draws the formula is above
            // the bound again.
            const float expected =
                std::max(c.perC0 + c.perC1 * draw, vlGameSceneBly::kIntervalBounds[c.type]);
            EXPECT_NEAR(scene->getRndTimeForType(c.type), expected, 1e-3f) << "c = " << draw;
        }
    }
}

// --- bonus and events -----------------------------------------------------------------------

TEST_F(SceneTest, ABonusFliesToTheTopCentreAndItsEndRestoresTheCircle) {
    vlGameSceneBly* scene = build();
    // Taken before the bonus, since the scale already depends on the beam's length and the lens
    // multiplies whatever it is.
    const float normal = scene->searchlight().getCircle()->getScale();
    vlBonus* bonus = scene->addBonus(BonusLens, eng::Vec2(100, 700));
    // The test enlarges the circle by hand, so what it checks is the restoring done at the bonus's
    // end, whoever did the enlarging.
    scene->setCircleScale(1.3f);
    EXPECT_EQ(scene->bonusSlot().getActiveBonus(), bonus);
    EXPECT_TRUE(scene->isBonusActive(BonusLens));
    EXPECT_FALSE(scene->isBonusActive(BonusTime));
    EXPECT_EQ(bonus->getLocalZOrder(), 150);
    EXPECT_EQ(bonus->getFrom(), eng::Vec2(100, 700));
    EXPECT_EQ(bonus->getTo(), eng::Vec2(win().width / 2, win().height * 0.95f));
    EXPECT_EQ(bonus->getStartTime(), scene->getGameTime());
    EXPECT_NEAR(scene->searchlight().getCircle()->getScale(), normal * 1.3f, 1e-5f);

    // One event does both things: it empties the slot and sets the circle back to its normal size.
    vlEventManager::instance()->sendEvent(EventBonusEnded);
    EXPECT_EQ(scene->bonusSlot().getActiveBonus(), nullptr);
    EXPECT_NEAR(scene->searchlight().getCircle()->getScale(), normal, 1e-5f);
}

TEST_F(SceneTest, ResetTakesTheLensBackBeforeTheBonusGoes) {
    vlGameSceneBly* scene = build();
    scene->start();
    frame();
    const float normal = scene->searchlight().getCircle()->getScale();
    const float normalWidth = scene->searchlight().getRay()->getScaleX();
    // Held here because the scene lets go of the bonus, while its state is still read after the
    // sweep.
    eng::RefPtr<vlBonus> bonus(scene->addBonus(BonusLens, eng::Vec2(100, 700)));
    scene->setCircleScale(1.3f);
    frame();
    scene->reset();
    EXPECT_EQ(scene->searchlight().getCircleScale(), 1.0f);
    // The factor alone is not enough: the circle and the ray must have been laid out again within
    // reset(), before any frame runs.
    EXPECT_NEAR(scene->searchlight().getCircle()->getScale(), normal, 1e-5f);
    EXPECT_NEAR(scene->searchlight().getRay()->getScaleX(), normalWidth, 1e-5f);
    EXPECT_EQ(scene->bonusSlot().getActiveBonus(), nullptr);
    // Destroying only marks the bonus. It leaves the scene in the next frame, as the last check
    // shows.
    EXPECT_TRUE(bonus->isDestroyed());
    frame();
    EXPECT_EQ(bonus->getGameScene(), nullptr) << "swept";
}

TEST_F(SceneTest, BackInTheForegroundTheToneProgramIsRebuiltInPlaceOrMadeAgain) {
    vlGameSceneBly* scene = build();
    (void)scene;
    eng::ProgramCache& cache = eng::ProgramCache::instance();
    eng::RefPtr<eng::ShaderProgram> tone(cache.getProgram("colorTone"));
    ASSERT_NE(tone, nullptr);
    // As a lost graphics context leaves it: nothing linked.
    tone->reset();
    ASSERT_FALSE(tone->isLinked());
    vlEventManager::instance()->sendEvent(EventAppActive);
    // The same object as before has to be linked again. A replacement in the cache would leave the
    // pictures that already use the program with the unlinked one.
    EXPECT_EQ(cache.getProgram("colorTone"), tone.get()) << "the objects' pictures keep pointing at it";
    EXPECT_TRUE(tone->isLinked());
    EXPECT_EQ(tone->getVertexFile(), "colorTone_vert.glsl");

    // Without one in the cache there is nothing to rebuild: a new one is made.
    cache.removeAll();
    // With the cache emptied, the same event has to take the other path and create the program
    // from its two source files.
    vlEventManager::instance()->sendEvent(EventAppActive);
    eng::ShaderProgram* fresh = cache.getProgram("colorTone");
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->isLinked());
    EXPECT_EQ(fresh->getFragmentFile(), "colorTone_frag.glsl");
}

TEST_F(SceneTest, UpgradesDuringABattleAddGunsAndFloorsAtOnce) {
    vlGameSceneBly* scene = build();
    scene->start();
    frame();
    ASSERT_EQ(installedGuns(scene), (std::vector<int>{0, 5}));
    vlSaves::setGunLevel(2);
    // Saving a level does not reach a running battle by itself. Until the event arrives the scene
    // works with the value it read earlier.
    EXPECT_EQ(scene->getGunLevel(), 0) << "a copy, refreshed on the event";
    vlEventManager::instance()->sendEvent(EventGunUpgraded);
    EXPECT_EQ(scene->getGunLevel(), 2);
    EXPECT_EQ(installedGuns(scene), (std::vector<int>{0, 1, 4, 5}));
    vlSaves::setGunLevel(0);
    vlEventManager::instance()->sendEvent(EventGunUpgraded);
    EXPECT_EQ(installedGuns(scene), (std::vector<int>{0, 1, 4, 5})) << "installed guns stay";

    // From level 0 to 1 only the middle house grows, from three floors to four. The count of
    // floors left has to go from 7 to 8 in the same step.
    vlSaves::setHouseLevel(1);
    vlEventManager::instance()->sendEvent(EventHouseUpgraded);
    EXPECT_EQ(floorsOf(scene), (std::vector<int>{2, 4, 2}));
    EXPECT_EQ(scene->ground().getFloorsLeft(), 8);
    vlSaves::setHouseLevel(2);
    vlEventManager::instance()->sendEvent(EventHouseUpgraded);
    EXPECT_EQ(floorsOf(scene), (std::vector<int>{3, 4, 2}));
    EXPECT_EQ(scene->ground().getFloorsLeft(), 9);
    EXPECT_TRUE(scene->isRunning());
}

TEST_F(SceneTest, AHouseUpgradeAfterALostFloorStillLetsTheLastFloorEndTheBattle) {
    vlGameSceneBly* scene = build();
    scene->start();
    frame();
    // The middle house falls from three floors to two, and the running battle counts it: 7 becomes
    // 6.
    knockFloor(scene->ground().getHouses()[1]);
    ASSERT_EQ(scene->ground().getFloorsLeft(), 6);
    vlSaves::setHouseLevel(1);
    vlEventManager::instance()->sendEvent(EventHouseUpgraded);
    // The damaged middle house only gets taller: six floors stand, not eight.
    EXPECT_EQ(floorsOf(scene), (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(scene->ground().getFloorsLeft(), 6);
    // Six hits bring down everything that stands. Had the upgrade set the count to the level's
    // full 8, two would remain with no house left to lose them, and the battle could not end.
    for (vlHouseBlock* house : scene->ground().getHouses()) {
        while (house->getFloorsCount() > 0) knockFloor(house);
    }
    EXPECT_FALSE(scene->isRunning()) << "the last floor lost the battle";
    EXPECT_EQ(screens.count("createResultMenu"), 1u);
}

TEST_F(SceneTest, AResetLeavesNoPileAndWholeNewHousesAfterOneStep) {
    vlGameSceneBly* scene = build();
    scene->start();
    frame();
    // A copy of the list, because reset() replaces the houses and the scene's own list will then
    // hold the new ones.
    const std::vector<vlHouseBlock*> old = scene->ground().getHouses();
    knockFloor(old[0]);
    knockFloor(old[1]);
    frame();
    // Counts the objects in play that satisfy a test. Pending ones are not included, which is why
    // a frame is run before the piles are counted.
    auto count = [&](auto isIt) {
        return std::count_if(scene->getObjects().begin(), scene->getObjects().end(), isIt);
    };
    auto isPile = [](vlGameObject* o) { return dynamic_cast<vlTrash*>(o) != nullptr; };
    ASSERT_EQ(count(isPile), 2);
    scene->reset();
    // The new houses stand as soon as reset() returns; only the removal of the old ones and of the
    // piles waits for the next step.
    EXPECT_EQ(floorsOf(scene), (std::vector<int>{2, 3, 2}));
    EXPECT_EQ(scene->ground().getFloorsLeft(), 7);
    frame();
    EXPECT_EQ(count(isPile), 0);
    // The old pointers are only compared here and not followed, since the houses behind them may
    // be deleted by now.
    for (vlHouseBlock* house : old)
        EXPECT_EQ(count([house](vlGameObject* o) { return o == house; }), 0) << "old houses are gone";
    // The three new houses and nothing else, so the old ones have left the layer as well as the
    // object list.
    EXPECT_EQ(scene->ground().getHousesLayer()->getChildrenCount(), 3u);
}

TEST_F(SceneTest, TheFloorBonusGoesToTheHouseWithTheSmallestShareStanding) {
    vlSaves::setHouseLevel(5);  // 4, 5, 3
    vlGameSceneBly* scene = build();
    scene->start();
    scene->addStageToSmollHouse();
    EXPECT_EQ(floorsOf(scene), (std::vector<int>{4, 5, 3})) << "whole houses take nothing";
    EXPECT_EQ(scene->ground().getFloorsLeft(), 12);

    knockFloor(scene->ground().getHouses()[0]);  // 3 of 4
    knockFloor(scene->ground().getHouses()[1]);  // 4 of 5
    knockFloor(scene->ground().getHouses()[2]);  // 2 of 3
    ASSERT_EQ(scene->ground().getFloorsLeft(), 9);
    // The shares are 3/4 = 0.75, 4/5 = 0.8 and 2/3 ≈ 0.67, so the right house gets the floor and
    // is whole again. It is the share that counts, not the number of floors.
    scene->addStageToSmollHouse();
    EXPECT_EQ(floorsOf(scene), (std::vector<int>{3, 4, 3}));
    EXPECT_EQ(scene->ground().getFloorsLeft(), 10);
    scene->addStageToSmollHouse();  // 3 of 4 against 4 of 5: the left house
    EXPECT_EQ(floorsOf(scene), (std::vector<int>{4, 4, 3}));
    EXPECT_EQ(scene->ground().getFloorsLeft(), 11);
}

TEST_F(SceneTest, DiveBombersAimAtTheHouseWithMostFloorsOrAnyStandingOne) {
    vlSaves::setHouseLevel(5);  // 4, 5, 3
    vlGameSceneBly* scene = build();
    knockFloor(scene->ground().getHouses()[1]);  // 4, 4, 3: the first of the tallest is the left house
    // The places are kept in the houses' order, so an index drawn by the scene can be looked up
    // directly.
    std::vector<float> xs;
    for (const vlHouseBlock* house : scene->ground().getHouses()) xs.push_back(house->getPositionX());
    bool sawMost = false, sawAny = false;
    for (int i = 0; i < 100; ++i) {
        const sltest::RandState before = sltest::RandState::now();
        const long r = eng::Random::next() % 100;
        // The second number matters only when the first is 40 or less; then it picks one of the
        // three houses. It is peeked at in every round because the branch is not decided yet.
        const long pick = eng::Random::next();
        before.restore();
        const float x = scene->getMaxHelthHouse();
        // 59 of the 100 possible values lie above 40, so a little over half of the dives go for
        // the tallest house.
        if (r > 40) {
            EXPECT_EQ(x, xs[0]) << "ties keep the first";
            sawMost = true;
        } else {
            EXPECT_EQ(x, xs[static_cast<size_t>(pick) % 3]);
            sawAny = true;
        }
    }
    // Without this the loop could pass having seen just one of the two branches.
    EXPECT_TRUE(sawMost && sawAny);

    // No house standing: a random x between 0.1 W and 0.892 W.
    for (vlHouseBlock* house : scene->ground().getHouses()) {
        while (house->getFloorsCount() > 0) knockFloor(house);
    }
    for (int i = 0; i < 50; ++i) {
        const sltest::RandState before = sltest::RandState::now();
        // The draw that chooses between the tallest house and any house is taken even when none
        // stands, so the place comes from the second number.
        eng::Random::next();
        const long spot = eng::Random::next() % 100;
        before.restore();
        // A draw of 0 gives 0.1 of the width, 50 gives its middle and 99 gives 0.892.
        EXPECT_FLOAT_EQ(scene->getMaxHelthHouse(), win().width * (0.1f + spot * 0.8f / 100));
    }
}

TEST_F(SceneTest, AircraftJoinTheBattleAndTheDiveBomberComesOverAHouse) {
    vlGameSceneBly* scene = build();
    std::vector<float> houseXs;
    for (const vlHouseBlock* house : scene->ground().getHouses()) houseXs.push_back(house->getPositionX());
    for (FlyingType type : {FlyingBigBomber, FlyingBomber, FlyingDivingBomber, FlyingFighter}) {
        SCOPED_TRACE(type);
        for (int i = 0; i < 10; ++i) {
            auto* plane = dynamic_cast<vlAirplane*>(scene->addAirplane(type));
            ASSERT_NE(plane, nullptr);
            EXPECT_EQ(plane->getFlyingType(), type);
            EXPECT_EQ(plane->getParent(), scene);
            EXPECT_EQ(plane->getLocalZOrder(), 100);
            // The plane is a child of the scene at once, but waits among the pending objects until
            // a frame admits it.
            EXPECT_EQ(scene->getPendingObjects().back(), plane);
            if (type == FlyingDivingBomber) {
                // Compared exactly, because the plane has to take over a house's x unchanged.
                // Which house it is depends on the draw, so any of the three will do.
                EXPECT_NE(std::find(houseXs.begin(), houseXs.end(), plane->getPositionX()), houseXs.end())
                    << plane->getPositionX();
            }
        }
    }
}

TEST_F(SceneTest, TheShieldGoesOverARandomStandingHouseOrNowhere) {
    vlGameSceneBly* scene = build();
    vlHouseBlock* right = scene->ground().getHouses()[2];
    while (right->getFloorsCount() > 0) knockFloor(right);
    // The fallen right house is left out before the draw is applied, so the index is taken modulo
    // 2 and not 3.
    const std::vector<vlHouseBlock*> standing{scene->ground().getHouses()[0], scene->ground().getHouses()[1]};
    for (int i = 0; i < 20; ++i) {
        const sltest::RandState before = sltest::RandState::now();
        const long pick = eng::Random::next();
        before.restore();
        EXPECT_EQ(scene->getLiveHouseTopPos(), standing[static_cast<size_t>(pick) % 2]->getTopPos());
    }
    for (vlHouseBlock* house : standing) {
        while (house->getFloorsCount() > 0) knockFloor(house);
    }
    // With no house standing the zero vector is the answer, so a caller has to take it as
    // "nowhere" and not as a place in the corner of the window.
    EXPECT_EQ(scene->getLiveHouseTopPos(), eng::Vec2());
}

}  // namespace
