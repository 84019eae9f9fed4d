// Flying objects: the damage rule, the live count per kind, the battle seen from an object,
// and the aircraft base (its damage, the kill effects, the flak jolt and the factory).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "BattleTestKit.h"
#include "battle/FlyingType.h"
#include "battle/vlAirplane.h"
#include "battle/vlBattleState.h"
#include "battle/vlBullet.h"
#include "battle/vlFlying.h"
#include "battle/vlScreenScale.h"
#include "eng/ParticleSystem.h"
#include "eng/Random.h"
#include "eng/Ref.h"
#include "eng/Sprite.h"
#include "eng/Texture.h"

namespace {

using battlekit::BattleTest;
using battlekit::imageOf;
using battlekit::TestBattleScene;
using sltest::RandState;

// A flying object of any kind, with no behaviour of its own.
class PlainFlying : public vlFlying {
public:
    // With `counted` false the kind is never named, so the object stays at kind 0 without having
    // been added to any count. The result is autoreleased: a test that drains the pool needs its
    // own reference.
    static PlainFlying* create(FlyingType kind, bool counted = true) {
        auto* f = new PlainFlying();
        f->initFlying();
        if (counted) f->setFlyingType(kind);
        return eng::autoreleased(f);
    }
    using vlFlying::setFlyingType;
    // Plants the state of an earlier hit, so a test can tell a state that was cleared from one
    // that was left alone.
    void setHit(float factor, bool attacked) {
        hitFactor = factor;
        underAttack = attacked;
    }
};

// An aircraft with a picture, set up the way the real ones are; `fails` makes its set-up fail.
class TestPlane : public vlAirplane {
public:
    // `fails` has to be set before createWith(), because init() reads it there. A failed set-up
    // comes back as null, which the cast passes on unchanged.
    static TestPlane* make(FlyingType kind, bool fails = false) {
        auto* plane = new TestPlane();
        plane->fails = fails;
        return static_cast<TestPlane*>(createWith(plane, kind));
    }
    // The kind is named, and so counted, before the set-up can report failure. A failed aircraft
    // therefore has a count to give back, which the factory test relies on.
    bool init(FlyingType kind) override {
        initFlying();
        setFlyingType(kind);
        health = 100;
        score = 2;
        addPicture(kind == FlyingFighter ? "fighter01.png" : "bomber.png", designScale());
        // The box is taken from the picture at its design scale, before the factory has a chance
        // to enlarge it.
        setContentSize(sprite->getBoundingBox().size);
        flightLine = eng::Vec2(300, 600);
        return !fails;
    }
    bool fails = false;
};

class FlyingTest : public BattleTest {};

TEST_F(FlyingTest, InitFlyingTagsTheObjectAndMakesItDamageable) {
    // No hit points are set, and damage() ignores an object with health 0, so each kind has to
    // give itself health before it can be hit.
    PlainFlying* f = PlainFlying::create(FlyingBullet);
    EXPECT_EQ(f->getType(), "FlyingType");
    EXPECT_EQ(f->getFlyingType(), FlyingBullet);
    EXPECT_TRUE(f->isDamageable());
    EXPECT_EQ(f->getScore(), 0);
    EXPECT_EQ(f->getSprite(), nullptr);
    EXPECT_EQ(f->getHealth(), 0) << "initFlying sets no hit points";
}

// The rule, case by case: the circle is centred at the origin and the object stands at
// (d, 0); it starts with the hit state of a previous frame (hitFactor 0.7, under attack).
TEST_F(FlyingTest, DamageRuleFollowsTheDistanceToTheCircle) {
    struct Case {
        const char* what;
        float d, radius, health;
        bool damageable;
        float power, dt;
        bool hit;
        float hitFactor, healthAfter;
        bool underAttack;
    };
    // The hit factor is 1 - d / radius and the loss is power × factor × dt. Half way out that is
    // 150 × 0.5 × 0.1 = 7.5, so 100 falls to 92.5 and 1 falls to -6.5.
    const Case cases[] = {
        {"at the centre: full power", 0, 100, 100, true, 150, 0.1f, true, 1, 85, true},
        {"half way out: half power", 50, 100, 100, true, 150, 0.1f, true, 0.5f, 92.5f, true},
        {"just inside the rim", 99, 100, 100, true, 150, 0.1f, true, 0.01f, 99.85f, true},
        {"on the rim: a miss", 100, 100, 100, true, 150, 0.1f, false, 0, 100, false},
        {"outside: a miss", 150, 100, 100, true, 150, 0.1f, false, 0, 100, false},
        {"health 1 to exactly 0: the killing hit", 0, 100, 1, true, 10, 0.1f, true, 1, 0, false},
        {"health 1 to below 0", 50, 100, 1, true, 150, 0.1f, true, 0.5f, -6.5f, false},
        {"health 0: ignored, state kept", 0, 100, 0, true, 150, 0.1f, false, 0.7f, 0, true},
        {"health below 0: ignored", 0, 100, -5, true, 150, 0.1f, false, 0.7f, -5, true},
        {"not damageable: ignored, state kept", 0, 100, 100, false, 150, 0.1f, false, 0.7f, 100, true},
        {"a circle of radius 0 hurts nothing", 0, 0, 100, true, 150, 0.1f, false, 0, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlainFlying* f = PlainFlying::create(FlyingBomber);
        f->setPosition(eng::Vec2(c.d, 0));
        f->setHealth(c.health);
        f->setDamageable(c.damageable);
        // The planted state separates the two ways of not being hit: a miss clears it to 0 and
        // false, while an object that is ignored keeps 0.7 and true. A killing hit counts as a hit
        // but ends the attack.
        f->setHit(0.7f, true);
        EXPECT_EQ(f->damage(vlCircle{eng::Vec2(0, 0), c.radius}, c.power, c.dt), c.hit);
        EXPECT_NEAR(f->getHitFactor(), c.hitFactor, 1e-6);
        EXPECT_NEAR(f->getHealth(), c.healthAfter, 1e-4);
        EXPECT_EQ(f->isUnderAttack(), c.underAttack);
    }
}

TEST_F(FlyingTest, DistanceIsMeasuredInBothAxes) {
    PlainFlying* f = PlainFlying::create(FlyingBomber);
    f->setHealth(100);
    f->setPosition(eng::Vec2(130, 240));  // 3-4-5 triangle from (100, 200): d = 50
    // The factor is 1 - 50 / 100 = 0.5, so a power of 100 over one second takes 50. Measured along
    // x alone the distance would be 30 and the factor 0.7.
    EXPECT_TRUE(f->damage(vlCircle{eng::Vec2(100, 200), 100}, 100, 1));
    EXPECT_FLOAT_EQ(f->getHitFactor(), 0.5f);
    EXPECT_FLOAT_EQ(f->getHealth(), 50);
}

TEST_F(FlyingTest, LiveCountFollowsCreationAndDeferredDeletion) {
    // Counts are shared by all flying objects, so the test compares with the value at its start
    // instead of with zero.
    const int before = vlFlying::getCountObjByType(FlyingBomber);
    PlainFlying* a = PlainFlying::create(FlyingBomber);
    PlainFlying* b = PlainFlying::create(FlyingBomber);
    scene->addGameObject(a, 1);
    scene->addGameObject(b, 1);
    EXPECT_EQ(vlFlying::getCountObjByType(FlyingBomber), before + 2);
    // Admits both objects, so that the removals below go through the scene's sweep.
    frame();

    a->destroy();
    EXPECT_EQ(vlFlying::getCountObjByType(FlyingBomber), before + 2) << "destroy() only asks for removal";
    // The sweep deletes the first object for good; its pointer must not be used from here on.
    frame();
    EXPECT_EQ(vlFlying::getCountObjByType(FlyingBomber), before + 1) << "swept and deleted in the frame";
    EXPECT_EQ(scene->getObjects().size(), 1u);

    b->destroy();
    frame();
    EXPECT_EQ(vlFlying::getCountObjByType(FlyingBomber), before);
}

TEST_F(FlyingTest, CountIsZeroForKindsNeverMadeAndNeverGoesNegative) {
    EXPECT_EQ(vlFlying::getCountObjByType(static_cast<FlyingType>(42)), 0);

    // An object that never named its kind (it is left at kind 0) takes nothing from kind 0.
    const int bigBombers = vlFlying::getCountObjByType(FlyingBigBomber);
    // A counted object of kind 0 is kept alive while the uncounted one dies, so a count wrongly
    // taken from kind 0 would show.
    eng::RefPtr<PlainFlying> counted = PlainFlying::create(FlyingBigBomber);
    { eng::RefPtr<PlainFlying> uncounted = PlainFlying::create(FlyingBigBomber, false); }
    // Drops the pool's references: the uncounted object is deleted here, and the counted one is
    // left with the test's reference alone, so the reset below deletes it at once.
    eng::AutoreleasePool::instance().drain();
    EXPECT_EQ(vlFlying::getCountObjByType(FlyingBigBomber), bigBombers + 1);
    counted.reset();
    EXPECT_EQ(vlFlying::getCountObjByType(FlyingBigBomber), bigBombers);
}

TEST_F(FlyingTest, NamingAnotherKindMovesTheCount) {
    const int bombs = vlFlying::getCountObjByType(FlyingBullet);
    const int clouds = vlFlying::getCountObjByType(FlyingBangCloud);
    eng::RefPtr<PlainFlying> f = PlainFlying::create(FlyingBullet);
    // Naming a second kind takes the object out of the first count before adding it to the other.
    // Otherwise the bomb count would stay one too high after the object is gone.
    f->setFlyingType(FlyingBangCloud);
    EXPECT_EQ(vlFlying::getCountObjByType(FlyingBullet), bombs);
    EXPECT_EQ(vlFlying::getCountObjByType(FlyingBangCloud), clouds + 1);
    f.reset();
    // The pool still holds a reference after the reset; the object dies, and its count falls, when
    // the pool is drained.
    eng::AutoreleasePool::instance().drain();
    EXPECT_EQ(vlFlying::getCountObjByType(FlyingBangCloud), clouds);
}

TEST_F(FlyingTest, AnObjectFindsTheBattleThroughItsScene) {
    PlainFlying* inBattle = PlainFlying::create(FlyingBomber);
    scene->addGameObject(inBattle, 1);
    // Adding the object is enough, no frame is needed. The cast turns the scene into its battle
    // side, so both pointers are compared as the same type.
    EXPECT_EQ(vlBattleState::of(inBattle), static_cast<vlBattleState*>(scene.get()));

    eng::RefPtr<vlGameScene> plain = vlGameScene::create();
    PlainFlying* elsewhere = PlainFlying::create(FlyingBomber);
    plain->addGameObject(elsewhere, 1);
    EXPECT_EQ(vlBattleState::of(elsewhere), nullptr);
    // An object in no scene has no battle, and neither has a null object: both give null, so a
    // caller has to check the result.
    EXPECT_EQ(vlBattleState::of(PlainFlying::create(FlyingBomber)), nullptr);
    EXPECT_EQ(vlBattleState::of(nullptr), nullptr);
}

// Health lost in one second at the circle's centre = the power an object takes: the gun
// level and the cannon strengthen fire against aircraft, the target bonus against bombs.
TEST_F(FlyingTest, BattleStrengthensFireByGunLevelAndBonus) {
    struct Case {
        const char* what;
        int gunLevel;
        bool bonus;
        vlBonusType kind;
        float aircraftPower, bombPower;
    };
    // Each gun level adds 20 and the cannon raises the base from 150 to 300. The level's share is
    // not doubled: level 3 with the cannon is 300 + 3 × 20 = 360, not 420. Bombs ignore the gun
    // level and answer to the target bonus alone.
    const Case cases[] = {
        {"level 0, no bonus", 0, false, BonusLens, 150, 150},
        {"level 1", 1, false, BonusLens, 170, 150},
        {"level 4", 4, false, BonusLens, 230, 150},
        {"level 0 with the cannon", 0, true, BonusCannon, 300, 150},
        {"level 3 with the cannon", 3, true, BonusCannon, 360, 150},
        {"level 0 with the target bonus", 0, true, BonusTarget, 150, 300},
        {"level 2 with the target bonus", 2, true, BonusTarget, 190, 300},
        {"level 2 with the lens bonus", 2, true, BonusLens, 190, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene->gunLevel = c.gunLevel;
        scene->bonusActive = c.bonus;
        scene->activeBonus = c.kind;
        TestPlane* plane = TestPlane::make(FlyingBomber);
        ASSERT_NE(plane, nullptr);
        vlBullet* bomb = vlBullet::create(eng::Vec2(300, 600), eng::Vec2());
        // A list in braces needs one common type, hence the casts to the shared base.
        for (vlFlying* f : {static_cast<vlFlying*>(plane), static_cast<vlFlying*>(bomb)}) {
            // 1000 is more than the strongest hit here. A bomb's usual 175 would not outlast 300,
            // and the loss is easier to read off a survivor.
            f->setHealth(1000);
            f->setPosition(eng::Vec2(300, 600));
            // Must come before the hit: the object finds the gun level and the bonus through its
            // scene.
            scene->addGameObject(f, 100);
            EXPECT_TRUE(f->damage(vlCircle{eng::Vec2(300, 600), 50}, 150, 1));
        }
        EXPECT_FLOAT_EQ(1000 - plane->getHealth(), c.aircraftPower);
        EXPECT_FLOAT_EQ(1000 - bomb->getHealth(), c.bombPower);
    }

    // Outside a battle there is no gun level and no bonus.
    eng::RefPtr<vlGameScene> plain = vlGameScene::create();
    // The aircraft stands wherever it was made, so the circle is placed on its own position to
    // give the full factor.
    TestPlane* plane = TestPlane::make(FlyingBomber);
    plane->setHealth(1000);
    plain->addGameObject(plane, 100);
    plane->damage(vlCircle{plane->getPosition(), 50}, 150, 1);
    EXPECT_FLOAT_EQ(1000 - plane->getHealth(), 150);
}

TEST_F(FlyingTest, KillingHitSetsTheAircraftSmokingOnce) {
    for (FlyingType kind : {FlyingBomber, FlyingFighter}) {
        SCOPED_TRACE(kind);
        TestPlane* plane = TestPlane::make(kind);
        ASSERT_NE(plane, nullptr);
        plane->setPosition(eng::Vec2(300, 600));
        plane->setVelocity(eng::Vec2(-100, 0));
        scene->addGameObject(plane, 100);
        const vlCircle circle{eng::Vec2(300, 600), 50};
        // Counted once the picture is in place, so one more child later means the smoke.
        const size_t children = plane->getChildrenCount();

        // Takes 150 × 0.1 = 15 of the 100 health: a hit that leaves the aircraft flying, its order
        // and children unchanged.
        EXPECT_TRUE(plane->damage(circle, 150, 0.1f)) << "a wounding hit";
        EXPECT_EQ(plane->getChildrenCount(), children) << "no smoke while alive";
        EXPECT_EQ(plane->getLocalZOrder(), 100);

        // Brings the aircraft to the edge, so the next hit of 15 kills it.
        plane->setHealth(1);
        EXPECT_TRUE(plane->damage(circle, 150, 0.1f)) << "the killing hit counts as a hit";
        EXPECT_LE(plane->getHealth(), 0);
        EXPECT_FALSE(plane->isUnderAttack());
        ASSERT_EQ(plane->getChildrenCount(), children + 1);
        // The smoke is the child added last, so it is found at the end of the list.
        auto* smoke = dynamic_cast<eng::ParticleSystem*>(plane->getChildren().back());
        ASSERT_NE(smoke, nullptr);
        EXPECT_TRUE(isEffect(smoke, "smokeBly.plist"));
        EXPECT_EQ(smoke->getPosition(), eng::Vec2(0, 0)) << "trails the aircraft";
        EXPECT_EQ(plane->getLocalZOrder(), 9) << "falls behind the ground";
        // The killing hit speeds the aircraft up from 100 to 130 in the direction it was going.
        EXPECT_FLOAT_EQ(plane->getVelocity().x, -130);
        // A fighter changes to its second picture when killed; the bomber keeps the one it has.
        EXPECT_EQ(imageOf(plane->getSprite()), kind == FlyingFighter ? "fighter02.png" : "bomber.png");

        // Health at or below 0 makes damage() return early. That is what keeps the smoke single
        // and the speed at 130 when the gun stays on the wreck.
        EXPECT_FALSE(plane->damage(circle, 150, 0.1f)) << "a dead aircraft is not hit again";
        EXPECT_EQ(plane->getChildrenCount(), children + 1);
        EXPECT_FLOAT_EQ(plane->getVelocity().x, -130);
    }
}

TEST_F(FlyingTest, HitTakingHealthToExactlyZeroIsTheKillingHit) {
    TestPlane* plane = TestPlane::make(FlyingBomber);
    // 150 × 0.1 is exactly the 15 it has left: reaching 0 already counts as killed, with no need
    // to go below.
    plane->setHealth(15);
    scene->addGameObject(plane, 100);
    EXPECT_TRUE(plane->damage(vlCircle{plane->getPosition(), 50}, 150, 0.1f));
    EXPECT_EQ(plane->getHealth(), 0);
    EXPECT_FALSE(plane->isUnderAttack());
    EXPECT_EQ(plane->getLocalZOrder(), 9);
}

TEST_F(FlyingTest, FlakJoltsTheAircraftOffItsLine) {
    struct Case {
        const char* what;
        float winWidth;
        FlyingType kind;
    };
    // a = W / 50 points of range: 15 at 768 wide, 1 under 50 points (0 would divide by 0).
    const Case cases[] = {
        {"bomber, 768 wide", 768, FlyingBomber},
        {"fighter, 768 wide", 768, FlyingFighter},
        {"dive bomber, 768 wide", 768, FlyingDivingBomber},
        {"bomber, 640 wide", 640, FlyingBomber},
        {"bomber, 40 wide", 40, FlyingBomber},
        {"dive bomber, 49 wide", 49, FlyingDivingBomber},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useWindow(eng::Size(c.winWidth, 1024));
        TestPlane* plane = TestPlane::make(c.kind);
        plane->setPosition(eng::Vec2(250, 620));
        // Cut to a whole number: 768 / 50 = 15.36 gives 15, 640 / 50 gives 12, and 40 or 49 wide
        // would give 0 but for the lower bound of 1.
        const long a = std::max(1L, static_cast<long>(c.winWidth / 50));
        // Each jolt starts from where the last one left the aircraft, so line and position are
        // read afresh in every round.
        for (int i = 0; i < 20; ++i) {
            const eng::Vec2 line = plane->getFlightLine();
            const eng::Vec2 pos = plane->getPosition();
            // Reads the two draws ahead and restores the generator. The first draw sets the
            // offset, the second the tilt; swapping them would break both checks.
            const RandState state = RandState::now();
            const long r1 = eng::Random::next(), r2 = eng::Random::next();
            state.restore();
            plane->randPosUnderAttack();
            // With a = 15 the remainder runs from 0 to 14 and the offset from -7.5 to 6.5. With a
            // = 1 it is -0.5 each time.
            const float offset = static_cast<float>(r1 % a) - a * 0.5f;
            ASSERT_GE(offset, -a * 0.5f);
            ASSERT_LT(offset, a * 0.5f);
            // A dive bomber is pushed sideways: its position and its line both take the new x.
            // Other aircraft have only the height of their line changed and move there in their
            // later steps.
            if (c.kind == FlyingDivingBomber) {
                EXPECT_FLOAT_EQ(plane->getPositionX(), pos.x + offset) << "sideways";
                EXPECT_FLOAT_EQ(plane->getFlightLine().x, plane->getPositionX());
                EXPECT_FLOAT_EQ(plane->getFlightLine().y, line.y);
                EXPECT_FLOAT_EQ(plane->getPositionY(), pos.y);
            } else {
                EXPECT_FLOAT_EQ(plane->getFlightLine().y, line.y + offset) << "up or down";
                EXPECT_FLOAT_EQ(plane->getFlightLine().x, line.x);
                EXPECT_EQ(plane->getPosition(), pos) << "the step moves it, not the jolt";
            }
            const float tilt = plane->getSprite()->getRotation();
            // The remainder 0 to 19 less 10 gives a tilt from -10 to 9. It is set anew at each
            // jolt and does not add up.
            EXPECT_FLOAT_EQ(tilt, static_cast<float>(r2 % 20) - 10);
            EXPECT_GE(tilt, -10);
            EXPECT_LE(tilt, 9);
        }
    }
}

TEST_F(FlyingTest, FactoryTailDropsAFailedAircraftAndItsCount) {
    const int before = vlFlying::getCountObjByType(FlyingBomber);
    // The set-up had already counted this aircraft. The count is back without draining the pool,
    // so the factory deletes a failed aircraft itself.
    EXPECT_EQ(TestPlane::make(FlyingBomber, true), nullptr);
    EXPECT_EQ(vlFlying::getCountObjByType(FlyingBomber), before) << "deleted at once";

    TestPlane* plane = TestPlane::make(FlyingBomber);
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(vlFlying::getCountObjByType(FlyingBomber), before + 1);
    // After this the pointer is dead: the pool held the only reference, because the aircraft never
    // joined a scene.
    eng::AutoreleasePool::instance().drain();  // autoreleased: nobody kept it
    EXPECT_EQ(vlFlying::getCountObjByType(FlyingBomber), before);
}

// At 640 wide the factory draws the picture 1.2 times larger and keeps the box of the set-up.
TEST_F(FlyingTest, FactoryEnlargesThePictureOnlyOnThe640Window) {
    struct Case {
        eng::Size win;
        float enlargement;
    };
    // Only a width of exactly 640 enlarges: 641 does not, and the height plays no part.
    const Case cases[] = {{{768, 1024}, 1.0f}, {{640, 960}, 1.2f}, {{640, 1136}, 1.2f}, {{641, 960}, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.win.width);
        useWindow(c.win);
        TestPlane* plane = TestPlane::make(FlyingBomber);
        ASSERT_NE(plane, nullptr);
        const float k = c.win.width / 1536;
        // At 640 wide this is 0.4167 × 1.2 = 0.5.
        EXPECT_FLOAT_EQ(plane->getSprite()->getScaleX(), k * c.enlargement);
        EXPECT_FLOAT_EQ(plane->getSprite()->getScaleY(), k * c.enlargement);
        const eng::Size picture = plane->getSprite()->getContentSize();
        // The box was measured in the set-up, before the enlargement, so at 640 wide the picture
        // is larger than the area its size describes.
        EXPECT_FLOAT_EQ(plane->getContentSize().width, picture.width * k) << "the box is not enlarged";
        EXPECT_FLOAT_EQ(plane->getContentSize().height, picture.height * k);
    }
}

}  // namespace
