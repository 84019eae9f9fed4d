// Lit backdrops on the headless backend: the picture and its box, the two light slots, the
// flash priorities, the random flicker, the rebuild on return to the foreground and the plain
// picture of a 960-point-high window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "EngineTest.h"
#include "RandState.h"
#include "eng/FileSystem.h"
#include "eng/Log.h"
#include "eng/Random.h"
#include "eng/Ref.h"
#include "eng/ShaderProgram.h"
#include "eng/Sprite.h"
#include "framework/vlEventManager.h"
#include "framework/vlGameScene.h"
#include "framework/vlLightingBack.h"
#include "framework/vlShaderHelpers.h"

namespace {

const std::string kPicture = std::string(SL_TEST_DATA_DIR) + "/backdrop.png";  // 1536 × 1024

const eng::Color4F kFlashColor(200 / 255.0f, 165 / 255.0f, 123 / 255.0f, 1);
const eng::Vec2 kFlashParams(0.0002f, 2.6f);

// A backdrop that counts the flashes it hears.
class CountingBack : public vlLightingBack {
public:
    static CountingBack* make(const std::string& file) {
        auto* b = new CountingBack();
        b->initWithFile(file);
        return eng::autoreleased(b);
    }
    bool handleEvent(vlEvent* e) override {
        if (e->type == EventLightFlash) ++flashesHeard;
        return vlLightingBack::handleEvent(e);
    }
    int flashesHeard = 0;
};

using sltest::RandState;

class LightingBackTest : public sltest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        eng::setLogToStderr(false);
        useWindow(eng::Size(1536, 2048));  // k = 1
        eng::FileSystem::instance().addSearchPath("Assets");
        scene = vlGameScene::create();
    }
    void TearDown() override {
        scene.reset();
        eng::setLogToStderr(true);
        GameTest::TearDown();
    }
    void useWindow(eng::Size points) { platform().setWindowPoints(points); }
    // A backdrop like the battle's: picture anchor `anchor`, at `position`, in the scene at z.
    template <class T = CountingBack>
    T* addBack(eng::Vec2 anchor, eng::Vec2 position, int z) {
        T* back = T::make(kPicture);
        back->setAnchorPoint(anchor);
        back->setPosition(position);
        scene->addGameObject(back, z);
        return back;
    }
    void step(float dt) {
        scene->update(dt);
        eng::AutoreleasePool::instance().drain();
    }
    static void flash(eng::Vec2 at) {
        vlEventManager::instance()->sendEvent(new vlEventLightFlash(at, kFlashColor, kFlashParams));
    }
    static eng::ShaderProgram::UniformValue uniform(vlLightingBack* b, int location) {
        return b->getProgram()->getUniformValue(location);
    }

    eng::RefPtr<vlGameScene> scene;
};

TEST_F(LightingBackTest, PictureIsScaledToTheWindowAndDrawnThroughItsOwnProgram) {
    useWindow(eng::Size(768, 1024));  // k = 0.5
    eng::RefPtr<vlLightingBack> back = vlLightingBack::create(kPicture);
    eng::Sprite* picture = back->getSprite();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getParent(), back.get());
    EXPECT_FLOAT_EQ(picture->getScaleX(), 0.5f);
    EXPECT_EQ(picture->getPosition(), eng::Vec2(0, 0));
    EXPECT_EQ(back->getContentSize(), eng::Size(768, 512));

    ASSERT_NE(back->getProgram(), nullptr);
    EXPECT_EQ(picture->getShaderProgram(), back->getProgram());
    EXPECT_NE(back->getProgram()->getVertexFile().find("pixelLighting_vert.glsl"), std::string::npos);
    EXPECT_NE(back->getProgram()->getFragmentFile().find("pixelLighting_frag.glsl"), std::string::npos);
    const int locations[] = {back->getLightPos1Location(), back->getLightColor1Location(),
                             back->getLightPos2Location(), back->getLightColor2Location()};
    for (int i = 0; i < 4; ++i) {
        EXPECT_GE(locations[i], 0);
        for (int j = 0; j < i; ++j) EXPECT_NE(locations[i], locations[j]);
    }
    EXPECT_TRUE(back->isListening(EventAppActive));
    EXPECT_EQ(back->getPriority(EventAppActive), 0);
    EXPECT_FALSE(back->isListening(EventLightFlash)) << "flashes are heard once in a scene";
}

TEST_F(LightingBackTest, AnchorGoesToThePictureAndTheBoxFollowsIt) {
    struct Case {
        eng::Vec2 anchor;
        eng::Rect expected;
    };
    // Backdrop node at (768, 1000), picture 1536 × 1024 at k = 1.
    const Case cases[] = {
        {{0.5f, 0}, {0, 1000, 1536, 1024}},  // the town: the picture stands on the point
        {{0.5f, 1}, {0, -24, 1536, 1024}},   // a cloud layer: the picture hangs from it
        {{0.5f, 0.5f}, {0, 488, 1536, 1024}},
    };
    for (const Case& c : cases) {
        eng::RefPtr<vlLightingBack> back = vlLightingBack::create(kPicture);
        back->setAnchorPoint(c.anchor);
        back->setPosition(eng::Vec2(768, 1000));
        EXPECT_EQ(back->getAnchorPoint(), eng::Vec2(0, 0)) << "the node keeps the engine default";
        EXPECT_EQ(back->getSprite()->getAnchorPoint(), c.anchor);
        EXPECT_EQ(back->getBoundingBox(), c.expected);
    }
}

TEST_F(LightingBackTest, FlashInTheFirstSecondIsTakenButNotShown) {
    CountingBack* back = addBack({0.5f, 1}, {768, 1800}, 3);
    step(0.5f);
    EXPECT_TRUE(back->setLight({768, 1800}, kFlashColor, kFlashParams));
    EXPECT_FLOAT_EQ(back->getLight1Time(), 0);
    EXPECT_FLOAT_EQ(back->getLight2Time(), 0);
    step(0.1f);
    EXPECT_FLOAT_EQ(uniform(back, back->getLightPos1Location()).v[3], 0) << "strength stays 0";
    EXPECT_FLOAT_EQ(uniform(back, back->getLightPos2Location()).v[3], 0);
}

TEST_F(LightingBackTest, TwoSlotsWithinOneSecondAndTheThirdFlashIsLost) {
    CountingBack* back = addBack({0.5f, 1}, {768, 1800}, 3);
    step(1.5f);
    const eng::Vec2 p1(700, 1800), p2(900, 1750), p3(800, 1700);
    EXPECT_TRUE(back->setLight(p1, kFlashColor, kFlashParams));
    step(0.25f);
    EXPECT_TRUE(back->setLight(p2, {1, 0, 0, 1}, {0.0001f, 0.8f}));
    step(0.25f);
    EXPECT_TRUE(back->setLight(p3, kFlashColor, kFlashParams)) << "taken even when lost";
    EXPECT_FLOAT_EQ(back->getLight1Time(), 1.5f);
    EXPECT_FLOAT_EQ(back->getLight2Time(), 1.75f);
    EXPECT_EQ(back->getLight1Position(), p1);
    EXPECT_EQ(back->getLight2Position(), p2);

    // Both written with their own age: light 1 is 0.5 s old, light 2 0.25 s (after this step).
    step(0.0f);
    const auto pos1 = uniform(back, back->getLightPos1Location());
    const auto pos2 = uniform(back, back->getLightPos2Location());
    const auto col2 = uniform(back, back->getLightColor2Location());
    EXPECT_FLOAT_EQ(pos1.v[0], p1.x);
    EXPECT_FLOAT_EQ(pos1.v[1], p1.y);
    EXPECT_FLOAT_EQ(pos1.v[2], 0.0002f);
    EXPECT_NEAR(pos1.v[3], 0.5f * 2.6f, 1e-5);
    EXPECT_FLOAT_EQ(pos2.v[2], 0.0001f);
    EXPECT_NEAR(pos2.v[3], 0.75f * 0.8f, 1e-5);
    EXPECT_FLOAT_EQ(col2.v[0], 1);
    EXPECT_FLOAT_EQ(col2.v[1], 0);
    EXPECT_FLOAT_EQ(col2.v[3], 1);

    // Past one second the first slot is free again, and its uniforms keep their last values
    // until it is reused.
    step(0.6f);  // light 1 is now 1.1 s old, light 2 0.85 s
    EXPECT_NEAR(uniform(back, back->getLightPos1Location()).v[3], 0.5f * 2.6f, 1e-5);
    EXPECT_NEAR(uniform(back, back->getLightPos2Location()).v[3], 0.15f * 0.8f, 1e-5);
    EXPECT_TRUE(back->setLight(p3, kFlashColor, kFlashParams));
    EXPECT_EQ(back->getLight1Position(), p3);
    EXPECT_FLOAT_EQ(back->getLight1Time(), scene->getGameTime());
}

TEST_F(LightingBackTest, FlashOutsideTheReachIsRefused) {
    CountingBack* back = addBack({0.5f, 1}, {768, 1800}, 3);
    step(1.5f);
    // Reference centre (768, 1800), half sizes 768 × 512; reach 2.6 × 100 × k = 260.
    EXPECT_TRUE(back->setLight({768, 1800 + 512 + 259}, kFlashColor, kFlashParams));
    EXPECT_FALSE(back->setLight({768, 1800 - 512 - 261}, kFlashColor, kFlashParams));
    EXPECT_FALSE(back->setLight({1536 + 261, 1800}, kFlashColor, kFlashParams));
    EXPECT_FLOAT_EQ(back->getLight2Time(), 0) << "a refused flash takes no slot";
}

TEST_F(LightingBackTest, ReachAndPictureFollowTheWindowWidth) {
    // The picture (1536 × 1024 at design size) is scaled by k = W / 1536 and so is the reach
    // params.y × 100; a cloud layer hangs from its point, so the reference centre is that point.
    struct Case {
        eng::Size window;
        float k;
    };
    const Case cases[] = {{{1536, 2048}, 1.0f}, {{768, 1024}, 0.5f}, {{640, 1136}, 640.0f / 1536}};
    for (const Case& c : cases) {
        useWindow(c.window);
        scene = vlGameScene::create();
        const eng::Vec2 hang(c.window.width / 2, c.window.height * 0.9f);
        CountingBack* back = addBack({0.5f, 1}, hang, 3);
        ASSERT_NE(back->getProgram(), nullptr);
        step(1.5f);
        const float halfH = 512 * c.k, reach = 2.6f * 100 * c.k;
        EXPECT_TRUE(back->setLight({hang.x, hang.y + halfH + reach - 0.5f}, kFlashColor, kFlashParams))
            << "window width " << c.window.width;
        EXPECT_FALSE(back->setLight({hang.x, hang.y + halfH + reach + 0.5f}, kFlashColor, kFlashParams))
            << "window width " << c.window.width;
        EXPECT_TRUE(back->setLight({c.window.width + reach - 0.5f, hang.y}, kFlashColor, kFlashParams))
            << "window width " << c.window.width;
        EXPECT_FALSE(back->setLight({c.window.width + reach + 0.5f, hang.y}, kFlashColor, kFlashParams))
            << "window width " << c.window.width;
    }
}

TEST_F(LightingBackTest, FrontMostBackdropHearsTheFlashFirstAndTakesIt) {
    // The battle's layout: the town at z 1 first, then clouds at z 3, 2 and 1, hung high.
    CountingBack* town = addBack({0.5f, 0}, {768, 0}, 1);
    CountingBack* cloud3 = addBack({0.5f, 1}, {768, 4000}, 3);
    CountingBack* cloud2 = addBack({0.5f, 1}, {768, 4000}, 2);
    CountingBack* cloud1 = addBack({0.5f, 1}, {768, 1100}, 1);
    EXPECT_EQ(town->getPriority(EventLightFlash), 9);
    EXPECT_EQ(cloud3->getPriority(EventLightFlash), 7);
    EXPECT_EQ(cloud2->getPriority(EventLightFlash), 8);
    step(1.5f);

    // Inside the town's reference area (centre (768, 1024)), out of reach of the high clouds;
    // inside cloud1's area too, but the town subscribed first at the same priority.
    flash({768, 1000});
    EXPECT_EQ(cloud3->flashesHeard, 1);
    EXPECT_EQ(cloud2->flashesHeard, 1);
    EXPECT_EQ(town->flashesHeard, 1);
    EXPECT_EQ(cloud1->flashesHeard, 0);
    EXPECT_FLOAT_EQ(town->getLight1Time(), 1.5f);
    EXPECT_FLOAT_EQ(cloud3->getLight1Time(), 0);

    // A flash where the clouds hang is kept by the front-most.
    flash({768, 4000});
    EXPECT_EQ(cloud3->flashesHeard, 2);
    EXPECT_EQ(cloud2->flashesHeard, 1);
    EXPECT_FLOAT_EQ(cloud3->getLight1Time(), 1.5f);
}

TEST_F(LightingBackTest, FlickerIntervalsAndLights) {
    eng::Random::seed(20240611);
    CountingBack* cloud = addBack({0.5f, 1}, {768, 1800}, 2);
    step(0.01f);  // admitted

    RandState before = RandState::now();
    const long r0 = eng::Random::next();
    before.restore();
    cloud->setAutoLight();
    EXPECT_FLOAT_EQ(cloud->getAutoLightTime(), 0);
    EXPECT_FLOAT_EQ(cloud->getAutoLightInterval(), float(r0 % 100) * 0.6f / 100 + 0.3f);
    EXPECT_GE(cloud->getAutoLightInterval(), 0.3f);
    EXPECT_LE(cloud->getAutoLightInterval(), 0.894f);

    // Each flicker: a new interval of 0.7 to 1.492 s, and a light somewhere on the picture.
    int flickers = 0;
    float lastFlicker = 0, interval = cloud->getAutoLightInterval();
    for (int frame = 0; frame < 600; ++frame) {
        const float next = scene->getGameTime() + 1.0f / 60;
        const bool due = next - lastFlicker > interval;
        RandState s = RandState::now();
        long r1 = 0, r2 = 0, r3 = 0;
        if (due) {
            r1 = eng::Random::next();
            r2 = eng::Random::next();
            r3 = eng::Random::next();
            s.restore();
        }
        const float light1Before = cloud->getLight1Time(), light2Before = cloud->getLight2Time();
        step(1.0f / 60);
        if (!due) {
            EXPECT_FLOAT_EQ(cloud->getAutoLightTime(), lastFlicker);
            continue;
        }
        ++flickers;
        const float t = scene->getGameTime();
        EXPECT_FLOAT_EQ(cloud->getAutoLightTime(), t);
        interval = float(r1 % 100) * 0.8f / 100 + 0.7f;
        EXPECT_FLOAT_EQ(cloud->getAutoLightInterval(), interval);
        EXPECT_GE(interval, 0.7f);
        EXPECT_LE(interval, 1.492f);
        const eng::Vec2 expected(768 + 1536 * (float(r2 % 100) / 100 - 0.5f),
                                 1800 + 1024 * (float(r3 % 100) / 100 - 0.5f));
        // The light is offered like a flash: it lands in whichever slot is free.
        if (t - light1Before > 1.0f) {
            EXPECT_EQ(cloud->getLight1Position(), expected);
            EXPECT_FLOAT_EQ(cloud->getLight1Time(), t);
            // Written in the same step at full strength: the flicker's own colour and params.
            const auto pos = uniform(cloud, cloud->getLightPos1Location());
            const auto col = uniform(cloud, cloud->getLightColor1Location());
            EXPECT_FLOAT_EQ(pos.v[0], expected.x);
            EXPECT_FLOAT_EQ(pos.v[1], expected.y);
            EXPECT_FLOAT_EQ(pos.v[2], 0.0001f);
            EXPECT_FLOAT_EQ(pos.v[3], 0.2f);
            EXPECT_FLOAT_EQ(col.v[0], 220 / 255.0f);
            EXPECT_FLOAT_EQ(col.v[1], 155 / 255.0f);
            EXPECT_FLOAT_EQ(col.v[2], 113 / 255.0f);
            EXPECT_FLOAT_EQ(col.v[3], 1.0f);
        } else if (t - light2Before > 1.0f) {
            EXPECT_EQ(cloud->getLight2Position(), expected);
            EXPECT_FLOAT_EQ(cloud->getLight2Time(), t);
        }
        lastFlicker = t;
    }
    EXPECT_GE(flickers, 6);  // 10 s of frames with intervals of at most 1.5 s
    EXPECT_EQ(cloud->flashesHeard, 0) << "the flicker does not go through the bus";
}

TEST_F(LightingBackTest, NoFlickerUntilSwitchedOn) {
    CountingBack* town = addBack({0.5f, 0}, {768, 0}, 1);
    for (int i = 0; i < 120; ++i) step(1.0f / 30);
    EXPECT_FLOAT_EQ(town->getAutoLightTime(), 0);
    EXPECT_FLOAT_EQ(town->getLight1Time(), 0);
}

TEST_F(LightingBackTest, ReturnToTheForegroundRebuildsTheProgramInPlace) {
    CountingBack* back = addBack({0.5f, 1}, {768, 1800}, 3);
    eng::ShaderProgram* program = back->getProgram();
    // Without the shader folder the rebuild cannot find its files: the engine says so, which
    // shows that the program really was loaded again.
    {
        sltest::LogLines log;
        eng::FileSystem::instance().clearSearchPaths();
        vlEventManager::instance()->sendEvent(EventAppActive);
        eng::FileSystem::instance().addSearchPath("Assets");
        EXPECT_TRUE(log.contains("pixelLighting")) << "no message about the missing shader files";
    }
    {
        sltest::LogLines log;
        vlEventManager::instance()->sendEvent(EventAppActive);
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    }
    EXPECT_EQ(back->getProgram(), program);
    EXPECT_EQ(back->getSprite()->getShaderProgram(), program);
    EXPECT_NE(program->getVertexFile().find("pixelLighting_vert.glsl"), std::string::npos);
    EXPECT_TRUE(program->isLinked());
}

// A listener placed behind the backdrops: it hears what no backdrop took.
struct LastListener : vlEventListener {
    bool handleEvent(vlEvent*) override {
        ++heard;
        return false;
    }
    int heard = 0;
};

TEST_F(LightingBackTest, ForegroundEventIsNotTaken) {
    addBack({0.5f, 1}, {768, 1800}, 3);
    LastListener last;
    last.listenEventType(EventAppActive, 100);
    vlEventManager::instance()->sendEvent(EventAppActive);
    EXPECT_EQ(last.heard, 1);
}

TEST_F(LightingBackTest, ABareFlashRecordCarriesNoLightAndIsNotTaken) {
    // Sent as a type alone, a flash has no position, colour or strength to read.
    CountingBack* back = addBack({0.5f, 0}, {768, 0}, 1);
    step(1.5f);
    LastListener last;
    last.listenEventType(EventLightFlash, 100);
    vlEventManager::instance()->sendEvent(EventLightFlash);
    EXPECT_EQ(back->flashesHeard, 1);
    EXPECT_EQ(last.heard, 1);
    EXPECT_FLOAT_EQ(back->getLight1Time(), 0);
    EXPECT_FLOAT_EQ(back->getLight2Time(), 0);
}

TEST_F(LightingBackTest, WindowHeight960MakesPlainPicturesThatNeverLight) {
    useWindow(eng::Size(640, 960));
    CountingBack* town = addBack({0.5f, 0}, {320, 0}, 1);
    CountingBack* cloud = addBack({0.5f, 1}, {320, 960}, 3);
    EXPECT_EQ(town->getProgram(), nullptr);
    EXPECT_EQ(cloud->getProgram(), nullptr);
    EXPECT_EQ(town->getSprite()->getShaderProgram(), nullptr) << "drawn with the default program";
    cloud->setAutoLight();
    step(1.5f);
    EXPECT_FALSE(town->setLight({320, 100}, kFlashColor, kFlashParams));

    flash({320, 300});
    EXPECT_EQ(cloud->flashesHeard, 1);
    EXPECT_EQ(town->flashesHeard, 1) << "nobody takes it, so everyone hears it";
    step(2.0f);
    EXPECT_FLOAT_EQ(town->getLight1Time(), 0);
    EXPECT_FLOAT_EQ(cloud->getLight1Time(), 0);
    EXPECT_FLOAT_EQ(cloud->getAutoLightTime(), 0) << "no flicker without a program";

    sltest::LogLines log;
    vlEventManager::instance()->sendEvent(EventAppActive);
    EXPECT_TRUE(log.lines().empty()) << "nothing to rebuild";
}

// Programs are built by the renderer of an installed platform.
class LoadColorShader : public sltest::EngineTest {};

TEST_F(LoadColorShader, BindsTheSpriteLayoutAndLinks) {
    // A program whose bound attributes can be read.
    struct Inspect : eng::ShaderProgram {
        static Inspect* make() { return eng::autoreleased(new Inspect()); }
        std::map<std::string, int> attributes() const { return attributes_; }
    };
    eng::FileSystem::instance().setContentRoot(SL_CONTENT_DIR);
    eng::FileSystem::instance().addSearchPath("Assets");
    eng::RefPtr<Inspect> program = Inspect::make();
    EXPECT_TRUE(loadColorShader(program.get(), "pixelLighting"));
    EXPECT_TRUE(program->isLinked());
    const std::map<std::string, int> expected = {{"a_color", 1}, {"a_position", 0}, {"a_texCoord", 2}};
    EXPECT_EQ(program->attributes(), expected);

    eng::setLogToStderr(false);
    eng::RefPtr<Inspect> missing = Inspect::make();
    EXPECT_FALSE(loadColorShader(missing.get(), "noSuchShader"));
    EXPECT_FALSE(loadColorShader(nullptr, "pixelLighting"));
    eng::setLogToStderr(true);
    eng::AutoreleasePool::instance().drain();
}

}  // namespace
