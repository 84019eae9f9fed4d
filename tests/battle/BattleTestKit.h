// BattleTestKit.h — a stand-in battle and small probes for the tests of what flies, burns and
// falls in a battle.
//
// TestBattleScene is a game scene that implements the battle-state interface from fields a
// test sets (gun level, bonus in effect, running, tutorial shown) and, like the battle, puts
// the "colorTone" program in the engine's program cache. BattleTest runs it headless under
// the frame driver (real content, the game's search paths, the recording audio device, a
// fixed frame time): frame() steps the game scene the way its controller does, then lets the
// engine run the rest of the frame (particles, the release pool). ProbeObject is a plain game
// object with a chosen tag and box whose steps and contacts a test can watch; EventCounter
// counts the deliveries of one event type. kBattleWindows are the two windows the battle is
// checked at; imageOf names the image a picture shows.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "RandState.h"
#include "battle/vlBattleState.h"
#include "battle/vlBonusType.h"
#include "eng/Audio.h"
#include "eng/FrameDriver.h"
#include "eng/Log.h"
#include "eng/Node.h"
#include "eng/ParticleSystem.h"
#include "eng/Ref.h"
#include "eng/ShaderProgram.h"
#include "eng/Sprite.h"
#include "eng/Texture.h"
#include "framework/vlEventListener.h"
#include "framework/vlEventManager.h"
#include "framework/vlGameObject.h"
#include "framework/vlGameScene.h"
#include "framework/vlShaderHelpers.h"
#include "services/vlSearchPaths.h"

namespace battlekit {

/// The window of a tablet and the 640-point-wide phone window, where some pictures are larger.
inline const eng::Size kBattleWindows[] = {{768, 1024}, {640, 960}};

/// The file name of the image `sprite` shows; empty without one.
inline std::string imageOf(const eng::Sprite* sprite) {
    if (!sprite || !sprite->getTexture()) return "";
    const std::string& path = sprite->getTexture()->getPath();
    return path.substr(path.find_last_of('/') + 1);
}

/// A game scene that answers the battle-state questions from its public fields.
class TestBattleScene : public vlGameScene, public vlBattleState {
public:
    /// A new scene, autoreleased, with "colorTone" in the program cache.
    static TestBattleScene* create() {
        auto* scene = new TestBattleScene();
        scene->init();
        eng::RefPtr<eng::ShaderProgram> program = eng::ShaderProgram::create();
        loadColorShader(program.get(), "colorTone");
        eng::ProgramCache::instance().addProgram(program.get(), "colorTone");
        return eng::autoreleased(scene);
    }

    int getGunLevel() const override { return gunLevel; }
    bool isBonusActive(vlBonusType kind) const override { return bonusActive && activeBonus == kind; }
    bool isRunning() const override { return running; }
    bool isTutorialShown() const override { return tutorial; }

    int gunLevel = 0;
    bool bonusActive = false;  // activeBonus is in effect
    vlBonusType activeBonus = BonusLens;
    bool running = true;
    bool tutorial = false;

protected:
    TestBattleScene() = default;
};

/// A plain game object with a tag and a box of its own, recording what happens to it.
class ProbeObject : public vlGameObject {
public:
    /// A probe tagged `tag` whose box is `box` (world coordinates, as a direct child of a scene
    /// at the origin), autoreleased.
    static ProbeObject* create(const std::string& tag, const eng::Rect& box) {
        auto* probe = new ProbeObject();
        probe->init(nullptr);
        probe->setType(tag);
        // Anchor (0.5, 0): the box spans the content width around x and the height above y.
        probe->setAnchorPoint(eng::Vec2(0.5f, 0));
        probe->setContentSize(box.size);
        probe->setPosition(eng::Vec2(box.origin.x + box.size.width / 2, box.origin.y));
        return eng::autoreleased(probe);
    }
    void update(float dt) override {
        ++steps;
        if (onStep) onStep(dt);
    }
    void intersectWithObject(vlGameObject* other) override {
        met.push_back(other);
        metAt.push_back(scene ? scene->getGameTime() : 0.0f);
        if (onMeet) onMeet(other);
    }

    int steps = 0;
    std::vector<vlGameObject*> met;  // every contact, in order (do not dereference later)
    std::vector<float> metAt;        // the scene time of each contact
    std::function<void(float)> onStep;
    std::function<void(vlGameObject*)> onMeet;

protected:
    ProbeObject() = default;
};

/// Counts the deliveries of one event type while it lives.
class EventCounter : public vlEventListener {
public:
    explicit EventCounter(vlEventType type) { listenEventType(type); }
    bool handleEvent(vlEvent*) override {
        ++count;
        return false;
    }
    int count = 0;
};

/// The headless engine with a TestBattleScene running under the frame driver.
class BattleTest : public sltest::GameTest {
protected:
    void SetUp() override {
        sltest::GameTest::SetUp();
        eng::setLogToStderr(false);
        vlSearchPaths::add();
        useWindow(eng::Size(768, 1024));
    }
    void TearDown() override {
        root.reset();
        scene.reset();
        eng::ProgramCache::instance().removeAll();
        eng::TextureCache::instance().removeAllTextures();
        sltest::GameTest::TearDown();
        eng::setLogToStderr(true);
    }

    /// Sets the window the game sees, then builds a fresh scene for it (the objects read the
    /// window size when they are set up).
    void useWindow(eng::Size points) {
        platform().setWindowPoints(points);
        scene.reset();
        root = eng::Scene::create();
        scene = TestBattleScene::create();
        root->addChild(scene.get());
        driver().runWithScene(root.get());
    }
    eng::Size win() { return driver().getWinSize(); }

    /// One frame: the game scene's step with the fixed frame time, then the engine's frame.
    void frame() {
        scene->update(kFrameDt);
        driver().runFrame();
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) frame();
    }

    /// The audio calls of one kind the recording device saw, in order.
    std::vector<eng::RecordedAudioCall> audioCalls(eng::RecordedAudioCall::Kind kind) {
        std::vector<eng::RecordedAudioCall> out;
        for (const eng::RecordedAudioCall& call : platform().recordingAudio().calls())
            if (call.kind == kind) out.push_back(call);
        return out;
    }
    /// The file name of a full path.
    static std::string fileName(const std::string& path) {
        const size_t slash = path.find_last_of('/');
        return slash == std::string::npos ? path : path.substr(slash + 1);
    }
    /// The particle systems drawn directly in the scene, with their drawing order.
    std::vector<eng::ParticleSystem*> sceneEffects() {
        std::vector<eng::ParticleSystem*> out;
        for (eng::Node* child : scene->getChildren())
            if (auto* effect = dynamic_cast<eng::ParticleSystem*>(child)) out.push_back(effect);
        return out;
    }

    /// Whether `effect` was made from the definition `plistName` (told apart by how long and
    /// how densely it emits, which differ between the game's effects).
    static bool isEffect(const eng::ParticleSystem* effect, const std::string& plistName) {
        eng::RefPtr<eng::ParticleSystem> made = eng::ParticleSystem::create(plistName);
        return effect && made && effect->getDuration() == made->getDuration() &&
               effect->getEmissionRate() == made->getEmissionRate();
    }

    eng::RefPtr<eng::Scene> root;
    eng::RefPtr<TestBattleScene> scene;
};

}  // namespace battlekit
