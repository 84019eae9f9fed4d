// The bonuses in the battle: what each does at its drop and while it lasts and what is left
// when it ends; the friendly flight; one bonus at a time and none outside a battle; the
// friendly fighters' fire adding to the light's; the icon's countdown from its full count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "BattleStepKit.h"
#include "BattleTestKit.h"
#include "battle/vlAerostat.h"
#include "battle/vlAirplane.h"
#include "battle/vlBangCloud.h"
#include "battle/vlBattleEvent.h"
#include "battle/vlBonus.h"
#include "battle/vlBonusEffects.h"
#include "battle/vlBonusParachute.h"
#include "battle/vlBullet.h"
#include "battle/vlFlying.h"
#include "battle/vlFriendAirplane.h"
#include "battle/vlHouseBlock.h"
#include "eng/Label.h"
#include "eng/Random.h"
#include "eng/Ref.h"
#include "eng/Sprite.h"
#include "framework/vlEventManager.h"
#include "services/vlSaves.h"

namespace {

using battlekit::EventCounter;

class BonusEffects : public stepkit::BattleStepTest {
protected:
    vlGameSceneBly* startBattle() {
        vlGameSceneBly* scene = BattleStepTest::startBattle();
        clearSky();
        frame();
        return scene;
    }
    /// A crate shot open at `at` releases `kind`, as the crate tells it.
    void drop(vlBonusType kind, eng::Vec2 at = eng::Vec2(200, 600)) {
        vlEventManager::instance()->sendEvent(new vlEventBonusDropped(kind, at.x, at.y));
    }
    /// Frames, the sky kept clear, until the bonus in effect is over (at most `limit` s).
    void untilBonusEnds(float limit = 70) {
        const float from = battle->getGameTime();
        while (battle->bonusSlot().getActiveBonus() && battle->getGameTime() - from < limit) {
            clearSky();
            frame();
        }
    }
    /// The factor the bonuses put on the circle's plain fire (150 per second) against a fresh
    /// `object` in the battle: what one such second takes at its centre, over 150.
    float fireFactor(vlFlying* fresh) {
        eng::RefPtr<vlFlying> object(fresh);
        battle->addGameObject(fresh, 100);
        const float before = object->getHealth();
        object->damage(vlCircle{object->getPosition(), 100}, 150, 1.0f / 150);
        const float factor = before - object->getHealth();
        object->destroy();
        return factor;
    }
    /// How many of `marked` are still alive.
    float aliveMarked() {
        int alive = 0;
        for (const auto& f : marked) alive += f->getHealth() > 0;
        return static_cast<float>(alive);
    }
    std::vector<eng::RefPtr<vlFlying>> marked;
};

// Each kind: a measure of its effect before the drop, right after it, and once it is over.
TEST_F(BonusEffects, EachBonusActsAtItsDropAndWhatIsLeftWhenItEnds) {
    struct Case {
        vlBonusType kind;
        const char* what;
        std::function<float()> measure;
        float before, during, after;
    };
    const Case cases[] = {
        {BonusLens, "the circle's size factor", [this]() { return battle->searchlight().getCircleScale(); }, 1, 1.3f, 1},
        {BonusTime, "the clock's speed over its coefficient",
         [this]() { return battle->getGameSpeed() / battle->getTimeCoef(); }, 1, 0.4f, 1},
        {BonusFighter, "a second of fire on an object far from the circle is over 70",
         [this]() {
             eng::RefPtr<vlAirplane> far(vlAirplane::create(FlyingBigBomber));
             battle->addGameObject(far.get(), 100);
             far->setFlightLine(eng::Vec2(win().width / 2, win().height / 2));
             far->setPosition(eng::Vec2(win().width / 2, win().height / 2));
             battle->rayLookTo(eng::Vec2(win().width / 2, 50));
             const float before = far->getHealth();
             frame();
             const float taken = before - far->getHealth();
             far->destroy();
             frame();
             return taken / (1.0f / 60) > 60 ? 1.0f : 0.0f;
         },
         0, 1, 0},
        {BonusTarget, "the fire on a bomb",
         [this]() { return fireFactor(vlBullet::create(eng::Vec2(300, 700), eng::Vec2())); }, 1, 2, 1},
        {BonusShield, "barrage balloons", [this]() { return static_cast<float>(all<vlAerostat>().size()); },
         0, 1, 0},
        {BonusCannon, "the fire on an aircraft",
         [this]() { return fireFactor(vlAirplane::create(FlyingBomber)); }, 1, 2, 1},
        {BonusBomb, "a bomber, a fighter and a bomb alive", [this]() { return aliveMarked(); }, 3, 0, 0},
        {BonusPluse, "floors left", [this]() { return static_cast<float>(battle->ground().getFloorsLeft()); }, 6, 7,
         7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(vlBonus::getBonusTextureName(c.kind)) + ": " + c.what);
        vlGameSceneBly* scene = startBattle();
        marked.clear();
        if (c.kind == BonusBomb) {
            for (FlyingType kind : {FlyingBomber, FlyingFighter})
                marked.emplace_back(static_cast<vlFlying*>(scene->addAirplane(kind)));
            marked.emplace_back(vlBullet::create(eng::Vec2(400, 800), eng::Vec2()));
            scene->addGameObject(marked.back().get(), 100);
            frame();
        }
        if (c.kind == BonusPluse) {
            // A bomb takes the left house's top floor.
            vlHouseBlock* left = scene->ground().getHouses()[0];
            vlBullet* falling = vlBullet::create(left->getTopPos() + eng::Vec2(0, 10), eng::Vec2(0, -300));
            scene->addGameObject(falling, 100);
            while (scene->ground().getFloorsLeft() == 7 && scene->getGameTime() < 30) frame();
        }
        EXPECT_NEAR(c.measure(), c.before, 1e-3f) << "before";
        const int scoreBefore = scene->getScore();
        drop(c.kind);
        ASSERT_NE(scene->bonusSlot().getActiveBonus(), nullptr);
        EXPECT_EQ(scene->bonusSlot().getActiveBonus()->getBonusType(), c.kind);
        EXPECT_NEAR(c.measure(), c.during, 1e-3f) << "right after the drop";
        frames(2);
        EXPECT_NEAR(c.measure(), c.during, 1e-3f) << "while it lasts";
        EXPECT_EQ(scene->getScore(), scoreBefore) << "a bonus credits nothing";
        untilBonusEnds();
        ASSERT_EQ(scene->bonusSlot().getActiveBonus(), nullptr) << "it ended";
        frames(2);
        if (c.kind == BonusShield) {
            // The balloon keeps its post a little longer than the bonus lasts; then it goes.
            for (int i = 0; i < 240 && !all<vlAerostat>().empty(); ++i) frame();
        }
        EXPECT_NEAR(c.measure(), c.after, 1e-3f) << "after its end";
        marked.clear();
    }
}

TEST_F(BonusEffects, TheLensWidensTheCircleAndItsReachAndTheEndRestoresBoth) {
    vlGameSceneBly* scene = startBattle();
    const float radius = scene->searchlight().getCircle()->getBoundingBox().size.width / 2;
    const float width = scene->searchlight().getRay()->getScaleX();
    drop(BonusLens);
    EXPECT_NEAR(scene->searchlight().getCircle()->getBoundingBox().size.width / 2, radius * 1.3f, 1e-3f);
    EXPECT_NEAR(scene->searchlight().getRay()->getScaleX(), width * 1.3f, 1e-5f);
    vlBonus* icon = scene->bonusSlot().getActiveBonus();
    eng::RefPtr<vlBonus> keep(icon);
    untilBonusEnds();
    EXPECT_TRUE(icon->isDestroyed());
    EXPECT_NEAR(scene->searchlight().getCircle()->getBoundingBox().size.width / 2, radius, 1e-3f);
    EXPECT_NEAR(scene->searchlight().getRay()->getScaleX(), width, 1e-5f);
}

// The fighter bonus: a flight of four to six from one side, drawn per flight.
TEST_F(BonusEffects, TheFriendlyFlightIsFourToSixFromOneSide) {
    vlGameSceneBly* scene = startBattle();
    std::set<size_t> sizes;
    std::set<bool> sides;
    for (int flight = 0; flight < 40; ++flight) {
        for (vlFriendAirplane* plane : all<vlFriendAirplane>()) plane->destroy();
        frame();
        const int made = vlBonusEffects::launchFriendlyFlight(*scene);
        const std::vector<vlFriendAirplane*> planes = all<vlFriendAirplane>();
        ASSERT_EQ(planes.size(), static_cast<size_t>(made));
        ASSERT_GE(made, 4);
        ASSERT_LE(made, 6);
        sizes.insert(planes.size());
        std::set<float> lines;
        for (vlFriendAirplane* plane : planes) {
            EXPECT_EQ(plane->isFromLeft(), planes[0]->isFromLeft()) << "one side";
            EXPECT_EQ(plane->getLocalZOrder(), 100);
            lines.insert(plane->getFlightLine().y);
        }
        EXPECT_EQ(lines.size(), planes.size()) << "each at its own place in the V";
        sides.insert(planes[0]->isFromLeft());
    }
    EXPECT_EQ(sizes, (std::set<size_t>{4, 5, 6}));
    EXPECT_EQ(sides, (std::set<bool>{false, true}));

    // The drop itself sends one flight.
    for (vlFriendAirplane* plane : all<vlFriendAirplane>()) plane->destroy();
    frame();
    drop(BonusFighter);
    const size_t flight = all<vlFriendAirplane>().size();
    EXPECT_GE(flight, 4u);
    EXPECT_LE(flight, 6u);
}

TEST_F(BonusEffects, TheShieldNeedsAStandingHouse) {
    vlGameSceneBly* scene = startBattle();
    drop(BonusShield);
    const std::vector<vlAerostat*> balloons = all<vlAerostat>();
    ASSERT_EQ(balloons.size(), 1u);
    EXPECT_EQ(balloons[0]->getLocalZOrder(), 110);
    bool overAHouse = false;
    for (vlHouseBlock* house : scene->ground().getHouses())
        overAHouse = overAHouse || std::fabs(balloons[0]->getTarget().x - house->getTopPos().x) < 1e-3f;
    EXPECT_TRUE(overAHouse);
    // The balloon bursts on a bomb: the shield ends at the icon's next step (admitted now, as
    // the drop came between frames).
    vlEventManager::instance()->sendEvent(EventBalloonDestroyed);
    frames(2);
    EXPECT_EQ(scene->bonusSlot().getActiveBonus(), nullptr);

    // No house standing: no balloon. Losing the last floor ends a battle and builds the
    // houses again, so knock them down between battles and apply the effect itself.
    scene->reset();
    frame();
    eng::RefPtr<vlBullet> bomb(vlBullet::create(eng::Vec2(), eng::Vec2()));
    for (vlHouseBlock* house : scene->ground().getHouses())
        while (house->getFloorsCount() > 0) house->intersectWithObject(bomb.get());
    EXPECT_EQ(scene->getLiveHouseTopPos(), eng::Vec2());
    frame();
    const size_t before = all<vlAerostat>().size();
    vlBonusEffects::apply(*scene, BonusShield);
    EXPECT_EQ(all<vlAerostat>().size(), before);
}

// The blast takes aircraft and bombs however many, credits nothing, and leaves crates, clouds
// and the friendly fighters alone.
TEST_F(BonusEffects, TheBlastClearsTheSkyOfEnemiesOnly) {
    vlGameSceneBly* scene = startBattle();
    scene->rayLookTo(eng::Vec2(win().width / 2, 60));
    std::vector<vlFlying*> enemies;
    for (FlyingType kind : {FlyingBigBomber, FlyingBomber, FlyingDivingBomber, FlyingFighter})
        enemies.push_back(static_cast<vlFlying*>(scene->addAirplane(kind)));
    vlBullet* bomb = vlBullet::create(eng::Vec2(100, 900), eng::Vec2());
    scene->addGameObject(bomb, 100);
    enemies.push_back(bomb);
    vlBonusParachute* crate = vlBonusParachute::create();
    scene->addGameObject(crate, 9);
    vlFriendAirplane* friendly = vlFriendAirplane::create(true, 0);
    scene->addGameObject(friendly, 100);
    frame();
    // One more bomb dropped just now, still waiting to be admitted.
    vlBullet* late = vlBullet::create(eng::Vec2(600, 900), eng::Vec2());
    scene->addGameObject(late, 100);
    enemies.push_back(late);
    std::vector<eng::RefPtr<vlFlying>> keep(enemies.begin(), enemies.end());
    const float crateHealth = crate->getHealth(), friendHealth = friendly->getHealth();

    drop(BonusBomb);
    for (vlFlying* enemy : enemies) EXPECT_LE(enemy->getHealth(), 0) << enemy->getFlyingType();
    EXPECT_EQ(crate->getHealth(), crateHealth);
    EXPECT_EQ(friendly->getHealth(), friendHealth);
    frames(3);
    EXPECT_EQ(scene->getScore(), 0) << "no points for the blast's kills";
}

// The friendly fighters fire over the whole sky (a circle of radius H at the window's
// centre) with a power of 70 + random mod 120, drawn afresh for each object hit: every value
// from 70 to 189 comes, and nothing outside it.
TEST_F(BonusEffects, TheFriendlyFightersFireWithAFreshPowerFrom70To189) {
    startBattle();
    const vlCircle sky = vlBonusEffects::wholeSky();
    EXPECT_EQ(sky.center, eng::Vec2(win().width / 2, win().height / 2));
    EXPECT_FLOAT_EQ(sky.radius, win().height);
    std::set<int> seen;
    for (int i = 0; i < 3000; ++i) {
        const sltest::RandState state = sltest::RandState::now();
        const long r = eng::Random::next();
        state.restore();
        const float power = vlBonusEffects::fighterPower();
        ASSERT_EQ(power, static_cast<float>(70 + r % 120));
        seen.insert(static_cast<int>(power));
    }
    EXPECT_EQ(*seen.begin(), 70);
    EXPECT_EQ(*seen.rbegin(), 189);
    EXPECT_EQ(seen.size(), 120u);
}

// Their fire reaches every object, the one the light holds too: in a frame a heavy bomber held
// at the circle's centre loses the light's burn plus theirs, 70 to 189 × how near it is to the
// window's centre (against the whole sky's radius).
TEST_F(BonusEffects, TheFriendlyFightersAlsoBurnWhatTheLightHolds) {
    vlGameSceneBly* scene = startBattle();
    frames(60);
    const auto lossInAFrame = [&]() {
        auto* plane = static_cast<vlAirplane*>(scene->addAirplane(FlyingBigBomber));
        eng::RefPtr<vlAirplane> keep(plane);
        frame();
        clearSky({plane});
        for (vlFriendAirplane* friendly : all<vlFriendAirplane>()) friendly->destroy();
        const eng::Vec2 at = scene->searchlight().getCircle()->getPosition();
        plane->setVelocity(eng::Vec2());
        plane->setFlightLine(at);
        plane->setPosition(at);
        const float before = plane->getHealth();
        frame();
        const float loss = before - plane->getHealth();
        plane->destroy();
        frame();
        return loss;
    };
    const float burn = kFrameDt * scene->getTimeCoef();
    const float light = lossInAFrame();
    EXPECT_NEAR(light, 150 * burn, 1e-3f) << "the light alone, at its centre";
    drop(BonusFighter);
    frame();
    ASSERT_TRUE(scene->isBonusActive(BonusFighter));
    const vlCircle sky = vlBonusEffects::wholeSky();
    const float near = (sky.radius - (scene->searchlight().getCircle()->getPosition() - sky.center).length()) / sky.radius;
    ASSERT_GT(near, 0.3f);
    const float extra = lossInAFrame() - light;
    EXPECT_GE(extra, 70 * near * burn - 1e-3f);
    EXPECT_LE(extra, 189 * near * burn + 1e-3f);
}

// --- mends ----------------------------------------------------------------------------------

// With the friendly fighters in the air, the light's kill still counts and shows flak; a kill
// by their fire counts too; each once.
TEST_F(BonusEffects, WithTheFriendlyFightersTheLightsKillStillCountsOnce) {
    vlGameSceneBly* scene = startBattle();
    frames(60);  // the flak timers are past their first intervals
    drop(BonusFighter);
    for (vlFriendAirplane* plane : all<vlFriendAirplane>()) plane->destroy();
    for (vlBangCloud* cloud : all<vlBangCloud>()) cloud->destroy();
    frame();

    struct Case {
        const char* what;
        eng::Vec2 at;
    };
    const float w = win().width, h = win().height;
    const Case cases[] = {
        {"under the circle", scene->searchlight().getCircle()->getPosition()},
        {"far from it", eng::Vec2(w * 0.1f, h * 0.9f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(scene->isBonusActive(BonusFighter));
        auto* plane = static_cast<vlAirplane*>(scene->addAirplane(FlyingBigBomber));
        eng::RefPtr<vlAirplane> keep(plane);
        frame();
        clearSky({plane});
        plane->setHealth(0.01f);     // the next burn kills it
        plane->setFlightLine(c.at);  // it holds this altitude
        plane->setPosition(c.at);
        const int before = scene->getScore();
        EventCounter fired(EventGunFired);
        frame();
        EXPECT_LE(plane->getHealth(), 0);
        EXPECT_EQ(scene->getScore(), before + 3);
        EXPECT_GE(fired.count, 1);
        frames(5);
        EXPECT_EQ(scene->getScore(), before + 3) << "once";
    }
    EXPECT_FALSE(all<vlBangCloud>().empty()) << "flak showed";
}

// The icon is in the scene before its flight starts: a bonus released late in a battle
// lasts its whole time, counting down from its full count.
TEST_F(BonusEffects, ABonusReleasedLateLastsItsWholeTimeFromItsFullCount) {
    vlGameSceneBly* scene = startBattle();
    while (scene->getGameTime() < 30) {
        clearSky();
        frame();
    }
    EventCounter ended(EventBonusEnded);
    const float droppedAt = scene->getGameTime();
    drop(BonusCannon, eng::Vec2(150, 500));  // 10 s
    vlBonus* icon = scene->bonusSlot().getActiveBonus();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getGameScene(), scene);
    EXPECT_EQ(icon->getStartTime(), droppedAt);
    EXPECT_EQ(icon->getLabel()->getString(), "20");
    EXPECT_EQ(icon->getLocalZOrder(), 150);
    EXPECT_EQ(icon->getFrom(), eng::Vec2(150, 500));
    untilBonusEnds(20);
    EXPECT_EQ(ended.count, 1);
    EXPECT_GT(scene->getGameTime() - droppedAt, 10);
    EXPECT_LT(scene->getGameTime() - droppedAt, 10.2f);
}

// A crate shot open just before the battle ends opens after it: nothing is released into the
// demonstration, and the next battle starts without a bonus.
TEST_F(BonusEffects, ACrateOpenedAcrossAResetReleasesNothing) {
    vlGameSceneBly* scene = startBattle();
    vlBonusParachute* crate = vlBonusParachute::create();
    scene->addGameObject(crate, 9);
    frame();
    crate->damage(vlCircle{crate->getPosition(), 100}, 100500, 1);
    frame();  // puffs now, releases in 0.1 s
    ASSERT_FALSE(crate->isDestroyed());
    scene->reset();
    EventCounter dropped(EventBonusDropped);
    frames(20);
    EXPECT_EQ(dropped.count, 1) << "the crate still tells";
    EXPECT_EQ(scene->bonusSlot().getActiveBonus(), nullptr);
    EXPECT_TRUE(all<vlBonus>().empty());
    scene->start();
    frame();
    EXPECT_EQ(scene->bonusSlot().getActiveBonus(), nullptr);
    EXPECT_EQ(scene->searchlight().getCircleScale(), 1);
}

// A crate that was already falling when a bonus began can bring a second: the first is ended
// (its effect withdrawn, its icon gone) and the new one is the bonus in effect.
TEST_F(BonusEffects, ASecondBonusEndsTheFirst) {
    vlGameSceneBly* scene = startBattle();
    drop(BonusLens);
    vlBonus* first = scene->bonusSlot().getActiveBonus();
    eng::RefPtr<vlBonus> keep(first);
    EXPECT_EQ(scene->searchlight().getCircleScale(), 1.3f);
    frames(3);
    drop(BonusTime);
    EXPECT_TRUE(first->isDestroyed());
    EXPECT_EQ(scene->searchlight().getCircleScale(), 1) << "the lens withdrawn";
    ASSERT_NE(scene->bonusSlot().getActiveBonus(), nullptr);
    EXPECT_EQ(scene->bonusSlot().getActiveBonus()->getBonusType(), BonusTime);
    frames(2);
    EXPECT_EQ(all<vlBonus>().size(), 1u);
    EXPECT_TRUE(scene->isBonusActive(BonusTime));
}

}  // namespace
