// Friendly fighters: each place of the V from either side, the crossing with its weave and
// banking picture, the exit beyond the far edge only, and that nothing hurts them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "BattleTestKit.h"
#include "battle/vlFlying.h"
#include "battle/vlFriendAirplane.h"
#include "eng/Random.h"
#include "eng/Ref.h"
#include "eng/Sprite.h"
#include "eng/Texture.h"

namespace {

using battlekit::BattleTest;
using sltest::RandState;

// Adds one helper to the battle fixture. The tests take the plane's state from the object itself,
// and use this helper where the swap between the level and the banked picture matters.
class FriendAirplaneTest : public BattleTest {
protected:
    std::string picture(const vlFlying* plane) {
        return fileName(plane->getSprite()->getTexture()->getPath());
    }
};

// Place, altitude, speed and mirroring of every place in the flight, on both sides; the
// leader's line is 0.55 H, a step is 0.6 × the picture's height per pair behind it.
TEST_F(FriendAirplaneTest, EachPlaceOfTheFlightStartsInTheV) {
    // Window width and height, and the scale expected of the picture; every expected place below
    // is worked out from these three.
    const float w = 768, h = 1024, k = 0.5f;
    struct Case {
        int index;
        float steps;  // pairs behind the leader
        float side;   // +1 above the leader's line, −1 below
    };
    // Odd indices fly above the leader's line and even ones below, and each pair lies one step
    // further back: index 3 is two steps back and above. The leader has zero steps, so its side
    // has no effect.
    const Case cases[] = {{0, 0, -1}, {1, 1, 1}, {2, 1, -1}, {3, 2, 1}, {4, 2, -1}, {5, 3, 1}};
    for (bool fromLeft : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE("index " + std::to_string(c.index) +
                         (fromLeft ? " from the left" : " from the right"));
            // Peeks at the next random number and puts the generator back, so that create() draws
            // the same one. This holds only while the health is the first draw in create(). A draw
            // of 95 gives 95 % 40 + 50 = 65, and the range is 50 to 89.
            const RandState state = RandState::now();
            const long r = eng::Random::next();
            state.restore();
            const int friends = vlFlying::getCountObjByType(FlyingFriendAirplane);
            eng::RefPtr<vlFriendAirplane> plane = vlFriendAirplane::create(fromLeft, c.index);
            ASSERT_TRUE(plane);
            EXPECT_EQ(plane->getType(), "FlyingType");
            EXPECT_EQ(plane->getFlyingType(), FlyingFriendAirplane);
            EXPECT_EQ(vlFlying::getCountObjByType(FlyingFriendAirplane), friends + 1);
            EXPECT_EQ(plane->isFromLeft(), fromLeft);
            EXPECT_FLOAT_EQ(plane->getHealth(), static_cast<float>(r % 40 + 50));
            EXPECT_EQ(plane->getLifeTime(), 0);

            eng::Sprite* sprite = plane->getSprite();
            ASSERT_NE(sprite, nullptr);
            EXPECT_EQ(picture(plane.get()), "fighter11.png");
            EXPECT_FLOAT_EQ(sprite->getScaleY(), k);
            EXPECT_FLOAT_EQ(sprite->getScaleX(), fromLeft ? k : -k) << "drawn facing right";
            const eng::Size size = plane->getContentSize();
            EXPECT_FLOAT_EQ(size.width, sprite->getContentSize().width * k);
            EXPECT_FLOAT_EQ(size.height, sprite->getContentSize().height * k);

            // The distance behind the leader. With a picture 100 high, index 3 is 0.6 × 100 × 2 =
            // 120 further out and 0.8 × 120 = 96 above the line.
            const float b = size.height * 0.6f * c.steps;
            EXPECT_NEAR(plane->getPositionY(), h * 0.55f + b * 0.8f * (c.index == 0 ? 0 : c.side), 1e-3);
            if (fromLeft) {
                EXPECT_NEAR(plane->getPositionX(), -size.width * 0.5f - b, 1e-3);
                EXPECT_FLOAT_EQ(plane->getVelocity().x, w / 5);
            } else {
                EXPECT_NEAR(plane->getPositionX(), w + size.width * 0.5f + b, 1e-3);
                EXPECT_FLOAT_EQ(plane->getVelocity().x, -w / 5);
            }
            EXPECT_EQ(plane->getVelocity().y, 0);
            EXPECT_EQ(plane->getFlightLine(), plane->getPosition());
        }
    }
}

TEST_F(FriendAirplaneTest, CrossesWeavingAndBanksAtTheCrests) {
    for (bool fromLeft : {true, false}) {
        SCOPED_TRACE(fromLeft ? "from the left" : "from the right");
        vlFriendAirplane* plane = vlFriendAirplane::create(fromLeft, 3);
        scene->addGameObject(plane, 100);
        frame();  // admitted
        // Read after the admitting frame, which must not move the plane: x and t start from here,
        // and the first comparison allows just one step.
        const eng::Vec2 line = plane->getFlightLine();
        const float vx = plane->getVelocity().x;
        float x = line.x, t = 0;
        bool banked = false, level = false;
        for (int i = 0; i < 200; ++i) {
            frame();
            t += kFrameDt;
            x += vx * kFrameDt;
            ASSERT_NEAR(plane->getLifeTime(), t, 1e-4);
            ASSERT_NEAR(plane->getPositionX(), x, 1e-2);
            // The height is the flight line plus a sine of the life time, one picture height at
            // most, while the vertical velocity stays 0.
            ASSERT_NEAR(plane->getPositionY(), line.y + std::sin(t) * plane->getContentSize().height, 1e-2);
            // The sine first passes 0.9 at about 1.12 s and drops below it again at about 2.02 s,
            // so the banked picture shows around each top and bottom of the weave.
            const bool crest = std::fabs(std::sin(t)) > 0.9f;
            ASSERT_EQ(picture(plane), crest ? "fighter12.png" : "fighter11.png") << "at " << t;
            (crest ? banked : level) = true;
        }
        EXPECT_TRUE(banked);
        EXPECT_TRUE(level);
        EXPECT_EQ(plane->getVelocity().y, 0);
        plane->destroy();
        frame();
    }
}

// It starts beyond its entry edge without leaving, and goes once beyond the far one.
TEST_F(FriendAirplaneTest, LeavesOnlyBeyondTheFarEdge) {
    const float w = 768;
    for (bool fromLeft : {true, false}) {
        SCOPED_TRACE(fromLeft ? "from the left" : "from the right");
        vlFriendAirplane* plane = vlFriendAirplane::create(fromLeft, 5);
        // The scene drops the plane once it is swept, yet its position and scene are read after
        // that; this reference keeps it alive.
        eng::RefPtr<vlFriendAirplane> keep(plane);
        scene->addGameObject(plane, 100);
        frame();
        frame();
        EXPECT_FALSE(plane->isDestroyed()) << "behind its entry edge it stays";
        const float half = plane->getContentSize().width * 0.5f;
        int steps = 0;
        // The cap makes a plane that does not leave fail the assertion below instead of hanging
        // the run.
        while (!plane->isDestroyed() && steps < 2000) {
            const float before = plane->getPositionX();
            // Checked before each step, so the plane has to be destroyed in the very step that
            // takes it wholly past the far edge.
            EXPECT_TRUE(fromLeft ? before <= w + half : before >= -half) << "already past the edge";
            frame();
            ++steps;
        }
        ASSERT_TRUE(plane->isDestroyed());
        EXPECT_TRUE(fromLeft ? plane->getPositionX() > w + half : plane->getPositionX() < -half);
        // Six seconds across at W / 5 per second, and a little more for the way in and out.
        EXPECT_GT(steps * kFrameDt, 5.0f);
        // The way is W, one picture width and the 1.8 picture heights (0.6 × 3) that index 5
        // starts further back.
        EXPECT_LT(steps * kFrameDt, 8.0f);
        frame();
        EXPECT_EQ(plane->getGameScene(), nullptr) << "swept";
    }
}

TEST_F(FriendAirplaneTest, NothingHurtsIt) {
    eng::RefPtr<vlFriendAirplane> plane = vlFriendAirplane::create(true, 0);
    const float health = plane->getHealth();
    // The circle is centred on the plane and the damage is far above the highest health of 89, so
    // a refusal cannot come from a miss or a weak hit.
    EXPECT_FALSE(plane->damage(vlCircle{plane->getPosition(), 500}, 100500, 1));
    EXPECT_EQ(plane->getHealth(), health);
    EXPECT_EQ(plane->getHitFactor(), 0);
    EXPECT_FALSE(plane->isUnderAttack());
}

}  // namespace
