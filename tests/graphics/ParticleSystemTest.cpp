// Particle systems on the headless backend: definitions read from files, emission over the
// duration, motion, lives, removal of a finished system, reproducible runs.
#include <gtest/gtest.h>

#include <cstring>  // memcmp
#include <set>
#include <string>
#include <vector>

#include "DescriptionBuilder.h"
#include "GraphicsKit.h"
#include "eng/Node.h"
#include "eng/ParticleSystem.h"
#include "eng/Random.h"
#include "eng/Renderer.h"

namespace {

using eng::ParticleSystem;

class ParticleSystemTest : public gfxtest::HeadlessTest {
protected:
    // A definition file with the given keys.
    std::string define(const std::string& name, const sltest::ParticleKeys& keys) {
        EXPECT_TRUE(gfxtest::writeText(dir.file(name), sltest::particleFile(keys)));
        return name;
    }

    // A running scene holding `system`.
    eng::Scene* run(ParticleSystem* system) {
        eng::Scene* scene = eng::Scene::create();
        scene->addChild(system);
        eng::FrameDriver::instance().runWithScene(scene);
        return scene;
    }
};

TEST_F(ParticleSystemTest, AFiniteSystemEmitsThenDiesAndRemovesItself) {
    ParticleSystem* system = ParticleSystem::create(
        define("burst.plist",
               {{"emissionRate", "120"}, {"duration", "0.5"}, {"life", "0.25"}, {"maxParticles", "500"}}));
    ASSERT_NE(system, nullptr);
    system->setAutoRemoveOnFinish(true);
    eng::Scene* scene = run(system);
    // Without this reference the automatic removal could free the system while the checks below
    // still read it. Only EXPECTs stand between here and the matching release, so a failed check
    // cannot skip it.
    system->retain();  // watch it after the scene lets go

    runFrames(12);  // 0.2 s: about 24 emitted, none old enough to die
    EXPECT_TRUE(system->isActive());
    EXPECT_NEAR(double(system->getParticleCount()), 24.0, 1.0);
    runFrames(12);  // 0.4 s: emitted ~48, the first ~18 died at 0.25 s
    // At 0.4 s the particles emitted before 0.15 s are gone: 0.15 × 120 = 18, and 48 - 18 = 30.
    // The tolerance accepts 28 to 30, since births and deaths fall on frame boundaries.
    EXPECT_NEAR(double(system->getParticleCount()), 29.0, 1.5);
    runFrames(8);  // past 0.5 s: no more emission
    EXPECT_FALSE(system->isActive());
    // This is frame 32, about 0.53 s. Particles born in the last quarter second of emission are
    // still alive, so removal has to wait for them and not just for the end of the duration.
    EXPECT_EQ(system->getParent(), scene) << "still has live particles";
    runFrames(20);  // past 0.75 s: every particle has died
    EXPECT_EQ(system->getParticleCount(), 0u);
    EXPECT_EQ(system->getParent(), nullptr) << "a finished system removes itself";
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    system->release();
}

TEST_F(ParticleSystemTest, WithoutAutoRemovalAFinishedSystemStaysAndCanRestart) {
    ParticleSystem* system = ParticleSystem::create(
        define("once.plist", {{"emissionRate", "60"}, {"duration", "0.1"}, {"life", "0.1"}}));
    ASSERT_NE(system, nullptr);
    EXPECT_FALSE(system->isAutoRemoveOnFinish());
    eng::Scene* scene = run(system);
    // Half a second, well past the 0.2 s at which the last particle can die (0.1 s of emission
    // plus 0.1 s of life).
    runFrames(30);
    EXPECT_EQ(system->getParticleCount(), 0u);
    EXPECT_EQ(system->getParent(), scene);
    system->resetSystem();
    EXPECT_TRUE(system->isActive());
    // Three frames are 0.05 s, inside both the new duration and the life, so the restarted system
    // must have live particles here.
    runFrames(3);
    EXPECT_GT(system->getParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, EndlessSystemsKeepEmittingUpToTheirMaximum) {
    ParticleSystem* system = ParticleSystem::create(define(
        "smoke.plist", {{"emissionRate", "600"}, {"duration", "-1"}, {"life", "5"}, {"maxParticles", "40"}}));
    ASSERT_NE(system, nullptr);
    run(system);
    // In two seconds the rate asks for 1200 particles, ten a frame, so the limit of 40 is reached
    // in about four frames. With a life of 5 s none has died, which makes the exact count below
    // possible.
    runFrames(120);
    EXPECT_TRUE(system->isActive());
    EXPECT_EQ(system->getParticleCount(), 40u);
    system->stopSystem();
    EXPECT_FALSE(system->isActive());
    // No frame runs between the stop and this count, so it shows that stopping itself discards
    // nothing.
    EXPECT_EQ(system->getParticleCount(), 40u) << "stopping lets live particles finish";
}

TEST_F(ParticleSystemTest, ParticlesMoveWithSpeedAngleAndGravityAndBlendTheirLooks) {
    // One particle at most, with a life far longer than the test, keeps index 0 on the same
    // particle throughout. At 60 a second it is born in the first frame.
    ParticleSystem* system = ParticleSystem::create(define("spark.plist", {{"emissionRate", "60"},
                                                                           {"duration", "-1"},
                                                                           {"life", "10"},
                                                                           {"speed", "100"},
                                                                           {"angle", "0"},
                                                                           {"gravityY", "-50"},
                                                                           {"startSize", "10"},
                                                                           {"endSize", "30"},
                                                                           {"startColor", "{1, 0, 0, 1}"},
                                                                           {"endColor", "{0, 0, 1, 0}"},
                                                                           {"maxParticles", "1"}}));
    ASSERT_NE(system, nullptr);
    system->setPosition(200, 300);
    run(system);
    runFrames(1);
    ASSERT_EQ(system->getParticleCount(), 1u);
    runFrames(59);  // the particle has now lived 60 frames = 1 s
    const ParticleSystem::Particle& p = system->getParticles()[0];
    // The tolerance is much smaller than a frame (about 0.017 s), so this also fixes that a
    // particle ages by a full step in the frame that emits it.
    EXPECT_NEAR(p.age, 1.0f, 1e-3f);
    // Emitted at the node's position (Free: parent space), heading right, pulled down.
    EXPECT_NEAR(p.pos.x, 200 + 100 * 1.0f, 0.5f);
    // Constant gravity gives a fall of about 50 / 2 = 25 in one second. The bound of 20 leaves
    // room for the error of stepping frame by frame.
    EXPECT_LT(p.pos.y, 300 - 20.0f);
    EXPECT_NEAR(p.vel.y, -50.0f, 0.5f);
    EXPECT_NEAR(p.size, 10 + 20 * 0.1f, 0.05f);  // a tenth of its 10 s life
    EXPECT_NEAR(p.color.r, 0.9f, 0.01f);
    EXPECT_NEAR(p.color.b, 0.1f, 0.01f);
}

TEST_F(ParticleSystemTest, FreeParticlesLeaveATrailInWorldSpaceRelativeOnesFollowTheNode) {
    // One slow particle, emitted rightwards, from a system inside a carrier that is moved,
    // scaled by 2 and turned a quarter clockwise.
    const sltest::ParticleKeys keys = {{"emissionRate", "1000"}, {"life", "10"},     {"speed", "10"},
                                       {"angle", "0"},           {"gravityY", "-4"}, {"startSize", "6"},
                                       {"maxParticles", "1"}};
    struct Case {
        eng::ParticlePositionType type;
        float x, y, vx, vy, gravityY, size;  // expected state right after emission
    };
    const Case cases[] = {
        // Free: at the carrier's world point, motion turned to point down and doubled,
        // gravity doubled but still down the screen, size doubled.
        {eng::ParticlePositionType::Free, 100, 50, 0, -20, -8, 12},
        // Relative: all in the node's own space.
        {eng::ParticlePositionType::Relative, 0, 0, 10, 0, -4, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type == eng::ParticlePositionType::Free ? "Free" : "Relative");
        ParticleSystem* system = ParticleSystem::create(define("trail.plist", keys));
        ASSERT_NE(system, nullptr);
        system->setPositionType(c.type);
        eng::Node* carrier = eng::Node::create();
        carrier->setPosition(100, 50);
        carrier->setScale(2);
        carrier->setRotation(90);
        carrier->addChild(system);
        eng::Scene* scene = eng::Scene::create();
        scene->addChild(carrier);
        eng::FrameDriver::instance().runWithScene(scene);
        runFrames(1);
        ASSERT_EQ(system->getParticleCount(), 1u);
        const ParticleSystem::Particle p = system->getParticles()[0];
        EXPECT_NEAR(p.pos.x, c.x, 0.5f);
        EXPECT_NEAR(p.pos.y, c.y, 0.5f);
        EXPECT_NEAR(p.vel.x, c.vx, 0.01f);
        EXPECT_NEAR(p.vel.y, c.vy + c.gravityY / 60.0f, 0.01f);
        EXPECT_NEAR(p.gravity.y, c.gravityY, 1e-4f);
        EXPECT_NEAR(p.size, c.size, 1e-4f);

        // Moving the carrier moves a Relative particle on screen, not a Free one.
        eng::Quad before{}, after{};
        auto capture = [&](eng::Quad& q) {
            struct Grab : eng::NullRenderer {
                eng::Quad* out;
                void submit(eng::Texture*, eng::ShaderProgram*, const eng::BlendFunc&, const eng::Quad* quads,
                            size_t n) override {
                    if (n) *out = quads[0];
                }
            } grab;
            grab.out = &q;
            grab.beginFrame(eng::Size(768, 1024), eng::Size(768, 1024), eng::Color4F());
            scene->visit(grab, eng::AffineTransform::identity());
            grab.endFrame();
        };
        capture(before);
        carrier->setPosition(300, 50);
        capture(after);
        const float shift = after.bl.x - before.bl.x;
        EXPECT_NEAR(shift, c.type == eng::ParticlePositionType::Free ? 0.0f : 200.0f, 0.01f);
    }
}

TEST_F(ParticleSystemTest, EachDefinitionFileIsReadOnce) {
    // Effects are made during play: the second system of a definition must not go back to
    // the disk. Spoiling the file after the first shows whether it does.
    const std::string file = define("once.plist", {{"emissionRate", "30"}, {"life", "2"}});
    ParticleSystem* first = ParticleSystem::create(file);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getEmissionRate(), 30.0f);
    ASSERT_TRUE(gfxtest::writeText(dir.file("once.plist"), "not a property list"));
    ParticleSystem* second = ParticleSystem::create(file);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getEmissionRate(), 30.0f);
    // The file gives no duration, so this compares the defaults of the two systems.
    EXPECT_EQ(second->getDuration(), first->getDuration());
}

TEST_F(ParticleSystemTest, RunsFromTheSameSeedAreIdentical) {
    const std::string file = define("random.plist", {{"emissionRate", "50"},
                                                     {"life", "1"},
                                                     {"lifeVariance", "0.5"},
                                                     {"speed", "80"},
                                                     {"speedVariance", "40"},
                                                     {"angle", "90"},
                                                     {"angleVariance", "45"},
                                                     {"positionVarianceX", "30"}});
    std::vector<std::vector<float>> runs;
    for (int r = 0; r < 2; ++r) {
        eng::Random::seed(12345);
        ParticleSystem* system = ParticleSystem::create(file);
        ASSERT_NE(system, nullptr);
        run(system);
        runFrames(30);
        std::vector<float> state;
        for (const auto& p : system->getParticles()) state.insert(state.end(), {p.pos.x, p.pos.y, p.life});
        runs.push_back(state);
    }
    ASSERT_FALSE(runs[0].empty());
    EXPECT_EQ(runs[0], runs[1]);
    // ...and the variances really vary.
    EXPECT_NE(runs[0][2], runs[0][5]);
}

TEST_F(ParticleSystemTest, ParticlesLookedAtSeldomAreExactlyThoseLookedAtEveryFrame) {
    // A frame ages the particles only; their motion and looks take the steps when looked
    // at. Whenever that is, they must be what stepping every frame gives, to the last bit:
    // short lives (the steps no one needs any more are forgotten), lives longer than the
    // steps kept (taken on the way), and an emitter that moves and turns.
    const sltest::ParticleKeys common = {{"emissionRate", "45"},
                                         {"duration", "-1"},
                                         {"speed", "60"},
                                         {"speedVariance", "30"},
                                         {"angle", "90"},
                                         {"angleVariance", "40"},
                                         {"gravityX", "7"},
                                         {"gravityY", "-40"},
                                         {"startSize", "20"},
                                         {"startSizeVariance", "8"},
                                         {"endSize", "4"},
                                         {"rotationEnd", "270"},
                                         {"startColor", "{1, 0.8, 0.5, 1}"},
                                         {"endColor", "{0.1, 0.1, 0.2, 0}"},
                                         {"startColorVariance", "{0.2, 0.2, 0.2, 0}"},
                                         {"maxParticles", "400"}};
    struct Case {
        const char* name;
        const char* life;
        const char* lifeVariance;
    };
    for (const Case& c : {Case{"short.plist", "1.2", "0.3"}, Case{"long.plist", "6", "1"}}) {
        SCOPED_TRACE(c.name);
        sltest::ParticleKeys keys = common;
        keys.push_back({"life", c.life});
        keys.push_back({"lifeVariance", c.lifeVariance});
        const std::string file = define(c.name, keys);
        const std::set<int> seldom = {1, 37, 300, 301, 599};
        std::vector<std::vector<float>> runs[2];
        // Frames that draw nothing, as a headless battle runs: only the test looks.
        eng::FrameDriver::instance().setDrawing(false);
        for (int everyFrame = 0; everyFrame < 2; ++everyFrame) {
            eng::Random::seed(777);
            ParticleSystem* system = ParticleSystem::create(file);
            ASSERT_NE(system, nullptr);
            eng::Node* carrier = eng::Node::create();
            carrier->addChild(system);
            eng::Scene* scene = eng::Scene::create();
            scene->addChild(carrier);
            eng::FrameDriver::instance().runWithScene(scene);
            for (int frame = 0; frame < 600; ++frame) {
                carrier->setPosition(100 + float(frame % 97), 200 + float(frame % 53));
                carrier->setRotation(float(frame % 360));
                runFrames(1);
                if (!everyFrame && !seldom.count(frame)) continue;
                std::vector<float> state;
                for (const ParticleSystem::Particle& p : system->getParticles()) {
                    state.insert(state.end(), {p.pos.x, p.pos.y, p.vel.x, p.vel.y, p.size, p.rotation, p.age,
                                               p.life, p.color.r, p.color.g, p.color.b, p.color.a});
                }
                if (seldom.count(frame)) runs[everyFrame].push_back(state);
            }
        }
        eng::FrameDriver::instance().setDrawing(true);
        ASSERT_EQ(runs[0].size(), seldom.size());
        ASSERT_GT(runs[0].back().size(), 100u) << "a sky full of particles";
        for (size_t i = 0; i < runs[0].size(); ++i) {
            // Compared as bits: the same steps in the same order, not merely close.
            ASSERT_EQ(runs[0][i].size(), runs[1][i].size()) << "look " << i;
            EXPECT_EQ(0, std::memcmp(runs[0][i].data(), runs[1][i].data(), runs[0][i].size() * sizeof(float)))
                << "look " << i;
        }
    }
}

TEST_F(ParticleSystemTest, DrawsEveryParticleInOneCallWithItsBlend) {
    // The picture has to exist before create, which already gives the system its texture.
    ASSERT_TRUE(gfxtest::writeSolidPng(dir.file("dot.png"), 8, 8, eng::Color4B(255, 255, 255, 255)));
    ParticleSystem* system = ParticleSystem::create(
        define("glow.plist",
               {{"emissionRate", "600"}, {"life", "5"}, {"texture", "dot.png"}, {"blendAdditive", "true"}}));
    ASSERT_NE(system, nullptr);
    ASSERT_NE(system->getTexture(), nullptr);
    EXPECT_EQ(system->getTexture()->getPixelsWide(), 8);
    run(system);
    runFrames(10);
    eng::FrameDriver::instance().drawScene();
    const eng::Renderer& renderer = *eng::FrameDriver::instance().getPlatform()->renderer();
    EXPECT_EQ(renderer.drawCallsLastFrame(), 1);
    EXPECT_EQ(renderer.quadsLastFrame(), system->getParticleCount());
    // Ten frames at 600 a second ask for 100 particles, so the single draw call really does hold a
    // large batch.
    EXPECT_GT(system->getParticleCount(), 50u);
}

TEST_F(ParticleSystemTest, NumbersThatAreNotFiniteKeepTheirDefaultsAndTheCountIsBounded) {
    sltest::LogLines log;
    // Every value below would reach a byte conversion or a division, or ask for gigabytes.
    ParticleSystem* system =
        ParticleSystem::create(define("wild.plist", {{"maxParticles", "2000000000"},
                                                     {"emissionRate", "1e999"},
                                                     {"duration", "nan"},
                                                     {"life", "inf"},
                                                     {"speed", "-inf"},
                                                     {"startSize", "NAN"},
                                                     {"startColor", "{nan, 0.5, 0.5, 1}"},
                                                     {"endColor", "{1, 1, inf, 0}"}}));
    ASSERT_NE(system, nullptr);
    for (const char* key : {"maxParticles", "emissionRate", "duration", "life", "speed", "startSize",
                            "startColor", "endColor"}) {
        EXPECT_TRUE(log.contains(std::string("wild.plist: ") + key)) << key;
    }
    EXPECT_EQ(system->getEmissionRate(), 10.0f) << "the default rate";
    EXPECT_EQ(system->getDuration(), -1.0f) << "the default: endless";

    // A rate that fills any system in one frame: the count stops at the most a system holds.
    ParticleSystem* flood = ParticleSystem::create(
        define("flood.plist", {{"maxParticles", "2000000000"}, {"emissionRate", "1000000"}, {"life", "10"}}));
    ASSERT_NE(flood, nullptr);
    // Both systems share one scene, so the same 15 frames run them and one draw counts them
    // together. The flood asks for about 16,667 particles in its first frame, and its life of 10 s
    // keeps the count at the limit.
    run(system)->addChild(flood);
    runFrames(15);  // a quarter second: two particles of the default rate
    EXPECT_EQ(flood->getParticleCount(), 10000u);
    ASSERT_GT(system->getParticleCount(), 0u);
    for (const ParticleSystem::Particle& p : system->getParticles()) {
        EXPECT_EQ(p.life, 1.0f) << "the default life";
        EXPECT_EQ(p.size, 8.0f) << "the default size, unchanged in a second-long life";
        // At a quarter of its life the colour is already blending towards the end colour. Red
        // stays at exactly 1 because both ends have a red of 1.
        EXPECT_EQ(p.color.r, 1.0f) << "the default start colour";
    }
    eng::FrameDriver::instance().drawScene();
    EXPECT_EQ(eng::FrameDriver::instance().getPlatform()->renderer()->quadsLastFrame(),
              system->getParticleCount() + flood->getParticleCount());
}

TEST_F(ParticleSystemTest, MissingDefinitionsAndTexturesAreLogged) {
    {
        sltest::LogLines log;
        // A missing definition gives no system at all, unlike the missing texture below, which
        // leaves a working system with a null texture.
        EXPECT_EQ(ParticleSystem::create("nothing.plist"), nullptr);
        EXPECT_TRUE(log.contains("nothing.plist"));
    }
    sltest::LogLines log;
    ParticleSystem* system = ParticleSystem::create(define("bare.plist", {{"texture", "lost.png"}}));
    ASSERT_NE(system, nullptr) << "a missing texture does not stop the effect";
    EXPECT_EQ(system->getTexture(), nullptr);
    EXPECT_TRUE(log.contains("lost.png"));
}

}  // namespace
