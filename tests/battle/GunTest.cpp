// Guns: the hedge that ignores fire, the installed gun with its spot and barrel, shots by
// chance and never closer than 0.4 s, the flash, the aim samples shortly after a shot, the
// barrel showing the ring's mean and drifting back upright. At 768 × 1024 and at 640 × 960.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "BattleTestKit.h"
#include "battle/vlBattleEvent.h"
#include "battle/vlGun.h"
#include "eng/Audio.h"
#include "eng/Random.h"
#include "eng/Ref.h"
#include "eng/Sprite.h"
#include "eng/Texture.h"
#include "framework/vlEventManager.h"

namespace {

using battlekit::BattleTest;
using battlekit::imageOf;
using battlekit::kBattleWindows;
using battlekit::ProbeObject;
using Kind = eng::RecordedAudioCall::Kind;
using sltest::RandState;

// The battle's degrees: the barrel upright at `from` turned toward `target`.
float degreesToward(eng::Vec2 from, eng::Vec2 target) {
    // The cosine uses only the horizontal share of the distance, so 90 is taken off to make
    // upright zero and a target to the right positive. From (320, 100) to (620, 600), d is (-300,
    // -500), the cosine about -0.514 and the result about 31. The two points must differ, since
    // the length is a divisor.
    const eng::Vec2 d = from - target;
    return std::acos(d.x / d.length()) * 180 / 3.14f - 90;
}

class GunTest : public BattleTest {
protected:
    // A gun added as the battle adds it, at `at`, the scene clock past the first 0.4 s.
    vlGun* placeGun(eng::Vec2 at, bool install) {
        // Without `install` the gun stays a hedge. The wait to 0.5 s matters because a new gun's
        // last shot time is 0, so a gun asked to fire earlier would still be inside its 0.4 s gap.
        vlGun* gun = vlGun::create();
        scene->addGameObject(gun, 90);
        gun->setPosition(at);
        if (install) gun->setActive();
        while (scene->getGameTime() < 0.5f) frame();
        return gun;
    }
    // Burns draws until the next one makes a ready gun shoot (`shoots`) or not.
    static void nextDrawShoots(bool shoots) {
        // Looks at the coming draw and puts the state back, so the draw that fits is left for the
        // gun. Only draws that don't fit are used up. Remainders 81 to 99 shoot, 19 in 100.
        // Nothing else may draw between this call and `fire()`.
        for (;;) {
            const RandState state = RandState::now();
            const long r = eng::Random::next() % 100;
            state.restore();
            if ((r > 80) == shoots) return;
            eng::Random::next();
        }
    }
    // The event names no gun, so it reaches one only through its listening. Several sends here
    // fall within the same frame and the same scene time.
    static void fire(int times = 1) {
        for (int i = 0; i < times; ++i) vlEventManager::instance()->sendEvent(EventGunFired);
    }
    // Counts every recorded play call, so tests that fire repeatedly compare the count before and
    // after.
    size_t shots() { return audioCalls(Kind::Play).size(); }
};

TEST_F(GunTest, NewGunIsAHedgeThatIgnoresFireAndAim) {
    for (const eng::Size& window : kBattleWindows) {
        SCOPED_TRACE(window.width);
        useWindow(window);
        vlGun* gun = placeGun(eng::Vec2(300, 100), false);
        eng::Sprite* hedge = gun->getBarrel();
        ASSERT_NE(hedge, nullptr);
        EXPECT_EQ(imageOf(hedge), "hedg.png");
        EXPECT_EQ(hedge->getParent(), gun);
        EXPECT_FLOAT_EQ(hedge->getScaleX(), window.width / 1536);
        EXPECT_FLOAT_EQ(hedge->getPositionY(), 0.3f * hedge->getBoundingBox().size.height);
        EXPECT_EQ(hedge->getPositionX(), 0);
        EXPECT_FALSE(gun->isActive());
        // The hedge does listen, so the silence checked below comes from how it handles the event
        // and not from a missing subscription.
        EXPECT_TRUE(gun->isListening(EventGunFired));

        // 120 frames with three events each give 360 chances over about two seconds. An installed
        // gun would almost surely have shot in that time, so zero shots is not just luck.
        for (int i = 0; i < 120; ++i) {
            fire(3);
            gun->setPointToView(eng::Vec2(600, 700));
            frame();
        }
        EXPECT_EQ(shots(), 0u);
        EXPECT_FALSE(gun->isFiring());
        EXPECT_EQ(gun->getLastShotTime(), 0);
        EXPECT_EQ(gun->getBarrel(), hedge);
        EXPECT_EQ(imageOf(hedge), "hedg.png");
        EXPECT_EQ(hedge->getRotation(), 0);
        // Aiming was requested in each of those frames too, so a ring still full of zeros shows
        // that no sample was stored.
        for (float angle : gun->getAngles()) EXPECT_EQ(angle, 0);
    }
}

TEST_F(GunTest, SetActiveSwapsTheHedgeForTheSpotAndTheBarrel) {
    for (const eng::Size& window : kBattleWindows) {
        SCOPED_TRACE(window.width);
        useWindow(window);
        // Art is scaled by window width: 0.5 at 768 and about 0.417 at 640.
        const float k = window.width / 1536;
        vlGun* gun = placeGun(eng::Vec2(300, 100), false);
        // Holds a reference of its own, so the hedge can still be asked for its parent after the
        // gun has let it go.
        eng::RefPtr<eng::Sprite> hedge(gun->getBarrel());
        gun->setActive();
        EXPECT_TRUE(gun->isActive());
        EXPECT_EQ(hedge->getParent(), nullptr) << "the hedge is gone";
        ASSERT_EQ(gun->getChildrenCount(), 2u);
        auto* spot = dynamic_cast<eng::Sprite*>(gun->getChildren()[0]);
        ASSERT_NE(spot, nullptr);
        EXPECT_EQ(imageOf(spot), "gun_spot.png");
        EXPECT_FLOAT_EQ(spot->getScaleX(), k);
        EXPECT_EQ(spot->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
        EXPECT_EQ(spot->getPosition(), eng::Vec2(0, 0));
        eng::Sprite* barrel = gun->getBarrel();
        EXPECT_EQ(gun->getChildren()[1], barrel) << "drawn over the spot";
        EXPECT_EQ(imageOf(barrel), "gun_off.png");
        EXPECT_FLOAT_EQ(barrel->getScaleX(), k);
        EXPECT_FLOAT_EQ(barrel->getScaleY(), k);
        // The barrel is anchored close to its bottom edge, unlike the centred spot, while both sit
        // at the gun's own origin.
        EXPECT_EQ(barrel->getAnchorPoint(), eng::Vec2(0.5f, 0.01f));
        EXPECT_EQ(barrel->getPosition(), eng::Vec2(0, 0));

        // A second call must neither add children nor replace the barrel, or pointers already held
        // to it would go stale.
        gun->setActive();
        EXPECT_EQ(gun->getBarrel(), barrel) << "once only";
        EXPECT_EQ(gun->getChildrenCount(), 2u);
    }
}

// The draws of one shot: the chance, the sound, the flash picture.
TEST_F(GunTest, ReadyGunShootsOnALuckyDraw) {
    vlGun* gun = placeGun(eng::Vec2(300, 100), true);
    nextDrawShoots(false);
    fire();
    EXPECT_EQ(shots(), 0u) << "81 in 100 draws do not shoot";
    EXPECT_FALSE(gun->isFiring());
    EXPECT_EQ(imageOf(gun->getBarrel()), "gun_off.png");

    for (int i = 0; i < 8; ++i) {
        while (scene->getGameTime() - gun->getLastShotTime() <= 0.4f) frame();
        // Prepared only after the waiting frames, so nothing run during them can use up the chosen
        // draw.
        nextDrawShoots(true);
        // Rehearses the gun's three draws in their order, skipping the chance draw, then rewinds
        // so the gun gets the same numbers. A sound draw of 0 means gun_shoot_01.mp3; a flash draw
        // of 51 means gun_on_01.png and 50 means gun_on_02.png. An extra or reordered draw in the
        // gun would break these predictions.
        const RandState state = RandState::now();
        eng::Random::next();
        const long sound = eng::Random::next() % 2, flash = eng::Random::next() % 100;
        state.restore();
        const size_t before = shots();
        fire();
        ASSERT_EQ(shots(), before + 1);
        const auto play = audioCalls(Kind::Play).back();
        EXPECT_EQ(fileName(play.path), "gun_shoot_0" + std::to_string(sound + 1) + ".mp3");
        EXPECT_FALSE(play.loop);
        EXPECT_FLOAT_EQ(play.pitch, 1);
        EXPECT_FLOAT_EQ(play.gain, 1);
        EXPECT_EQ(gun->getLastShotTime(), scene->getGameTime());
        EXPECT_TRUE(gun->isFiring());
        EXPECT_EQ(imageOf(gun->getBarrel()), flash > 50 ? "gun_on_01.png" : "gun_on_02.png");
        // The pictures are swapped on one sprite, so its size has to follow the new texture.
        EXPECT_EQ(gun->getBarrel()->getContentSize(), gun->getBarrel()->getTexture()->getContentSize());

        // The flash lasts 0.2 s of scene time.
        while (scene->getGameTime() - gun->getLastShotTime() <= 0.2f) {
            EXPECT_TRUE(gun->isFiring());
            frame();
        }
        EXPECT_FALSE(gun->isFiring());
        EXPECT_EQ(imageOf(gun->getBarrel()), "gun_off.png");
    }
}

// Three hits a frame for five seconds, as when the circle holds three aircraft.
TEST_F(GunTest, ShotsAreNeverCloserThanFourTenthsOfASecond) {
    for (const eng::Size& window : kBattleWindows) {
        SCOPED_TRACE(window.width);
        useWindow(window);
        placeGun(eng::Vec2(300, 100), true);
        std::vector<float> at;
        while (scene->getGameTime() < 5.5f) {
            const size_t before = shots();
            // Once the first of the three events shoots, the other two come at the same scene time
            // and must be refused by the gap.
            fire(3);
            ASSERT_LE(shots(), before + 1) << "at most one shot a frame";
            if (shots() > before) at.push_back(scene->getGameTime());
            frame();
        }
        // Three draws succeed at least once in about 47 of 100 frames (1 - 0.81³), so a shot
        // follows soon after each gap. Five seconds give about eleven; six leaves room for bad
        // luck.
        ASSERT_GE(at.size(), 6u) << "about one shot every 0.45 s";
        for (size_t i = 1; i < at.size(); ++i) EXPECT_GT(at[i] - at[i - 1], 0.4f) << i;
        for (const auto& play : audioCalls(Kind::Play)) {
            const std::string name = fileName(play.path);
            EXPECT_TRUE(name == "gun_shoot_01.mp3" || name == "gun_shoot_02.mp3") << name;
        }
    }
}

// A gun on a parent aims from where it stands in the scene; it samples every 0.02 s while
// the flash lasts, shows the mean of its ten samples, and drifts back upright in about 4 s.
TEST_F(GunTest, BarrelSwingsTowardTheCircleAndReturnsToRest) {
    struct Case {
        const char* what;
        eng::Vec2 target;
        bool clockwise;
    };
    const Case cases[] = {
        {"right and up", {620, 600}, true},
        {"left and up", {40, 500}, false},
    };
    for (const eng::Size& window : kBattleWindows) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(int(window.width)));
            useWindow(window);
            ProbeObject* station = ProbeObject::create("", eng::Rect());
            scene->addGameObject(station, 50);
            station->setPosition(eng::Vec2(100, 40));
            vlGun* gun = vlGun::create();
            scene->addGameObjectToObj(gun, station, 0);
            gun->setPosition(eng::Vec2(220, 60));
            gun->setActive();
            while (scene->getGameTime() < 0.5f) frame();
            // The station at (100, 40) plus the gun's (220, 60) gives (320, 100). A gun aiming
            // from its local position would get about 36.6 degrees for the first target instead of
            // 31.
            const float expected = degreesToward(eng::Vec2(320, 100), c.target);

            const int restIndex = gun->getAngleIndex();
            gun->setPointToView(c.target);
            EXPECT_EQ(gun->getAngleIndex(), restIndex) << "no aiming before a shot";
            nextDrawShoots(true);
            fire();
            const float shotAt = gun->getLastShotTime();
            std::vector<float> sampledAt;
            // These frames run twice as long as the flash, so the second half shows that sampling
            // stops. A changed ring index is the sign that a call stored a sample.
            for (int i = 0; i < 24; ++i) {  // 0.4 s of frames, the circle on the target
                const int index = gun->getAngleIndex();
                gun->setPointToView(c.target);
                if (gun->getAngleIndex() != index) sampledAt.push_back(scene->getGameTime());
                frame();
            }
            // A frame is about 0.0167 s, shorter than the 0.02 s spacing, so every second frame
            // samples: about six in 0.2 s. Staying within ten also means no slot is written twice,
            // which the count below relies on.
            ASSERT_GE(sampledAt.size(), 5u);
            ASSERT_LE(sampledAt.size(), 10u);
            for (size_t i = 0; i < sampledAt.size(); ++i) {
                EXPECT_LT(sampledAt[i] - shotAt, 0.2f) << "only while the flash lasts";
                if (i > 0) {
                    EXPECT_GT(sampledAt[i] - sampledAt[i - 1], 0.02f);
                }
            }
            int sampled = 0;
            for (float angle : gun->getAngles()) {
                // Neither target gives an angle of 0, so a zero marks a slot without a sample.
                if (angle == 0) continue;
                EXPECT_NEAR(angle, expected, 1e-3);
                ++sampled;
            }
            EXPECT_EQ(sampled, static_cast<int>(sampledAt.size()));
            const float swung = gun->getBarrel()->getRotation();
            // Empty slots count as upright in the mean. With six samples of 31 degrees the barrel
            // shows 31 × 6 / 10, about 18.6.
            EXPECT_NEAR(swung, expected * sampled / 10, 1e-3) << "the mean of the ring";
            EXPECT_EQ(swung > 0, c.clockwise);

            // Back upright, a tenth every 0.4 s, never overshooting.
            float last = swung;
            float restAt = -1;
            // The gun is no longer told to aim here, so only the drift moves the barrel. Six
            // seconds leaves time beyond the 4.8 s limit checked below.
            while (scene->getGameTime() < shotAt + 6) {
                frame();
                const float now = gun->getBarrel()->getRotation();
                EXPECT_LE(std::fabs(now), std::fabs(last) + 1e-4f);
                EXPECT_TRUE(now == 0 || (now > 0) == c.clockwise);
                if (now == 0 && restAt < 0) restAt = scene->getGameTime();
                last = now;
            }
            ASSERT_GT(restAt, 0) << "never came back";
            // Ten steps of 0.4 s make 4 s; the limits leave room on both sides for frame timing.
            EXPECT_GT(restAt - shotAt, 3.5f);
            EXPECT_LT(restAt - shotAt, 4.8f);
        }
    }
}

TEST_F(GunTest, StraightAboveIsNotQuiteUpright) {
    vlGun* gun = placeGun(eng::Vec2(300, 100), true);
    nextDrawShoots(true);
    fire();
    // Read before aiming, because the sample goes into the slot the index points at and the index
    // then moves on.
    const int index = gun->getAngleIndex();
    gun->setPointToView(eng::Vec2(300, 700));
    // Straight above, the cosine is 0 and its angle pi / 2; times 180 / 3.14 that is about
    // 90.0457, leaving 0.0457 after the 90 is taken off.
    EXPECT_NEAR(gun->getAngles()[static_cast<size_t>(index)], 0.0457f, 1e-3) << "3.14, not pi";
}

}  // namespace
