// Explosion clouds: where flashes and smoke puffs appear, their pictures and sizes, how smoke
// swells and fades, and how long each lasts in scene time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

#include "BattleTestKit.h"
#include "battle/vlBangCloud.h"
#include "battle/vlFlying.h"
#include "eng/Random.h"
#include "eng/Ref.h"
#include "eng/Sprite.h"
#include "eng/Texture.h"

namespace {

using battlekit::BattleTest;
using sltest::RandState;

// The tests build clouds around one point and box and compare them with formulas worked out here.
// Placement is predicted by reading the random numbers ahead and putting the generator back, so
// that create() draws the same ones. The two lifetime tests hand a cloud to the fixture's scene,
// step frames through lifetime(), and judge each step by the cloud's age, counted from the start
// time the cloud reports. They keep a reference of their own because the cloud is still read after
// its removal.
const eng::Vec2 kAt(400, 600);
const eng::Size kArea(200, 80);

class BangCloudTest : public BattleTest {
protected:
    // Steps a cloud from its admission until it is destroyed; calls `each` with its age after
    // every step it survives, and returns the age at the step that removed it.
    template <class Each>
    float lifetime(vlBangCloud* cloud, Each each) {
        scene->addGameObject(cloud, cloud->isSmoke() ? 90 : 110);
        frame();  // admitted
        float start = -1;
        for (int i = 0; i < 600; ++i) {
            frame();
            // The start is taken from the cloud once it reports one; until then getStartTime()
            // gives -1, as it does for a new cloud.
            if (start < 0) start = cloud->getStartTime();
            const float age = scene->getGameTime() - start;
            // Tested before the callback, so `each` never sees the removing step, where the
            // callers' formulas no longer hold.
            if (cloud->isDestroyed()) return age;
            each(age);
        }
        // A cloud that outlives 600 frames yields -1, which fails the callers' EXPECT_GT instead
        // of looping forever.
        return -1;
    }
};

TEST_F(BangCloudTest, PlacesFlashesWithinHalfTheBoxAndSmokeWithinAllOfIt) {
    struct Case {
        bool smoke;
        const char* prefix;
        int pictures;
        // Share of the box the offsets cover: with 200 × 80, a flash strays up to 50 across and 20
        // up or down, smoke up to 100 and 40.
        float spread;
    };
    const Case cases[] = {{false, "flash0", 3, 0.5f}, {true, "smoke0", 2, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        std::set<std::string> seen;
        for (int i = 0; i < 60; ++i) {
            // The picture is drawn first, then x, then y; each as (r mod 100) / 100 − 0.5.
            const RandState state = RandState::now();
            // Declarators run left to right, which keeps the draws in order; as arguments of a
            // single call their order would be unspecified.
            const long rp = eng::Random::next(), rx = eng::Random::next(), ry = eng::Random::next();
            state.restore();
            eng::RefPtr<vlBangCloud> cloud = vlBangCloud::create(kAt, kArea, c.smoke);
            ASSERT_TRUE(cloud);
            const std::string picture = fileName(cloud->getSprite()->getTexture()->getPath());
            // A draw of 7 with three pictures gives 7 % 3 + 1 = 2, so flash02.png.
            EXPECT_EQ(picture, c.prefix + std::to_string(rp % c.pictures + 1) + ".png");
            seen.insert(picture);
            // With rx % 100 = 75 a flash moves 0.25 * 200 * 0.5 = 25 to x 425, and smoke moves 50
            // to x 450.
            const float dx = (static_cast<float>(rx % 100) / 100 - 0.5f) * kArea.width * c.spread;
            const float dy = (static_cast<float>(ry % 100) / 100 - 0.5f) * kArea.height * c.spread;
            EXPECT_FLOAT_EQ(cloud->getPositionX(), kAt.x + dx);
            EXPECT_FLOAT_EQ(cloud->getPositionY(), kAt.y + dy);
            EXPECT_GE(cloud->getPositionX(), kAt.x - kArea.width * c.spread / 2);
            // Strictly less, because the largest remainder, 99, gives only 0.49, while 0 gives
            // exactly -0.5 and reaches the lower edge.
            EXPECT_LT(cloud->getPositionX(), kAt.x + kArea.width * c.spread / 2);
            EXPECT_GE(cloud->getPositionY(), kAt.y - kArea.height * c.spread / 2);
            EXPECT_LT(cloud->getPositionY(), kAt.y + kArea.height * c.spread / 2);
            EXPECT_EQ(cloud->isSmoke(), c.smoke);
        }
        EXPECT_EQ(seen.size(), static_cast<size_t>(c.pictures)) << "every picture turns up";
    }
}

TEST_F(BangCloudTest, IsAFlyingObjectTheGunCannotHurt) {
    const int clouds = vlFlying::getCountObjByType(FlyingBangCloud);
    eng::RefPtr<vlBangCloud> cloud = vlBangCloud::create(kAt, kArea, false);
    EXPECT_EQ(cloud->getType(), "FlyingType");
    EXPECT_EQ(cloud->getFlyingType(), FlyingBangCloud);
    EXPECT_EQ(vlFlying::getCountObjByType(FlyingBangCloud), clouds + 1);
    EXPECT_EQ(cloud->getHealth(), 0);
    EXPECT_EQ(cloud->getScore(), 0);
    // The circle is centred on the cloud, so the refusal cannot be put down to a miss.
    EXPECT_FALSE(cloud->damage(vlCircle{cloud->getPosition(), 500}, 150, 1));
    EXPECT_EQ(cloud->getStartTime(), -1);
    EXPECT_FLOAT_EQ(cloud->getSprite()->getScaleX(), 0.5f / 1.5f) << "k / 1.5";
    EXPECT_EQ(cloud->getSprite()->getParent(), cloud.get());
}

TEST_F(BangCloudTest, FlashLastsAFifthOfASceneSecond) {
    vlBangCloud* flash = vlBangCloud::create(kAt, kArea, false);
    eng::RefPtr<vlBangCloud> keep(flash);
    const float scale = flash->getScaleX();
    const float gone = lifetime(flash, [&](float age) {
        EXPECT_LE(age, 0.2f + 1e-5f);
        EXPECT_EQ(flash->getScaleX(), scale) << "a flash does not swell";
        EXPECT_EQ(flash->getSprite()->getOpacity(), 255);
    });
    EXPECT_GT(gone, 0.2f);
    EXPECT_LE(gone, 0.2f + kFrameDt + 1e-5f);
    EXPECT_TRUE(scene->getObjects().empty());
}

TEST_F(BangCloudTest, SmokeSwellsFadesAfterHalfASecondAndGoesAfterOne) {
    vlBangCloud* smoke = vlBangCloud::create(kAt, kArea, true);
    eng::RefPtr<vlBangCloud> keep(smoke);
    const float k = 0.5f;
    int lastOpacity = 255;
    int fadingSteps = 0;
    const float gone = lifetime(smoke, [&](float age) {
        // The cloud's own scale grows with age, from 0.5 / 1.05 = 0.476 at the start to 1.5 / 1.05
        // = 1.43 at one second.
        EXPECT_NEAR(smoke->getScaleX(), (k + age) / 1.05f, 1e-5);
        const int opacity = smoke->getSprite()->getOpacity();
        if (age <= 0.5f) {
            EXPECT_EQ(opacity, 255);
        } else {
            ++fadingSteps;
            // Fades quickly at first: at age 0.625 the root is 0.5 and opacity is already about
            // 127; at age 1 it reaches 0.
            const float expected = (1 - std::sqrt(2 * (age - 0.5f))) * 255;
            EXPECT_NEAR(opacity, expected, 1.0f) << "age " << age;
            EXPECT_LE(opacity, lastOpacity);
        }
        lastOpacity = opacity;
    });
    EXPECT_GT(gone, 1.0f);
    EXPECT_LE(gone, 1.0f + kFrameDt + 1e-5f);
    // Makes sure the fading branch really ran, since its checks would otherwise pass by never
    // being reached.
    EXPECT_GE(fadingSteps, 29);
    // The step that removes it is past its second, where the fading formula is below zero.
    EXPECT_LT(1 - std::sqrt(2 * (gone - 0.5f)), 0);
    // At age 1.02 the formula gives about -5, which would become 251 in an unsigned byte and flash
    // the smoke back to nearly opaque.
    EXPECT_EQ(smoke->getSprite()->getOpacity(), 0) << "clamped, not wrapped around";
}

TEST_F(BangCloudTest, OnThe640WindowCloudsAreNotEnlarged) {
    useWindow(eng::Size(640, 960));
    for (bool smoke : {false, true}) {
        eng::RefPtr<vlBangCloud> cloud = vlBangCloud::create(kAt, kArea, smoke);
        EXPECT_FLOAT_EQ(cloud->getSprite()->getScaleX(), 640.0f / 1536 / 1.5f);
    }
}

}  // namespace
