// Barrage balloons: the set-up, the rise into the post, the hold, the exit after a minute, and
// the bursts (bombs, a battle reset) with exactly one EventBalloonDestroyed each.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "BattleTestKit.h"
#include "battle/vlAerostat.h"
#include "battle/vlBangCloud.h"
#include "battle/vlBattleEvent.h"
#include "battle/vlBullet.h"
#include "battle/vlFlying.h"
#include "eng/Audio.h"
#include "eng/ParticleSystem.h"
#include "eng/Random.h"
#include "eng/Ref.h"
#include "eng/Sprite.h"
#include "eng/Texture.h"
#include "framework/vlEventManager.h"

namespace {

using battlekit::BattleTest;
using battlekit::EventCounter;
using battlekit::ProbeObject;
using sltest::RandState;

const eng::Vec2 kHouseTop(384, 300);

class AerostatTest : public BattleTest {
protected:
    // A balloon given its post over kHouseTop and added as the battle adds it.
    vlAerostat* raise() {
        vlAerostat* balloon = vlAerostat::create();
        balloon->moveTo(kHouseTop);
        scene->addGameObject(balloon, 110);
        return balloon;
    }
    // Steps until the balloon holds its post.
    void untilPosted(vlAerostat* balloon) {
        while (balloon->getPositionY() < balloon->getTarget().y && scene->getGameTime() < 10) frame();
    }
};

TEST_F(AerostatTest, SetUpPicksOneOfTwoPicturesAndSubscribesToTheReset) {
    const RandState state = RandState::now();
    const long r = eng::Random::next();
    state.restore();
    const int balloons = vlFlying::getCountObjByType(FlyingAerostat);
    eng::RefPtr<vlAerostat> balloon = vlAerostat::create();
    ASSERT_TRUE(balloon);
    EXPECT_EQ(balloon->getType(), "FlyingType");
    EXPECT_EQ(balloon->getFlyingType(), FlyingAerostat);
    EXPECT_EQ(vlFlying::getCountObjByType(FlyingAerostat), balloons + 1);
    EXPECT_EQ(balloon->getHealth(), 0) << "the gun's circle does not affect it";
    EXPECT_FALSE(balloon->damage(vlCircle{balloon->getPosition(), 100}, 150, 1));
    EXPECT_FLOAT_EQ(balloon->getVelocity().y, 1024.0f / 18);
    EXPECT_EQ(balloon->getStartTime(), -1);
    EXPECT_TRUE(balloon->isListening(EventBattleReset));

    eng::Sprite* picture = balloon->getSprite();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(fileName(picture->getTexture()->getPath()), "balloon0" + std::to_string(r % 2 + 1) + ".png");
    EXPECT_FLOAT_EQ(picture->getScaleX(), 0.5f);
    EXPECT_EQ(balloon->getContentSize(), picture->getBoundingBox().size);
}

TEST_F(AerostatTest, MoveToPostsItAboveTheHouseAndStartsItLowerAtHalfSize) {
    eng::RefPtr<vlAerostat> balloon = vlAerostat::create();
    balloon->moveTo(kHouseTop);
    EXPECT_FLOAT_EQ(balloon->getTarget().x, 384);
    EXPECT_FLOAT_EQ(balloon->getTarget().y, 300 + 1024 * 0.05f);
    EXPECT_FLOAT_EQ(balloon->getPositionX(), 384);
    EXPECT_FLOAT_EQ(balloon->getPositionY(), 300 + 1024 * 0.05f - 1024 * 0.1f);
    EXPECT_FLOAT_EQ(balloon->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(balloon->getScaleY(), 0.5f);
}

TEST_F(AerostatTest, RisesIntoItsPostGrowingThenHolds) {
    vlAerostat* balloon = raise();
    const float h = 1024, vy = h / 18;
    const float start = balloon->getPositionY(), target = balloon->getTarget().y;
    frame();  // admitted
    int rising = 0;
    while (balloon->getPositionY() < target) {
        const float y = balloon->getPositionY();
        const float p = (y - (target - h * 0.1f)) / (h * 0.1f);
        frame();
        ++rising;
        ASSERT_NEAR(balloon->getPositionY(), y + vy * kFrameDt, 1e-3);
        ASSERT_NEAR(balloon->getScaleX(), 0.5f + 0.5f * p, 1e-5) << "the share climbed before this step";
        ASSERT_LT(rising, 200) << "never reached its post";
    }
    EXPECT_NEAR(balloon->getStartTime(), scene->getGameTime() - (rising - 1) * kFrameDt, 1e-4)
        << "its first step";
    // 0.1 H at H / 18 per second: 1.8 s.
    EXPECT_NEAR(rising * kFrameDt, 1.8f, 2 * kFrameDt);
    EXPECT_GT(balloon->getScaleX(), 0.98f);
    EXPECT_LE(balloon->getScaleX(), 1.0f);
    EXPECT_LT(balloon->getPositionY() - target, vy * kFrameDt) << "overshoots by one step at most";
    EXPECT_GT(balloon->getPositionY(), start);

    const eng::Vec2 posted = balloon->getPosition();
    const float scale = balloon->getScaleX();
    frames(600);  // ten more seconds
    EXPECT_EQ(balloon->getPosition(), posted);
    EXPECT_EQ(balloon->getScaleX(), scale);
}

TEST_F(AerostatTest, AfterAMinuteItSinksAndShrinksAwayWithoutTheEvent) {
    EventCounter destroyed(EventBalloonDestroyed);
    vlAerostat* balloon = raise();
    eng::RefPtr<vlAerostat> keep(balloon);
    frame();
    frame();  // its first step: the start time
    const float start = balloon->getStartTime();
    ASSERT_FLOAT_EQ(start, scene->getGameTime());
    untilPosted(balloon);
    while (scene->getGameTime() - start <= 60) frame();
    EXPECT_FALSE(balloon->isDestroyed());

    // The sinking second: y falls by vy dt a step, scale 0.5 × (1 − (age − 60)).
    do {
        const float lastY = balloon->getPositionY();
        frame();
        const float age = scene->getGameTime() - start;
        EXPECT_NEAR(balloon->getScaleX(), 0.5f - 0.5f * (age - 60), 1e-3);
        EXPECT_NEAR(balloon->getPositionY(), lastY - 1024.0f / 18 * kFrameDt, 1e-3);
        ASSERT_LT(age, 62) << "never left";
    } while (!balloon->isDestroyed());
    const float age = scene->getGameTime() - start;
    EXPECT_GE(age, 61 - 1e-3);
    EXPECT_LE(age, 61 + kFrameDt + 1e-3);
    EXPECT_EQ(destroyed.count, 0);
    EXPECT_TRUE(scene->getObjects().empty());
}

TEST_F(AerostatTest, TwoBombsInOneFrameBurstItOnceAndTheSecondFallsOn) {
    EventCounter destroyed(EventBalloonDestroyed);
    vlAerostat* balloon = raise();
    untilPosted(balloon);
    const eng::Vec2 at = balloon->getPosition();
    // Both bombs start inside the balloon's box and report on their first step.
    vlBullet* first = vlBullet::create(at + eng::Vec2(0, 5), eng::Vec2());
    vlBullet* second = vlBullet::create(at + eng::Vec2(0, 5), eng::Vec2());
    eng::RefPtr<vlBullet> keepFirst(first), keepSecond(second);
    scene->addGameObject(first, 100);
    scene->addGameObject(second, 100);
    frame();  // admitted
    frame();  // both report in this step
    EXPECT_EQ(destroyed.count, 1);
    EXPECT_TRUE(first->isDestroyed());
    EXPECT_FALSE(second->isDestroyed()) << "the balloon was gone when the second bomb looked";
    EXPECT_NE(first->getSoundId(), eng::Audio::noEffectId()) << "a bomb stopped this way does not explode";
    const auto effects = sceneEffects();
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_TRUE(isEffect(effects[0], "smokeHouseBang.plist"));
    EXPECT_EQ(effects[0]->getPosition(), at);
    EXPECT_EQ(effects[0]->getLocalZOrder(), 80);

    const float y = second->getPositionY();
    frame();
    EXPECT_LT(second->getPositionY(), y) << "keeps falling";
    EXPECT_EQ(destroyed.count, 1);
}

// A bomb shot down reports its last movement in the step it explodes in; like a house, the
// balloon ignores it (and a bomb a reset made harmless).
TEST_F(AerostatTest, ABombThatCanDoNoMoreHarmDoesNotBurstIt) {
    struct Case {
        const char* what;
        std::function<void(vlBullet*)> disarm;
    };
    const Case cases[] = {
        {"shot down by the circle", [](vlBullet* b) { b->damage(vlCircle{b->getPosition(), 100}, 100500, 1); }},
        {"made harmless by a reset", [](vlBullet* b) { b->setDamageable(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EventCounter destroyed(EventBalloonDestroyed);
        vlAerostat* balloon = raise();
        eng::RefPtr<vlAerostat> keepBalloon(balloon);
        untilPosted(balloon);
        vlBullet* bomb = vlBullet::create(balloon->getPosition() + eng::Vec2(0, 5), eng::Vec2());
        eng::RefPtr<vlBullet> keepBomb(bomb);
        scene->addGameObject(bomb, 100);
        frame();  // admitted
        c.disarm(bomb);
        frame();  // it reports its movement inside the balloon's box
        ASSERT_TRUE(balloon->getBoundingBox().intersectsRect(bomb->getBoundingBox()));
        EXPECT_FALSE(balloon->isDestroyed());
        EXPECT_EQ(destroyed.count, 0);
        for (eng::ParticleSystem* effect : sceneEffects())
            EXPECT_FALSE(isEffect(effect, "smokeHouseBang.plist")) << "no burst";
        balloon->destroy();
        bomb->destroy();
        frame();
    }
}

TEST_F(AerostatTest, OnlyBombsBurstIt) {
    EventCounter destroyed(EventBalloonDestroyed);
    vlAerostat* balloon = raise();
    untilPosted(balloon);
    // A house and a flak cloud overlapping it, each reported as moved.
    ProbeObject* probe = ProbeObject::create("HouseBlockType", balloon->getBoundingBox());
    scene->addGameObject(probe, 1);
    vlBangCloud* cloud = vlBangCloud::create(balloon->getPosition(), eng::Size(), true);
    scene->addGameObject(cloud, 90);
    frame();
    scene->gameObjectMoved(probe);
    scene->gameObjectMoved(cloud);
    EXPECT_FALSE(probe->met.empty());
    ASSERT_TRUE(balloon->getBoundingBox().intersectsRect(cloud->getBoundingBox()));
    EXPECT_FALSE(balloon->isDestroyed());
    EXPECT_EQ(destroyed.count, 0);
}

TEST_F(AerostatTest, ABattleResetRemovesItWithOneEvent) {
    EventCounter destroyed(EventBalloonDestroyed);
    vlAerostat* balloon = raise();
    frame();
    // A listener after the balloon still hears the reset: the balloon takes no event.
    EventCounter laterListener(EventBattleReset);
    vlEventManager::instance()->sendEvent(EventBattleReset);
    EXPECT_TRUE(balloon->isDestroyed());
    EXPECT_EQ(destroyed.count, 1);
    EXPECT_EQ(laterListener.count, 1);
    frame();
    EXPECT_TRUE(scene->getObjects().empty());
    vlEventManager::instance()->sendEvent(EventBattleReset);
    EXPECT_EQ(destroyed.count, 1) << "swept: no longer subscribed";
}

// A reset can reach a balloon that already left in the same step, before the sweep (the last
// floor falling inside a bomb's step resets the battle there): it is not reported twice, and
// a balloon whose minute ran out is not reported at all.
TEST_F(AerostatTest, AResetInTheStepItLeftDoesNotReportItAgain) {
    struct Case {
        const char* what;
        bool byBomb;
        int events;
    };
    const Case cases[] = {{"burst by a bomb", true, 1}, {"its minute ran out", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useWindow(eng::Size(768, 1024));
        EventCounter destroyed(EventBalloonDestroyed);
        vlAerostat* balloon = raise();
        eng::RefPtr<vlAerostat> keep(balloon);
        untilPosted(balloon);
        if (c.byBomb) {
            scene->addGameObject(vlBullet::create(balloon->getPosition(), eng::Vec2()), 100);
        } else {
            while (scene->getGameTime() - balloon->getStartTime() < 60.9f) frame();
        }
        // Stepped after the balloon and the bomb: sends the reset once the balloon has gone.
        ProbeObject* resetter = ProbeObject::create("", eng::Rect());
        resetter->onStep = [&](float) {
            if (balloon->isDestroyed()) vlEventManager::instance()->sendEvent(EventBattleReset);
        };
        scene->addGameObject(resetter, 1);
        while (!balloon->isDestroyed() && scene->getGameTime() < 70) frame();
        ASSERT_TRUE(balloon->isDestroyed());
        EXPECT_EQ(destroyed.count, c.events);
    }
}

TEST_F(AerostatTest, OnThe640WindowItIsNotEnlarged) {
    useWindow(eng::Size(640, 960));
    eng::RefPtr<vlAerostat> balloon = vlAerostat::create();
    EXPECT_FLOAT_EQ(balloon->getSprite()->getScaleX(), 640.0f / 1536);
    EXPECT_EQ(balloon->getContentSize(), balloon->getSprite()->getBoundingBox().size);
    EXPECT_FLOAT_EQ(balloon->getVelocity().y, 960.0f / 18);
    balloon->moveTo(eng::Vec2(100, 200));
    EXPECT_FLOAT_EQ(balloon->getPositionY(), 200 + 960 * 0.05f - 960 * 0.1f);
}

}  // namespace
