// The battle's frame step on the real scene: the circle's fire at the clock's coefficient,
// flak on its shared timers, points for each kill once, the ground shake after a crash,
// spawning with the bombers' cap and deferral, the crates' timer, the demonstration, and a
// whole battle played with scripted touches from start to loss.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "BattleStepKit.h"
#include "BattleTestKit.h"
#include "battle/vlAirplane.h"
#include "battle/vlBangCloud.h"
#include "battle/vlBattleEvent.h"
#include "battle/vlBattleMath.h"
#include "battle/vlBonus.h"
#include "battle/vlBonusParachute.h"
#include "battle/vlBullet.h"
#include "battle/vlFlying.h"
#include "battle/vlGun.h"
#include "battle/vlHouseBlock.h"
#include "battle/vlSceneEffect.h"
#include "battle/vlTrash.h"
#include "eng/ParticleSystem.h"
#include "eng/Ref.h"
#include "eng/Sprite.h"
#include "framework/vlEventManager.h"
#include "framework/vlLightingBack.h"
#include "services/vlSaves.h"

namespace {

using battlekit::EventCounter;

/// A flying object that stays where it is put, hurt by the plain rule (no gun level).
class Target : public vlFlying {
public:
    static Target* create(eng::Vec2 at, float hitPoints, int points = 0) {
        auto* target = new Target();
        target->initFlying();
        target->setFlyingType(FlyingBangCloud);  // a kind nothing in the battle counts
        target->health = hitPoints;
        target->score = points;
        target->setContentSize(eng::Size(40, 20));
        target->setPosition(at);
        return eng::autoreleased(target);
    }

protected:
    Target() = default;
};

/// Keeps every EventLightFlash record's payload.
class FlashRecorder : public vlEventListener {
public:
    FlashRecorder() { listenEventType(EventLightFlash, -10); }
    bool handleEvent(vlEvent* event) override {
        if (auto* flash = dynamic_cast<vlEventLightFlash*>(event)) flashes.push_back(*flash);
        return false;
    }
    std::vector<vlEventLightFlash> flashes;
};

class BattleStep : public stepkit::BattleStepTest {
protected:
    eng::Vec2 circleAt() { return battle->searchlight().getCircle()->getPosition(); }
    float circleRadius() { return battle->searchlight().getCircle()->getBoundingBox().size.width / 2; }
};

// --- the fire -------------------------------------------------------------------------------

// A bomber of 183.3 hit points at the centre of a 150-per-second circle burns in 1.22 s at gun
// level 0; it falls at once and its 2 points count once, at the killing hit.
TEST_F(BattleStep, ABomberHeldUnderTheCircleBurnsFallsAndScoresOnce) {
    vlSaves::setGunLevel(0);
    vlGameSceneBly* scene = startBattle();
    auto* bomber = static_cast<vlAirplane*>(scene->addAirplane(FlyingBomber));
    eng::RefPtr<vlAirplane> keep(bomber);
    frame();
    screens.journal.clear();
    float burning = 0;
    int frameCount = 0;
    while (bomber->getHealth() > 0 && frameCount < 200) {
        clearSky({bomber});
        scene->rayLookTo(bomber->getPosition());
        frame();
        ++frameCount;
        burning += kFrameDt;
        EXPECT_TRUE(bomber->getHealth() <= 0 || bomber->isUnderAttack());
    }
    ASSERT_LE(bomber->getHealth(), 0) << "not shot down in " << frameCount << " frames";
    // The bomber moved on by one step before each burn, so it was a hair off the centre.
    EXPECT_GE(burning, 183.33f / 150 - kFrameDt);
    EXPECT_LE(burning, 183.33f / 150 * 1.05f + kFrameDt);
    EXPECT_EQ(scene->getScore(), 2);
    EXPECT_EQ(screens.journal, scenekit::Journal{"hud.setScores 2"});

    // Falling under the circle it is not hit again and counts nothing more.
    for (int i = 0; i < 30; ++i) {
        scene->rayLookTo(bomber->getPosition());
        frame();
    }
    EXPECT_EQ(scene->getScore(), 2);
    EXPECT_LT(bomber->getVelocity().y, 0) << "falling";
}

// Damage takes the clock's coefficient but neither the score's speed-up nor slow motion.
TEST_F(BattleStep, TheCircleBurnsAtTheClocksCoefficientOnly) {
    vlGameSceneBly* scene = startBattle();
    struct Case {
        int score;
        bool slowMotion;
    };
    const Case cases[] = {{0, false}, {130, false}, {1000, false}, {5000, false}, {1000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.score) + (c.slowMotion ? " in slow motion" : ""));
        scene->creditPoints(c.score - scene->getScore());
        if (c.slowMotion) scene->addBonus(BonusTime, eng::Vec2(100, 100));
        clearSky({});
        Target* target = Target::create(circleAt(), 1000);
        scene->addGameObject(target, 100);
        frame();  // admitted, and burnt once already
        const float before = target->getHealth();
        const float clockBefore = scene->getGameTime();
        frame();
        EXPECT_NEAR(before - target->getHealth(), 150 * kFrameDt * scene->getTimeCoef(), 1e-3f);
        EXPECT_NEAR(scene->getGameTime() - clockBefore, kFrameDt * scene->getGameSpeed(), 1e-5f);
        target->destroy();
        frame();
    }
}

// Slow motion and the pause act on the battle's clock, which steps its objects and times its
// timers; the particles and the fades are the engine's and keep the frame's real time.
TEST_F(BattleStep, SlowMotionAndThePauseLeaveParticlesAndFadesOnRealTime) {
    vlGameSceneBly* scene = startBattle();
    struct Case {
        const char* name;
        bool paused;
        float clockPerSecond;  // scene seconds per real second
    };
    for (const Case& c : {Case{"slow motion", false, 0.4f}, Case{"paused", true, 0.0f}}) {
        SCOPED_TRACE(c.name);
        scene->addBonus(BonusTime, eng::Vec2(100, 100));
        frame();
        ASSERT_TRUE(scene->isBonusActive(BonusTime));
        ASSERT_FLOAT_EQ(scene->getTimeCoef(), 1.0f) << "no points yet: the speed is slow motion's alone";
        eng::ParticleSystem* puff = addEffectToScene(scene, "smokeHouseBang.plist", eng::Vec2(300, 300), 80);
        ASSERT_NE(puff, nullptr);
        puff->setDuration(0.25f);
        eng::RefPtr<eng::ParticleSystem> keepPuff(puff);
        vlTrash* pile = vlTrash::create(eng::Vec2(200, 100));
        scene->addGameObject(pile, 30);
        eng::RefPtr<vlTrash> keepPile(pile);
        ASSERT_FALSE(pile->getChildren().empty());
        eng::Node* picture = pile->getChildren().front();
        ASSERT_EQ(picture->getOpacity(), 0);
        if (c.paused) scene->pause(true);

        const double clockBefore = scene->getGameTime();
        const int realFrames = static_cast<int>(std::ceil(vlTrash::kFadeInSeconds / kFrameDt)) + 1;
        frames(realFrames);
        EXPECT_NEAR(scene->getGameTime() - clockBefore, realFrames * kFrameDt * c.clockPerSecond, 1e-4);
        EXPECT_EQ(picture->getOpacity(), 255) << "faded in over its 0.4 s of real time";
        EXPECT_FALSE(puff->isActive()) << "played its 0.25 s of real time";

        if (c.paused) scene->pause(false);
        pile->destroy();
        scene->bonusSlot().getActiveBonus()->destroy();
        vlEventManager::instance()->sendEvent(EventBonusEnded);
        frame();
        ASSERT_FALSE(scene->isBonusActive(BonusTime));
    }
}

// Three objects under the circle in one frame: three gun events, but one flash, one light
// and one smoke puff, at the first of them; the flash comes again only after its interval.
TEST_F(BattleStep, ThreeObjectsUnderTheCircleFireThreeTimesButFlashOnce) {
    vlGameSceneBly* scene = startBattle();
    frames(60);  // the flak timers are past their first intervals
    EventCounter fired(EventGunFired);
    FlashRecorder lights;
    clearSky({});
    std::vector<Target*> targets;
    for (float dx : {-10.0f, 0.0f, 10.0f}) {
        targets.push_back(Target::create(circleAt() + eng::Vec2(dx, 0), 1e6f));
        scene->addGameObject(targets.back(), 100);
    }
    for (vlBangCloud* cloud : all<vlBangCloud>()) cloud->destroy();
    const int boomsBefore = static_cast<int>(platform().recordingAudio().calls().size());
    frame();  // admitted at the end of the scene's step, and burnt after it
    EXPECT_EQ(fired.count, 3);
    ASSERT_EQ(lights.flashes.size(), 1u);
    const std::vector<vlBangCloud*> clouds = all<vlBangCloud>();
    int flashes = 0, puffs = 0;
    for (vlBangCloud* cloud : clouds) (cloud->isSmoke() ? puffs : flashes) += 1;
    EXPECT_EQ(flashes, 1);
    EXPECT_EQ(puffs, 1);
    for (vlBangCloud* cloud : clouds) {
        EXPECT_EQ(cloud->getLocalZOrder(), cloud->isSmoke() ? 90 : 110);
        EXPECT_LE(std::fabs(cloud->getPositionX() - targets[0]->getPositionX()), 20.0f) << "at the first";
    }
    const vlEventLightFlash& light = lights.flashes[0];
    vlBangCloud* flash = clouds[0]->isSmoke() ? clouds[1] : clouds[0];
    EXPECT_EQ(light.position, flash->getPosition());
    EXPECT_FLOAT_EQ(light.color.r, 220 / 255.0f);
    EXPECT_FLOAT_EQ(light.color.g, 155 / 255.0f);
    EXPECT_FLOAT_EQ(light.color.b, 113 / 255.0f);
    EXPECT_FLOAT_EQ(light.color.a, 1);
    EXPECT_EQ(light.params, eng::Vec2(0.0002f, 0.8f));
    bool boomed = false;
    const auto& calls = platform().recordingAudio().calls();
    for (size_t i = boomsBefore; i < calls.size(); ++i) {
        const std::string name = calls[i].path.substr(calls[i].path.find_last_of('/') + 1);
        if (name.rfind("air_boom_0", 0) == 0) {
            EXPECT_TRUE(name == "air_boom_01.mp3" || name == "air_boom_02.mp3" || name == "air_boom_03.mp3");
            boomed = true;
        }
    }
    EXPECT_TRUE(boomed);

    // Over the next half second: three gun events every frame, the flashes at least 0.25 s
    // apart and never more than one a frame.
    std::vector<vlSceneTime> flashTimes = {scene->getGameTime()};
    for (int i = 0; i < 30; ++i) {
        const size_t seen = lights.flashes.size();
        frame();
        ASSERT_LE(lights.flashes.size(), seen + 1);
        if (lights.flashes.size() > seen) flashTimes.push_back(scene->getGameTime());
    }
    EXPECT_EQ(fired.count, 3 * 31);
    ASSERT_GE(flashTimes.size(), 2u);
    for (size_t i = 1; i < flashTimes.size(); ++i) {
        EXPECT_GT(flashTimes[i] - flashTimes[i - 1], 0.25f);
        EXPECT_LE(flashTimes[i] - flashTimes[i - 1], 0.5f + kFrameDt + 1e-4f);
    }
}

// While the circle hits, every installed gun swings its barrel toward the circle (the mean of
// its last aims); with nothing under the circle the barrels stay upright.
TEST_F(BattleStep, WhileTheCircleHitsTheGunsTurnTowardIt) {
    for (const bool target : {false, true}) {
        SCOPED_TRACE(target ? "a target under the circle" : "nothing under it");
        vlGameSceneBly* scene = startBattle();
        clearSky({});
        scene->rayLookTo(eng::Vec2(win().width * 0.45f, win().height * 0.6f));  // between the guns
        frame();
        if (target) scene->addGameObject(Target::create(circleAt(), 1e9f), 100);
        for (int i = 0; i < 120; ++i) {
            clearSky({});
            frame();
        }
        int installed = 0;
        for (vlGun* gun : scene->searchlight().getGuns()) {
            if (!gun->isActive()) continue;
            ++installed;
            const eng::Vec2 at = gun->getPosition() + gun->getParent()->getPosition();
            // The barrel's angle for the circle, and how far the ring's mean has come to it.
            const float toward = aimDegrees(at, circleAt());
            ASSERT_GT(std::fabs(toward), 5) << "the circle is well to the side of every gun";
            if (target) {
                const float share = gun->getBarrel()->getRotation() / toward;
                EXPECT_GT(share, 0.3f);
                EXPECT_LE(share, 1 + 1e-4f);
            } else {
                EXPECT_EQ(gun->getBarrel()->getRotation(), 0);
            }
        }
        EXPECT_GE(installed, 2);
    }
}

TEST_F(BattleStep, KillsCountOnlyInARunningBattleWithoutTheTutorial) {
    struct Case {
        const char* what;
        bool start, tutorial;
        int points;
    };
    const Case cases[] = {
        {"running", true, false, 5},
        {"tutorial shown", true, true, 0},
        {"demonstration", false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vlSaves::setCountSession(c.tutorial ? 0 : 10);
        vlGameSceneBly* scene = build();
        if (c.start) {
            scene->start();
            scene->showTutorial();
        }
        frame();
        ASSERT_EQ(scene->isTutorialShown(), c.tutorial);
        clearSky({});
        Target* target = Target::create(circleAt(), 1, 5);
        scene->addGameObject(target, 100);
        frames(2);
        EXPECT_LE(target->getHealth(), 0);
        EXPECT_EQ(scene->getScore(), c.points);
    }
}

// --- the ground shake -------------------------------------------------------------------

TEST_F(BattleStep, ACrashShakesTheGroundForTwoSecondsThenItStays) {
    vlGameSceneBly* scene = startBattle();
    FlashRecorder lights;
    const float h = win().height;
    const eng::Vec2 townBase = scene->ground().getTownBase(), bottomBase = scene->ground().getBottomBase(),
                    stationBase = scene->ground().getStationBase();
    EXPECT_EQ(scene->ground().getTown()->getPosition(), townBase) << "no crash yet";
    vlEventManager::instance()->sendEvent(new vlEventEnemyDown(300, -20));
    const float crashAt = scene->getGameTime();
    EXPECT_EQ(scene->ground().getShakeStartTime(), crashAt);
    ASSERT_EQ(lights.flashes.size(), 1u);
    const float ground = scene->ground().getBottom()->getBoundingBox().size.height;
    EXPECT_FLOAT_EQ(lights.flashes[0].position.x, 300);
    EXPECT_FLOAT_EQ(lights.flashes[0].position.y, -20 + 0.8f * ground);
    EXPECT_FLOAT_EQ(lights.flashes[0].color.r, 200 / 255.0f);
    EXPECT_FLOAT_EQ(lights.flashes[0].color.g, 165 / 255.0f);
    EXPECT_FLOAT_EQ(lights.flashes[0].color.b, 123 / 255.0f);
    EXPECT_EQ(lights.flashes[0].params, eng::Vec2(0.0002f, 2.6f));

    struct Shaken {
        eng::Node* node;
        eng::Vec2 base;
        float factor;
    };
    const Shaken shaken[] = {{scene->ground().getTown(), townBase, 3},
                             {scene->ground().getBottom(), bottomBase, 5},
                             {scene->ground().getHousesLayer(), eng::Vec2(), 7},
                             {scene->ground().getStation(), stationBase, 8}};
    float largest[4] = {};
    while (scene->getGameTime() - crashAt < 2) {
        frame();
        const float e = scene->getGameTime() - crashAt;
        if (e >= 2) break;  // past the window: this frame left them alone
        for (int i = 0; i < 4; ++i) {
            const eng::Vec2 offset = shaken[i].node->getPosition() - shaken[i].base;
            const float bound = std::fabs(1 - e) * h / 2048 * shaken[i].factor + 1e-4f;
            ASSERT_LE(std::fabs(offset.x), bound) << i << " at " << e;
            ASSERT_LE(std::fabs(offset.y), bound) << i << " at " << e;
            largest[i] = std::max(largest[i], std::max(std::fabs(offset.x), std::fabs(offset.y)));
        }
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_GT(largest[i], 0.5f * h / 2048 * shaken[i].factor) << "it moved: " << i;
    // Past the window: where the last shaking frame left them, until the next crash.
    eng::Vec2 settled[4];
    for (int i = 0; i < 4; ++i) settled[i] = shaken[i].node->getPosition();
    frames(60);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(shaken[i].node->getPosition(), settled[i]) << i;
    EXPECT_NE(settled[0], townBase) << "not put back";
}

// With fewer flashes asked for: the flak's flash shows at 30 % and lights at 30 %, a crash
// glows at 30 % and shakes the ground a quarter as far; the random draws are the same.
TEST_F(BattleStep, FewerFlashesSoftenTheFlakTheCrashsGlowAndTheShake) {
    vlSaves::setFewerFlashes(true);
    vlGameSceneBly* scene = startBattle();
    frames(60);  // the flak timers are past their first intervals
    FlashRecorder lights;
    clearSky({});
    for (vlBangCloud* cloud : all<vlBangCloud>()) cloud->destroy();
    scene->addGameObject(Target::create(circleAt(), 1e6f), 100);
    frame();
    ASSERT_EQ(lights.flashes.size(), 1u);
    EXPECT_FLOAT_EQ(lights.flashes[0].color.r, 0.3f * 220 / 255.0f);
    EXPECT_FLOAT_EQ(lights.flashes[0].color.g, 0.3f * 155 / 255.0f);
    EXPECT_FLOAT_EQ(lights.flashes[0].color.b, 0.3f * 113 / 255.0f);
    EXPECT_FLOAT_EQ(lights.flashes[0].color.a, 1);
    int flashes = 0;
    for (vlBangCloud* cloud : all<vlBangCloud>()) {
        if (cloud->isSmoke()) continue;
        ++flashes;
        EXPECT_EQ(cloud->getSprite()->getOpacity(), static_cast<uint8_t>(255 * 0.3f));
    }
    EXPECT_EQ(flashes, 1);
    clearSky({});

    lights.flashes.clear();
    vlEventManager::instance()->sendEvent(new vlEventEnemyDown(300, -20));
    const float crashAt = scene->getGameTime();
    ASSERT_EQ(lights.flashes.size(), 1u);
    EXPECT_FLOAT_EQ(lights.flashes[0].color.r, 0.3f * 200 / 255.0f);
    const eng::Vec2 base = scene->ground().getStationBase();
    const float full = win().height / 2048 * 8;  // the station's full shake at its strongest
    float largest = 0;
    while (scene->getGameTime() - crashAt < 2) {
        frame();
        const float e = scene->getGameTime() - crashAt;
        if (e >= 2) break;
        const eng::Vec2 offset = scene->ground().getStation()->getPosition() - base;
        ASSERT_LE(std::fabs(offset.x), std::fabs(1 - e) * full * 0.25f + 1e-4f) << e;
        ASSERT_LE(std::fabs(offset.y), std::fabs(1 - e) * full * 0.25f + 1e-4f) << e;
        largest = std::max(largest, std::max(std::fabs(offset.x), std::fabs(offset.y)));
    }
    EXPECT_GT(largest, 0.5f * full * 0.25f) << "it still shakes";
}

// --- spawning -------------------------------------------------------------------------------

// With two bombers in the sky (one of them falling) a due bomber waits 2 s and then comes
// anyway; fighters are never held back.
TEST_F(BattleStep, BombersWaitOnceWhileTwoFlyFightersNever) {
    vlGameSceneBly* scene = startBattle();
    clearSky({});
    frame();
    auto* first = static_cast<vlAirplane*>(scene->addAirplane(FlyingBigBomber));
    auto* second = static_cast<vlAirplane*>(scene->addAirplane(FlyingBomber));
    eng::RefPtr<vlAirplane> keepFirst(first), keepSecond(second);
    second->damage(vlCircle{second->getPosition(), 100}, 100500, 1);  // falling, still counted
    const float w = win().width, h = win().height;
    auto holdThem = [&] {
        // Two bombers that never leave: put back in the middle of the sky every frame.
        first->setPosition(eng::Vec2(w / 2, h * 0.9f));
        second->setPosition(eng::Vec2(w / 2, h * 0.8f));
        scene->rayLookTo(eng::Vec2(w / 2, h * 0.3f));  // away from them
    };
    int fightersMade = 0;
    // When each bomber kind was put off. Two kinds may fall due close together: each waits
    // once, and the first to wait is the first to come.
    std::map<FlyingType, float> deferredAt;
    std::map<FlyingType, int> bombersMade;
    while (scene->getGameTime() < 60 && bombersMade.empty()) {
        holdThem();
        std::vector<vlAirplaneTimeApear> before = scene->spawnSchedule().getAirplaneTimes();
        frame();
        const std::vector<vlAirplaneTimeApear>& after = scene->spawnSchedule().getAirplaneTimes();
        for (size_t i = 0; i < after.size(); ++i) {
            if (!before[i].deferred && after[i].deferred) {
                EXPECT_NE(after[i].type, FlyingFighter);
                EXPECT_NEAR(after[i].lastTime, before[i].lastTime + 2, 1e-4f);
                EXPECT_EQ(deferredAt.count(after[i].type), 0u) << "put off twice: " << after[i].type;
                deferredAt[after[i].type] = scene->getGameTime();
            }
        }
        // Spawned after the scene's step: still waiting to be admitted.
        for (vlGameObject* object : scene->getPendingObjects()) {
            auto* plane = dynamic_cast<vlAirplane*>(object);
            if (!plane) continue;
            if (plane->getFlyingType() == FlyingFighter) {
                ++fightersMade;
                plane->destroy();  // out of the way
            } else {
                ++bombersMade[plane->getFlyingType()];
            }
        }
    }
    ASSERT_FALSE(deferredAt.empty()) << "a bomber fell due while two flew";
    ASSERT_FALSE(bombersMade.empty()) << "the one that waited came";
    // Only those that waited come while two fly, each once, two seconds after it was put off
    // (two kinds put off in one frame come in one frame).
    for (const auto& [kind, count] : bombersMade) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(count, 1);
        ASSERT_EQ(deferredAt.count(kind), 1u) << "came without waiting while two fly";
        EXPECT_NEAR(scene->getGameTime() - deferredAt[kind], 2, 0.1f) << "two seconds later, though two still fly";
    }
    EXPECT_GE(vlFlying::getCountObjByType(FlyingBigBomber) + vlFlying::getCountObjByType(FlyingBomber) +
                  vlFlying::getCountObjByType(FlyingDivingBomber),
              3);
    EXPECT_GT(fightersMade, 3) << "fighters came all along";
    // Those that came wait no more; one still waiting was put off less than 2 s ago.
    for (const vlAirplaneTimeApear& entry : scene->spawnSchedule().getAirplaneTimes()) {
        if (bombersMade.count(entry.type) || !entry.deferred) {
            EXPECT_FALSE(entry.deferred) << entry.type;
            continue;
        }
        ASSERT_EQ(deferredAt.count(entry.type), 1u) << entry.type;
        EXPECT_LT(scene->getGameTime() - deferredAt[entry.type], 2) << entry.type;
    }
}

// The first crate comes 35 − 4 × the support level to 5 s later (at least 15.2 s) after the
// start, at a random place above the top edge; none while a bonus is in effect.
TEST_F(BattleStep, TheFirstCrateComesInItsWindowForTheSupportLevel) {
    struct Case {
        int level;
        float low, high;
    };
    const Case cases[] = {{0, 35, 40}, {2, 27, 32}, {4, 19, 24}, {8, 15.2f, 15.2f}};
    for (const Case& c : cases) {
        SCOPED_TRACE("support level " + std::to_string(c.level));
        vlSaves::setSupportLevel(c.level);
        vlGameSceneBly* scene = build();
        scene->start();
        const float startedAt = scene->getGameTime();
        float cameAt = -1;
        while (cameAt < 0 && scene->getGameTime() - startedAt < 45) {
            clearSky({});
            scene->rayLookTo(eng::Vec2(win().width / 2, 100));  // no points: the clock keeps pace
            frame();
            const std::vector<vlFlying*> crates = flyingOfKind(FlyingBonusParachute);
            if (!crates.empty()) {
                cameAt = scene->getGameTime() - startedAt;
                EXPECT_EQ(crates[0]->getLocalZOrder(), 9);
                EXPECT_GT(crates[0]->getPositionY(), win().height);
            }
        }
        EXPECT_EQ(scene->getScore(), 0);
        EXPECT_GE(cameAt, c.low);
        EXPECT_LE(cameAt, c.high + 2 * kFrameDt);
    }
}

TEST_F(BattleStep, NoCrateWhileABonusIsInEffectAnOverdueOneRightAfter) {
    vlSaves::setSupportLevel(8);  // every 15.2 s
    vlGameSceneBly* scene = startBattle();
    scene->addBonus(BonusShield, eng::Vec2(100, 100));  // 60 s
    while (scene->getGameTime() < 40) {
        clearSky({});
        frame();
        ASSERT_TRUE(flyingOfKind(FlyingBonusParachute).empty()) << "at " << scene->getGameTime();
    }
    vlEventManager::instance()->sendEvent(EventBalloonDestroyed);  // the shield ends
    frame();
    ASSERT_EQ(scene->bonusSlot().getActiveBonus(), nullptr);
    frame();
    EXPECT_EQ(flyingOfKind(FlyingBonusParachute).size(), 1u) << "overdue: the first frame after";
}

// --- the demonstration ------------------------------------------------------------------

TEST_F(BattleStep, TheDemonstrationAddsAFighterThenTheCircleEasesAfterIt) {
    vlGameSceneBly* scene = build();
    frames(3);
    // Whatever flew is gone by the end of the next scene step: that frame only adds a fighter.
    for (vlAirplane* plane : all<vlAirplane>()) plane->destroy();
    const eng::Vec2 before = circleAt();
    const size_t pendingBefore = scene->getPendingObjects().size();
    frame();
    ASSERT_NE(scene->demonstration().getFighter(), nullptr);
    EXPECT_EQ(vlFlying::getCountObjByType(FlyingFighter), 1);
    EXPECT_EQ(circleAt(), before) << "the frame that adds the fighter does nothing else";
    EXPECT_EQ(scene->getPendingObjects().size(), pendingBefore + 1);
    auto* fighter = dynamic_cast<vlAirplane*>(scene->demonstration().getFighter());
    ASSERT_NE(fighter, nullptr);
    EXPECT_EQ(fighter->getFlyingType(), FlyingFighter);
    EXPECT_EQ(fighter->getLocalZOrder(), 100);

    // A tenth of the way to the fighter every frame.
    for (int i = 0; i < 10; ++i) {
        const eng::Vec2 from = circleAt();
        frame();
        const eng::Vec2 expected = from * 0.9f + fighter->getPosition() * 0.1f;
        ASSERT_NEAR(circleAt().x, expected.x, 1e-2f) << i;
        ASSERT_NEAR(circleAt().y, expected.y, 1e-2f) << i;
    }
    EXPECT_EQ(scene->getScore(), 0);

    // Shot down, it is let go: the circle wanders over the sky until a new one comes.
    fighter->damage(vlCircle{fighter->getPosition(), 100}, 100500, 1);
    frame();
    EXPECT_EQ(scene->demonstration().getFighter(), nullptr);
    const eng::Vec2 from = circleAt();
    frame();
    const float t2 = scene->getGameTime();
    const eng::Vec2 wander2(win().width * (0.5f + 0.3f * std::sin(t2)),
                            win().height * (0.6f + 0.1f * std::sin(t2 + 1.57f)));
    EXPECT_NEAR(circleAt().x, (from * 0.9f + wander2 * 0.1f).x, 1e-2f);
    EXPECT_NEAR(circleAt().y, (from * 0.9f + wander2 * 0.1f).y, 1e-2f);
    EXPECT_EQ(scene->getScore(), 0);
}

TEST_F(BattleStep, NothingSpawnsInTheDemonstrationButTracersRise) {
    vlGameSceneBly* scene = build();
    int tracers = 0;
    constexpr int kCounted = 4711;  // marks a burst already counted
    for (int i = 0; i < 600; ++i) {
        frame();
        for (eng::Node* child : scene->getChildren()) {
            auto* effect = dynamic_cast<eng::ParticleSystem*>(child);
            if (!effect || child->getLocalZOrder() != 2 || child->getTag() == kCounted) continue;
            child->setTag(kCounted);
            ++tracers;
            EXPECT_EQ(effect->getPositionY(), 0);
            EXPECT_GE(effect->getPositionX(), win().width * 0.1f - 1e-3f);
            EXPECT_LE(effect->getPositionX(), win().width * 0.9f);
            EXPECT_GE(effect->getRotation(), -20);
            EXPECT_LE(effect->getRotation(), 19);
            EXPECT_FLOAT_EQ(effect->getScaleX(), 2 * win().width / 1536);
            EXPECT_FLOAT_EQ(effect->getScaleY(), 3 * win().width / 1536);
        }
        ASSERT_LE(vlFlying::getCountObjByType(FlyingFighter), 1);
        ASSERT_EQ(vlFlying::getCountObjByType(FlyingBigBomber) + vlFlying::getCountObjByType(FlyingBomber) +
                      vlFlying::getCountObjByType(FlyingDivingBomber) +
                      vlFlying::getCountObjByType(FlyingBonusParachute),
                  0);
    }
    // Ten seconds: one burst every 0.8 to 1.1 s.
    EXPECT_GE(tracers, 9);
    EXPECT_LE(tracers, 13);
}

// --- a whole battle -----------------------------------------------------------------------

/// A player who, three times a second for the first minute, puts the circle on the lowest
/// enemy aircraft with a tap and a short drag (the tap turns the beam, the drag sets its
/// length), and then gives up.
class ScriptedPlayer {
public:
    ScriptedPlayer(vlViewController& controller, vlGameSceneBly& battle)
        : controller(controller), battle(battle) {}

    void play(int frameNumber, const std::vector<vlAirplane*>& aircraft) {
        if (frameNumber % 20 != 0 || battle.getGameTime() - startedAt > 60) return;
        const vlAirplane* lowest = nullptr;
        for (const vlAirplane* plane : aircraft) {
            const eng::Vec2 p = plane->getPosition();
            if (plane->getHealth() <= 0 || !plane->isDamageable() || p.x < 0 || p.x > 768 || p.y > 1024)
                continue;
            if (!lowest || p.y < lowest->getPositionY()) lowest = plane;
        }
        if (!lowest) return;
        const eng::Vec2 target = lowest->getPosition();
        const eng::Vec2 head = battle.searchlight().getProjector()->getPosition();
        const float length = (battle.searchlight().getCircle()->getPosition() - head).length();
        const float wanted = (target - head).length();
        controller.touchBegan(target, 0);
        const eng::Vec2 drag = target + eng::Vec2(0, (wanted - length) / 2);
        controller.touchMoved(drag, 0);
        controller.touchEnded(drag, 0);
        ++gestures;
    }

    float startedAt = 0;
    int gestures = 0;

private:
    vlViewController& controller;
    vlGameSceneBly& battle;
};

/// Counts the events of one type sent while the battle runs.
class RunningCounter : public vlEventListener {
public:
    RunningCounter(vlEventType type, const vlGameSceneBly& battle) : battle(battle) {
        listenEventType(type, -10);
    }
    bool handleEvent(vlEvent* event) override {
        if (battle.isRunning()) ++count;
        if (auto* drop = dynamic_cast<vlEventBonusDropped*>(event)) kinds.push_back(drop->bonus);
        return false;
    }
    int count = 0;
    std::vector<vlBonusType> kinds;

private:
    const vlGameSceneBly& battle;
};

TEST_F(BattleStep, AWholeBattleFromStartToLoss) {
    vlSaves::setHouseLevel(0);
    vlSaves::setGunLevel(0);
    vlSaves::setSupportLevel(4);
    vlSaves::addScore(100);  // points saved before
    vlGameSceneBly* scene = build();
    frames(30);  // the demonstration
    RunningCounter floorsLost(EventFloorLost, *scene);
    RunningCounter drops(EventBonusDropped, *scene);
    ScriptedPlayer player(*controller, *scene);
    scene->start();
    player.startedAt = scene->getGameTime();
    frame();
    EXPECT_TRUE(shown(screens.hud));

    // Each aircraft is marked when first seen; a kill counts when its health falls to 0 in a
    // frame of the running battle, unless the blast took it.
    struct Seen {
        float health;
        int points;
    };
    std::map<int, Seen> seen;
    int nextMark = 1;
    int expected = 0, kills = 0, blasted = 0;
    int frameNumber = 0;
    std::set<FlyingType> kindsSeen;
    while (scene->isRunning() && scene->getGameTime() - player.startedAt < 600) {
        std::vector<vlAirplane*> aircraft = all<vlAirplane>();
        player.play(frameNumber++, aircraft);
        const size_t dropsBefore = drops.kinds.size();
        frame();
        const bool blast =
            std::find(drops.kinds.begin() + dropsBefore, drops.kinds.end(), BonusBomb) != drops.kinds.end();
        for (vlAirplane* plane : all<vlAirplane>()) {
            if (plane->getTag() <= 0) {
                plane->setTag(nextMark++);
                seen[plane->getTag()] =
                    Seen{plane->getHealth() > 0 ? std::numeric_limits<float>::max() : 0, plane->getScore()};
                kindsSeen.insert(plane->getFlyingType());
            }
            Seen& s = seen[plane->getTag()];
            if (s.health > 0 && plane->getHealth() <= 0) {
                if (blast) {
                    ++blasted;
                } else if (scene->isRunning()) {
                    expected += s.points;
                    ++kills;
                }
            }
            s.health = plane->getHealth();
        }
    }
    ASSERT_FALSE(scene->isRunning()) << "the battle never ended";
    const float lasted = scene->getGameTime() - player.startedAt;
    EXPECT_GT(lasted, 60) << "the player held out for a minute";

    EXPECT_EQ(floorsLost.count, 7) << "every floor of house level 0";
    EXPECT_GT(kills, 0);
    EXPECT_GT(player.gestures, 100);
    EXPECT_EQ(scene->getScore(), expected) << kills << " kills, " << blasted << " blasted";
    EXPECT_EQ(vlSaves::getScores(), 100 + scene->getScore());
    EXPECT_EQ(screens.count("createResultMenu " + std::to_string(scene->getScore())), 1u);
    EXPECT_EQ(screens.count("logEvent GamePlay GameEnd score" + std::to_string(scene->getScore())), 1u);
    if (scene->getScore() > 0) {
        EXPECT_EQ(screens.count("hud.setScores " + std::to_string(scene->getScore())), 1u);
    }
    EXPECT_TRUE(kindsSeen.count(FlyingBomber) && kindsSeen.count(FlyingFighter) &&
                kindsSeen.count(FlyingDivingBomber))
        << "the raid had bombers, dive bombers and fighters";
    frame();
    EXPECT_TRUE(shown(screens.menu));
    EXPECT_FALSE(shown(screens.hud));
    EXPECT_EQ(scene->ground().getFloorsLeft(), 7) << "the houses stand again for the next battle";

    // The demonstration plays on under the menu: no spawning, no points.
    const int score = scene->getScore();
    frames(300);
    EXPECT_EQ(scene->getScore(), score);
    EXPECT_EQ(vlSaves::getScores(), 100 + score);
    RecordProperty("lasted", std::to_string(lasted));
    RecordProperty("score", std::to_string(score));
}

}  // namespace
