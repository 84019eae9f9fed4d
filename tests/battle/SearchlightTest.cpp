// The searchlight: a finger turns the beam toward it, dragging stretches it within its limits,
// the circle sits at the beam's end above the head and grows with the length (and the lens),
// and the demonstration's rayLookTo puts the circle anywhere.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "SceneTestKit.h"
#include "eng/Sprite.h"

namespace {

using scenekit::SceneTest;

constexpr float kDegreesPerRadian = 180 / 3.14f;

class Searchlight : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        scene = build();
        head = scene->searchlight().getProjector()->getPosition();
        h = win().height;
        initialLength = h / 2 - head.y;
    }

    float length() const { return (scene->searchlight().getCircle()->getPosition() - head).length(); }
    /// The circle's direction from the head.
    eng::Vec2 direction() const {
        const eng::Vec2 v = scene->searchlight().getCircle()->getPosition() - head;
        return v * (1 / v.length());
    }
    /// Circle and beam sized for a beam `l` long, with the circle's size factor `scale`.
    void expectSizedFor(float l, float scale = 1) {
        const float f = win().width / 1536 * scale * (1 + 0.5f * (l - 0.2f * h) / (0.65f * h));
        EXPECT_NEAR(scene->searchlight().getCircle()->getScale(), f, 1e-5f);
        EXPECT_NEAR(scene->searchlight().getRay()->getScaleX(), f, 1e-5f);
        EXPECT_NEAR(scene->searchlight().getRay()->getScaleY(), 0.7f * l / scene->searchlight().getRay()->getContentSize().height, 1e-5f);
    }
    /// Beam and projector turned so the circle lies along `dir` from the head.
    void expectTurnedToward(eng::Vec2 dir) {
        const float expected = std::acos(-dir.x) * kDegreesPerRadian - 90;
        EXPECT_NEAR(scene->searchlight().getProjector()->getRotation(), expected, 1e-3f);
        EXPECT_EQ(scene->searchlight().getRay()->getRotation(), scene->searchlight().getProjector()->getRotation());
    }

    vlGameSceneBly* scene = nullptr;
    eng::Vec2 head;
    float h = 0;
    float initialLength = 0;
};

TEST_F(Searchlight, AFingerTurnsTheBeamTowardItAndKeepsItsLength) {
    struct Case {
        const char* where;
        eng::Vec2 offset;  // the finger from the head
        eng::Vec2 dir;     // where the circle ends up from the head
    };
    const float s = std::sqrt(0.5f);
    const float u = 1 / std::sqrt(5.0f);
    const Case cases[] = {
        {"straight above", {0, 300}, {0, 1}},
        {"above to the right", {300, 300}, {s, s}},
        {"above to the left", {-120, 120}, {-s, s}},
        {"level to the left", {-300, 0}, {-1, 0}},
        {"level to the right", {300, 0}, {1, 0}},
        // Below the head the beam still points up, mirrored.
        {"far below to the right", {200, -400}, {u, 2 * u}},
        {"far below to the left", {-200, -400}, {-u, 2 * u}},
        {"straight below", {0, -500}, {0, 1}},
        // On the head itself there is no direction: it counts as pointing right, which lays
        // the beam to the left.
        {"on the head", {0, 0}, {-1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const float before = length();
        EXPECT_TRUE(scene->touchBegan(head + c.offset, 0));
        EXPECT_EQ(scene->searchlight().getAimPoint(), head + c.offset);
        EXPECT_NEAR(direction().x, c.dir.x, 1e-4f);
        EXPECT_NEAR(direction().y, c.dir.y, 1e-4f);
        EXPECT_GE(scene->searchlight().getCircle()->getPositionY(), head.y - 1e-3f) << "never below the head";
        EXPECT_NEAR(length(), before, 0.01f);
        expectTurnedToward(c.dir);
        expectSizedFor(before);
    }
}

TEST_F(Searchlight, StraightUpIsNotQuiteZeroDegrees) {
    scene->touchBegan(head + eng::Vec2(0, 200), 0);
    EXPECT_NEAR(scene->searchlight().getProjector()->getRotation(), 0.0456f, 1e-4f) << "90° counted with 3.14";
    EXPECT_GT(scene->searchlight().getProjector()->getRotation(), 0);
}

TEST_F(Searchlight, DraggingStretchesTheBeamTwiceTheMovementWithinItsLimits) {
    struct Case {
        float dy;      // the finger's vertical movement
        float length;  // the beam's length after it
    };
    const Case cases[] = {
        {100, initialLength + 200}, {-100, initialLength - 200}, {1000, 0.89f * h},
        {-400, 0.2f * h},           {0, initialLength},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dy);
        build();
        scene = battle.get();
        const eng::Vec2 start = head + eng::Vec2(0, 300);
        scene->touchBegan(start, 0);
        scene->touchMoved(start + eng::Vec2(0, c.dy), 0);
        EXPECT_NEAR(length(), c.length, 0.01f);
        EXPECT_NEAR(direction().x, 0, 1e-4f) << "still toward the finger's previous point";
        expectSizedFor(c.length);
        EXPECT_EQ(scene->searchlight().getAimPoint(), start + eng::Vec2(0, c.dy));
    }
}

TEST_F(Searchlight, TheBeamFollowsTheFingerOneEventBehind) {
    const eng::Vec2 first = head + eng::Vec2(0, 300);
    const eng::Vec2 second = head + eng::Vec2(300, 300);
    scene->touchBegan(first, 0);
    scene->touchMoved(second, 0);
    EXPECT_NEAR(direction().x, 0, 1e-4f) << "turned toward the previous point";
    scene->touchMoved(second, 0);
    EXPECT_NEAR(direction().x, std::sqrt(0.5f), 1e-4f) << "now toward the finger";
    EXPECT_NEAR(length(), initialLength, 0.01f);
    scene->touchEnded(second, 0);
    scene->touchCancelled(second, 0);
    EXPECT_NEAR(direction().x, std::sqrt(0.5f), 1e-4f) << "lifting changes nothing";
}

TEST_F(Searchlight, FingersReachTheBattleThroughItsController) {
    controller->touchBegan(head + eng::Vec2(-300, 300), 3);
    EXPECT_EQ(controller->touchViews.count(3), 1u);
    EXPECT_NEAR(direction().x, -std::sqrt(0.5f), 1e-4f);
    controller->touchMoved(head + eng::Vec2(-300, 350), 3);
    EXPECT_NEAR(length(), initialLength + 100, 0.01f);
    controller->touchEnded(head + eng::Vec2(-300, 350), 3);
    EXPECT_EQ(controller->touchViews.count(3), 0u);
}

TEST_F(Searchlight, TheLensMakesCircleAndBeamWiderAtEveryLength) {
    for (float dy : {0.0f, 150.0f, 1000.0f, -1000.0f}) {
        SCOPED_TRACE(dy);
        scene->setCircleScale(1);
        scene->touchBegan(head + eng::Vec2(0, 300), 0);
        scene->touchMoved(head + eng::Vec2(0, 300 + dy), 0);
        const float l = length();
        const float plain = scene->searchlight().getCircle()->getScale();
        scene->setCircleScale(1.3f);
        EXPECT_NEAR(length(), l, 0.01f) << "re-aimed in place";
        EXPECT_NEAR(scene->searchlight().getCircle()->getScale(), plain * 1.3f, 1e-5f);
        expectSizedFor(l, 1.3f);
    }
}

TEST_F(Searchlight, LookingAtAPointPutsTheCircleThereEvenBeyondTheBeam) {
    struct Case {
        const char* where;
        eng::Vec2 offset;
        float length;  // of the beam
    };
    const Case cases[] = {
        {"within reach", {150, 400}, std::sqrt(150.0f * 150 + 400 * 400)},
        {"beyond the longest beam", {0, 0.95f * h}, 0.89f * h},
        {"closer than the shortest", {40, 30}, 0.2f * h},
        {"below the head", {100, -100}, 0.2f * h},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        scene->rayLookTo(head + c.offset);
        EXPECT_EQ(scene->searchlight().getCircle()->getPosition(), head + c.offset);
        expectSizedFor(c.length);
        const eng::Vec2 unit = c.offset * (1 / c.offset.length());
        // The beam turns by the same rule as for a finger at that point.
        const eng::Vec2 mirrored(unit.x, std::fabs(unit.y));
        expectTurnedToward(mirrored);
    }
    EXPECT_EQ(scene->searchlight().getAimPoint(), eng::Vec2(win().width / 2, h / 2)) << "the finger's aim is kept";
}

}  // namespace
