// Bombs: the set-up, the fall with its turn and tint, the movement reports and their rate,
// the ways a bomb ends (shot down, on a house, off the bottom, no battle) and its damage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "BattleTestKit.h"
#include "battle/vlBullet.h"
#include "battle/vlFlying.h"
#include "eng/Audio.h"
#include "eng/ParticleSystem.h"
#include "eng/Random.h"
#include "eng/Ref.h"
#include "eng/ShaderProgram.h"
#include "eng/Sprite.h"
#include "eng/Texture.h"

namespace {

using battlekit::BattleTest;
using battlekit::ProbeObject;
using Kind = eng::RecordedAudioCall::Kind;
using sltest::RandState;

class BulletTest : public BattleTest {
protected:
    // A bomb added to the scene; the scene clock is first taken past the report interval,
    // so the bomb reports on its first step.
    vlBullet* drop(eng::Vec2 from, eng::Vec2 velocity = eng::Vec2(0, 0)) {
        while (scene->getGameTime() < 0.2f) frame();
        // A second drop in the same scene skips the wait above, since the clock is already past
        // 0.2 s. The frame below does move the bombs already there, so an earlier bomb is one step
        // ahead.
        vlBullet* bomb = vlBullet::create(from, velocity);
        scene->addGameObject(bomb, 100);
        frame();  // admitted
        return bomb;
    }
    // The handle the recording device gave the bomb's sound (its last play).
    int lastPlayHandle() {
        // Gives -1 when nothing has been played. Call it straight after a drop: the next bomb's
        // sound becomes the last play.
        const auto plays = audioCalls(Kind::Play);
        return plays.empty() ? -1 : plays.back().handle;
    }
    std::vector<int> stoppedHandles() {
        // Collects the handles of the recorded stop calls, so a test can tell which bomb fell
        // silent and not just how many did.
        std::vector<int> handles;
        for (const auto& call : audioCalls(Kind::Stop)) handles.push_back(call.handle);
        return handles;
    }
};

TEST_F(BulletTest, SetUpGivesThePictureASmallerBoxAndPlaysTheFallingSound) {
    // Reads the draw that create() is about to use, then restores the generator. An even draw
    // picks bomb_flight_01.mp3, an odd one bomb_flight_02.mp3.
    const RandState state = RandState::now();
    const long r = eng::Random::next();
    state.restore();
    // Taken before creation, so the check does not depend on bombs alive elsewhere.
    const int bombs = vlFlying::getCountObjByType(FlyingBullet);
    eng::RefPtr<vlBullet> bomb = vlBullet::create(eng::Vec2(200, 700), eng::Vec2(40, 0));
    ASSERT_TRUE(bomb);

    EXPECT_EQ(bomb->getType(), "FlyingType");
    EXPECT_EQ(bomb->getFlyingType(), FlyingBullet);
    EXPECT_EQ(vlFlying::getCountObjByType(FlyingBullet), bombs + 1);
    EXPECT_FLOAT_EQ(bomb->getHealth(), 175);
    EXPECT_EQ(bomb->getScore(), 0);
    EXPECT_EQ(bomb->getVelocity(), eng::Vec2(40, 0));
    EXPECT_EQ(bomb->getPosition(), eng::Vec2(200, 700));
    EXPECT_TRUE(bomb->isDamageable());

    eng::Sprite* picture = bomb->getSprite();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getParent(), bomb.get());
    EXPECT_EQ(fileName(picture->getTexture()->getPath()), "bomb.png");
    EXPECT_FLOAT_EQ(picture->getScaleX(), 0.5f) << "k = 768 / 1536";
    const eng::Size drawn = picture->getBoundingBox().size;
    // The bomb's own box is half the drawn picture in each direction.
    EXPECT_FLOAT_EQ(bomb->getContentSize().width, drawn.width / 2);
    EXPECT_FLOAT_EQ(bomb->getContentSize().height, drawn.height / 2);
    EXPECT_EQ(picture->getColor(), eng::Color3B(0, 0, 0));
    ASSERT_NE(eng::ProgramCache::instance().getProgram("colorTone"), nullptr);
    EXPECT_EQ(picture->getShaderProgram(), eng::ProgramCache::instance().getProgram("colorTone"));

    // The sound belongs to the creation: one play is recorded although the bomb has not been added
    // to a scene.
    const auto plays = audioCalls(Kind::Play);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(fileName(plays[0].path), "bomb_flight_0" + std::to_string(r % 2 + 1) + ".mp3");
    EXPECT_FALSE(plays[0].loop);
    EXPECT_FLOAT_EQ(plays[0].pitch, 1);
    EXPECT_FLOAT_EQ(plays[0].pan, 0);
    EXPECT_FLOAT_EQ(plays[0].gain, 1);
    EXPECT_NE(bomb->getSoundId(), eng::Audio::noEffectId());
    EXPECT_TRUE(eng::Audio::instance().isEffectPlaying(bomb->getSoundId()));
}

TEST_F(BulletTest, BothFallingSoundsAreUsed) {
    std::vector<std::string> heard;
    // With evenly split draws, the chance that forty bombs all use the same sound is 2 in 2^40, so
    // a missing name points to the choice and not to luck.
    for (int i = 0; i < 40; ++i) {
        eng::RefPtr<vlBullet> bomb = vlBullet::create(eng::Vec2(100, 500), eng::Vec2());
        // The last play is that of the bomb just made.
        heard.push_back(fileName(audioCalls(Kind::Play).back().path));
    }
    for (const std::string& name : heard)
        EXPECT_TRUE(name == "bomb_flight_01.mp3" || name == "bomb_flight_02.mp3");
    EXPECT_NE(std::find(heard.begin(), heard.end(), "bomb_flight_01.mp3"), heard.end());
    EXPECT_NE(std::find(heard.begin(), heard.end(), "bomb_flight_02.mp3"), heard.end());
}

// Each step: gravity, then the move; the picture turns along the new velocity.
TEST_F(BulletTest, FallsUnderGravityWithThePictureAlongItsPath) {
    struct Case {
        const char* what;
        eng::Vec2 velocity;
    };
    const Case cases[] = {
        {"dropped still: straight down", {0, 0}},
        {"flying right", {120, 0}},
        {"flying left", {-120, 0}},
        {"thrown up and right", {60, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vlBullet* bomb = drop(eng::Vec2(384, 900), c.velocity);
        eng::Vec2 v = c.velocity;
        // drop() returns a bomb that is admitted but not yet stepped, so the prediction can start
        // exactly from the given point.
        eng::Vec2 p(384, 900);
        for (int i = 0; i < 30; ++i) {
            frame();
            // Gravity comes before the move, as in the bomb's step. It also keeps the length below
            // above zero: a bomb dropped still already has a speed of 2.5 after its first step.
            v.y -= 150 * kFrameDt;
            p = p + v * kFrameDt;
            ASSERT_NEAR(bomb->getVelocity().y, v.y, 1e-3);
            ASSERT_FLOAT_EQ(bomb->getVelocity().x, v.x);
            ASSERT_NEAR(bomb->getPositionX(), p.x, 1e-2);
            ASSERT_NEAR(bomb->getPositionY(), p.y, 1e-2);
            const float len = std::sqrt(v.x * v.x + v.y * v.y);
            // The 3.14 has to match the bomb's own conversion. Straight down gives asin(1) × 180 /
            // 3.14 = 90.05, and the 0.05 gained over a true 90 is more than the 0.01 allowed.
            const float deg = std::asin(-v.y / len) * 180 / 3.14f;
            // The turn is 0 when falling straight down and nears -90 in level flight to the right,
            // 90 to the left. With no sideways speed the second form applies.
            ASSERT_NEAR(bomb->getSprite()->getRotation(), v.x > 0 ? deg - 90 : 90 - deg, 1e-2);
        }
        if (c.velocity.x == 0) {
            // The wider tolerance leaves room for the 0.05 that comes from using 3.14.
            EXPECT_NEAR(bomb->getSprite()->getRotation(), 0, 0.1) << "points down";
        }
        // destroy() only asks for removal; the frame after it sweeps the bomb, so the next case
        // does not share the scene with it.
        bomb->destroy();
        frame();
    }
}

TEST_F(BulletTest, PictureGlowsWithTheLastHit) {
    vlBullet* bomb = drop(eng::Vec2(384, 900));
    frame();
    EXPECT_EQ(bomb->getSprite()->getColor(), eng::Color3B(0, 0, 0)) << "never hit";
    // A hit half way out, then a full one at the centre.
    bomb->damage(vlCircle{bomb->getPosition() + eng::Vec2(50, 0), 100}, 1, kFrameDt);
    frame();
    EXPECT_EQ(bomb->getSprite()->getColor(), eng::Color3B(61, 61, 45));
    bomb->damage(vlCircle{bomb->getPosition(), 100}, 1, kFrameDt);
    frame();
    EXPECT_EQ(bomb->getSprite()->getColor(), eng::Color3B(122, 122, 90));
    // 500 away from a circle of radius 100: the miss sets the hit factor back to 0, and the next
    // step clears the tint.
    bomb->damage(vlCircle{bomb->getPosition() + eng::Vec2(500, 0), 100}, 1, kFrameDt);
    frame();
    EXPECT_EQ(bomb->getSprite()->getColor(), eng::Color3B(0, 0, 0)) << "a miss clears it";
}

// A probe covering the whole window meets the bomb once per report.
TEST_F(BulletTest, ReportsItsMovementAtMostTenTimesPerSceneSecond) {
    // The probe notes who met it and when. It is larger than the window, so a bomb anywhere in
    // view touches it.
    ProbeObject* sky = ProbeObject::create("", eng::Rect(-100, -100, 1000, 1300));
    scene->addGameObject(sky, 0);
    vlBullet* bomb = drop(eng::Vec2(384, 1000));
    EXPECT_TRUE(sky->met.empty()) << "not stepped yet";
    frame();
    ASSERT_EQ(sky->met.size(), 1u) << "the first step after 0.1 s of scene time reports at once";
    EXPECT_FLOAT_EQ(bomb->getLastMoveReport(), scene->getGameTime());

    // The interval is 0.1 s, six frames. When rounding leaves the sixth frame just short, the
    // report waits for the seventh. Two seconds therefore hold between 120 / 7 = 17 and 120 / 6 =
    // 20 intervals, which gives the 18 and 21 below.
    frames(120);  // two seconds of scene time
    const std::vector<float>& at = sky->metAt;
    ASSERT_GE(at.size(), 18u);
    EXPECT_LE(at.size(), 21u);
    for (size_t i = 1; i < at.size(); ++i) {
        // A report can be late by the rest of a frame but never early, so the gap lies between 0.1
        // s and 0.1 s plus one frame.
        const float gap = at[i] - at[i - 1];
        EXPECT_GE(gap, 0.1f - 1e-4f) << "report " << i;
        EXPECT_LE(gap, 0.1f + kFrameDt + 1e-4f) << "report " << i;
    }
    for (vlGameObject* met : sky->met) EXPECT_EQ(met, bomb);
}

TEST_F(BulletTest, ShotDownBombExplodesWhileOneOnAHouseJustGoes) {
    // A house under the second bomb; the first bomb falls in the open.
    ProbeObject* house = ProbeObject::create("HouseBlockType", eng::Rect(500, 0, 200, 300));
    scene->addGameObject(house, 40);
    vlBullet* shot = drop(eng::Vec2(150, 800));
    // The handle is read before the second drop, whose own sound would otherwise be taken for this
    // one.
    const int shotSound = lastPlayHandle();
    vlBullet* landing = drop(eng::Vec2(600, 350), eng::Vec2(0, -300));
    const int landingSound = lastPlayHandle();
    ASSERT_FALSE(shot->isDestroyed());
    ASSERT_FALSE(landing->isDestroyed());
    // Both bombs are swept from the scene before the checks, which still read their position and
    // sound.
    eng::RefPtr<vlBullet> keepShot(shot), keepLanding(landing);

    // The gun's circle brings the first bomb down; it explodes in its next step.
    EXPECT_TRUE(shot->damage(vlCircle{shot->getPosition(), 60}, 100500, 1));
    EXPECT_LE(shot->getHealth(), 0);
    while (!landing->isDestroyed() && scene->getGameTime() < 5) frame();
    ASSERT_TRUE(landing->isDestroyed()) << "the bomb never reached the house";
    EXPECT_TRUE(shot->isDestroyed());

    // The house heard the landing bomb; only the shot one exploded and fell silent.
    EXPECT_NE(std::find(house->met.begin(), house->met.end(), landing), house->met.end());
    EXPECT_EQ(std::find(house->met.begin(), house->met.end(), shot), house->met.end());
    const auto effects = sceneEffects();
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_TRUE(isEffect(effects[0], "smokeBulletBang.plist"));
    EXPECT_EQ(effects[0]->getLocalZOrder(), 80);
    EXPECT_EQ(effects[0]->getPosition(), shot->getPosition()) << "at its last position";
    EXPECT_TRUE(effects[0]->isAutoRemoveOnFinish());
    // Exactly one stop, with the first bomb's handle: the bomb that landed leaves its sound
    // playing and keeps its sound number.
    EXPECT_EQ(stoppedHandles(), std::vector<int>{shotSound});
    EXPECT_EQ(shot->getSoundId(), eng::Audio::noEffectId());
    EXPECT_NE(landing->getSoundId(), eng::Audio::noEffectId());
    EXPECT_NE(landingSound, shotSound);
    EXPECT_TRUE(scene->getObjects().size() == 1 && scene->getObjects()[0] == house) << "both swept";

    // The explosion clears itself away once it has played.
    frames(120);
    EXPECT_TRUE(sceneEffects().empty());
}

TEST_F(BulletTest, BombExplodesAtOnceWhenNoBattleIsInProgress) {
    struct Case {
        const char* what;
        bool running, tutorial;
        bool explodes;
    };
    // A bomb goes on falling only with a battle running and the tutorial closed; each other
    // combination sets it off in its first step.
    const Case cases[] = {
        {"a battle in progress", true, false, false},
        {"no battle (demonstration)", false, false, true},
        {"the tutorial is open", true, true, true},
        {"neither", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useWindow(eng::Size(768, 1024));
        // Both flags are set before the bomb is stepped, since the step is where it looks at the
        // battle.
        scene->running = c.running;
        scene->tutorial = c.tutorial;
        vlBullet* bomb = vlBullet::create(eng::Vec2(384, 800), eng::Vec2());
        eng::RefPtr<vlBullet> keep(bomb);
        scene->addGameObject(bomb, 100);
        frame();  // admitted
        // Clears the calls of the set-up and of earlier cases, so the stops counted below come
        // from this one step.
        platform().recordingAudio().clearCalls();
        frame();  // its first step
        EXPECT_EQ(bomb->isDestroyed(), c.explodes);
        EXPECT_EQ(sceneEffects().size(), c.explodes ? 1u : 0u);
        EXPECT_EQ(audioCalls(Kind::Stop).size(), c.explodes ? 1u : 0u);
    }
}

TEST_F(BulletTest, BombInAPlainSceneSeesNoBattleAndExplodes) {
    // A plain scene has no battle state to offer, and the bomb treats that like a battle that is
    // not running.
    eng::RefPtr<vlGameScene> plain = vlGameScene::create();
    vlBullet* bomb = vlBullet::create(eng::Vec2(384, 800), eng::Vec2());
    eng::RefPtr<vlBullet> keep(bomb);
    plain->addGameObject(bomb, 100);
    // The first update admits the bomb and the second gives it its step, the same two stages as in
    // the other tests.
    plain->update(kFrameDt);
    plain->update(kFrameDt);
    EXPECT_TRUE(bomb->isDestroyed());
    EXPECT_EQ(bomb->getSoundId(), eng::Audio::noEffectId());
}

TEST_F(BulletTest, DestroyBulletMakesTheBombExplodeInItsNextStep) {
    vlBullet* bomb = drop(eng::Vec2(384, 800));
    // Only takes the health to 0. The bomb then ends as a shot one does: the next step adds the
    // explosion and the scene sweeps it in the same frame.
    bomb->destroyBullet();
    EXPECT_EQ(bomb->getHealth(), 0);
    EXPECT_FALSE(bomb->isDestroyed()) << "not at once";
    frame();
    EXPECT_EQ(sceneEffects().size(), 1u);
    EXPECT_TRUE(scene->getObjects().empty());
}

TEST_F(BulletTest, BombFallingBetweenTheHousesLeavesBelowTheBottomWithoutExploding) {
    vlBullet* bomb = drop(eng::Vec2(384, 40), eng::Vec2(0, -200));
    eng::RefPtr<vlBullet> keep(bomb);
    const float limit = -bomb->getContentSize().height * 0.5f;
    // Remembers the place before each frame. After the loop, the last place at or above the limit
    // and the present one below it show that the bomb left in the very step that crossed the line.
    float lastY = bomb->getPositionY();
    while (!bomb->isDestroyed() && scene->getGameTime() < 5) {
        lastY = bomb->getPositionY();
        frame();
    }
    ASSERT_TRUE(bomb->isDestroyed());
    EXPECT_GE(lastY, limit) << "still there while at or above the limit";
    EXPECT_LT(bomb->getPositionY(), limit);
    EXPECT_TRUE(sceneEffects().empty());
    // Leaving the window does not stop the falling sound; only an explosion does that.
    EXPECT_TRUE(audioCalls(Kind::Stop).empty());
}

TEST_F(BulletTest, OtherObjectsDoNotStopABomb) {
    // A plain object and another flying object that is no balloon.
    ProbeObject* plainObject = ProbeObject::create("SomethingElse", eng::Rect(300, 0, 200, 1100));
    scene->addGameObject(plainObject, 1);
    vlBullet* other = drop(eng::Vec2(384, 600));
    vlBullet* bomb = drop(eng::Vec2(384, 600));
    frames(10);
    EXPECT_FALSE(bomb->isDestroyed());
    EXPECT_FALSE(other->isDestroyed());
    // Without this check the test would also pass if the bombs had never touched the object.
    EXPECT_FALSE(plainObject->met.empty()) << "they did meet";
}

TEST_F(BulletTest, OnThe640WindowThePictureAndItsBoxAreLarger) {
    struct Case {
        eng::Size win;
        float scale;
    };
    // At 640 wide the scale is 640 / 1536 × 1.2 = 0.5, the same as at 768.
    const Case cases[] = {{{768, 1024}, 0.5f}, {{640, 960}, 640.0f / 1536 * 1.2f}, {{1536, 2048}, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.win.width);
        useWindow(c.win);
        eng::RefPtr<vlBullet> bomb = vlBullet::create(eng::Vec2(100, 500), eng::Vec2());
        eng::Sprite* picture = bomb->getSprite();
        EXPECT_FLOAT_EQ(picture->getScaleX(), c.scale);
        EXPECT_FLOAT_EQ(picture->getScaleY(), c.scale);
        const eng::Size image = picture->getContentSize();
        // The bomb's box is half the enlarged picture, so the factor 1.2 reaches it too. The
        // aircraft factory, in contrast, leaves the box at its set-up size.
        EXPECT_FLOAT_EQ(bomb->getContentSize().width, image.width * c.scale / 2) << "the box follows";
        EXPECT_FLOAT_EQ(bomb->getContentSize().height, image.height * c.scale / 2);
    }
}

}  // namespace
