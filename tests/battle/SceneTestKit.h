// SceneTestKit.h — the real battle scene under a view controller, headless, for the tests of
// its set-up, life cycle, searchlight and bonus icon.
//
// SceneTest builds vlGameSceneBly for a chosen window (real content, the game's search paths,
// a fresh save folder, the recording audio device, a fixed frame time) and pushes it on a
// plain controller run by the frame driver, so frame() steps it the way the game does.
// RecordingScreens stands in for the screens above the battle: it writes every call into a
// journal and hands out plain views (StandInView, StandInHud) that write their own life (and
// the HUD the points it shows) into it too, so a test sees what the battle pushed, pulled,
// showed and reported, and when. Every SceneTest has it installed.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTest.h"
#include "battle/vlBattleHud.h"
#include "battle/vlBattleScreens.h"
#include "battle/vlGameSceneBly.h"
#include "eng/FrameDriver.h"
#include "eng/Log.h"
#include "eng/Ref.h"
#include "eng/ShaderProgram.h"
#include "eng/Texture.h"
#include "services/vlSearchPaths.h"
#include "services/vlUtils.h"
#include "ui/vlView.h"
#include "ui/vlViewController.h"

namespace scenekit {

using Journal = std::vector<std::string>;

/// A view of kind Base that notes when it appears, disappears and is destroyed.
template <class Base>
class StandIn : public Base {
public:
    ~StandIn() override { journal.push_back(name + ".destroyed"); }
    void viewWillAppear() override { journal.push_back(name + ".appear"); }
    void viewWillDisappear() override { journal.push_back(name + ".disappear"); }

    std::string name;
    Journal& journal;

protected:
    StandIn(std::string n, Journal& j) : name(std::move(n)), journal(j) {}
};

/// A plain view standing in for a screen.
class StandInView : public StandIn<vlView> {
public:
    static StandInView* make(const std::string& name, Journal& journal) {
        return eng::autoreleased(new StandInView(name, journal));
    }

private:
    using StandIn::StandIn;
};

/// A HUD that notes the points it is shown and the pauses asked of it.
class StandInHud : public StandIn<vlBattleHud> {
public:
    static StandInHud* make(const std::string& name, Journal& journal) {
        return eng::autoreleased(new StandInHud(name, journal));
    }
    void setScores(int n) override { journal.push_back(name + ".setScores " + toString(n)); }
    void pauseBattle() override { journal.push_back(name + ".pauseBattle"); }

private:
    using StandIn::StandIn;
};

/// The screens and analytics as a recorder; installed while it lives (SceneTest has one).
class RecordingScreens : public vlBattleScreens {
public:
    RecordingScreens() { vlBattleScreens::install(this); }
    ~RecordingScreens() override { vlBattleScreens::install(nullptr); }

    vlBattleHud* createHud(vlGameSceneBly* battle) override {
        journal.push_back("createHud");
        hudBattle = battle;
        return makesViews ? (hud = StandInHud::make("hud", journal)) : nullptr;
    }
    vlView* createTutorial() override {
        journal.push_back("createTutorial");
        return makesViews ? (tutorial = StandInView::make("tutorial", journal)) : nullptr;
    }
    vlView* createResultMenu(int score) override {
        journal.push_back("createResultMenu " + toString(score));
        return makesViews ? (menu = StandInView::make("menu", journal)) : nullptr;
    }
    void logEvent(const std::string& category, const std::string& action, const std::string& label,
                  int value) override {
        journal.push_back("logEvent " + category + " " + action + " " + label + " " + toString(value));
    }

    /// The entries containing `part`.
    size_t count(const std::string& part) const {
        size_t n = 0;
        for (const std::string& line : journal) n += line.find(part) != std::string::npos;
        return n;
    }

    Journal journal;
    bool makesViews = true;  // false: every screen answers null
    vlGameSceneBly* hudBattle = nullptr;
    // The last views made (do not use once they were destroyed).
    StandInHud* hud = nullptr;
    StandInView* tutorial = nullptr;
    StandInView* menu = nullptr;
};

/// The headless engine with the battle scene at the bottom of a controller's stack.
class SceneTest : public sltest::GameTest {
protected:
    void SetUp() override {
        sltest::GameTest::SetUp();
        eng::setLogToStderr(false);
        vlSearchPaths::add();
    }
    void TearDown() override {
        dropScene();
        eng::ProgramCache::instance().removeAll();
        eng::TextureCache::instance().removeAllTextures();
        sltest::GameTest::TearDown();
        eng::setLogToStderr(true);
    }

    /// Builds the battle for a window of `points` and lets the controller insert it.
    vlGameSceneBly* build(eng::Size points = eng::Size(768, 1024)) {
        dropScene();
        platform().setWindowPoints(points);
        root = eng::Scene::create();
        controller = vlViewController::create();
        root->addChild(controller.get());
        driver().runWithScene(root.get());
        battle = vlGameSceneBly::create();
        controller->pushView(battle.get());
        frame();
        return battle.get();
    }
    void dropScene() {
        battle.reset();
        controller.reset();
        root.reset();
        eng::AutoreleasePool::instance().drain();
    }

    /// One frame of the engine: the controller steps the battle and inserts or removes views.
    void frame() { driver().runFrame(); }
    void frames(int count) {
        for (int i = 0; i < count; ++i) frame();
    }
    eng::Size win() { return driver().getWinSize(); }

    /// Whether `view` is in the controller's stack.
    bool shown(const vlView* view) const {
        for (const vlView* v : controller->views)
            if (v == view) return true;
        return false;
    }

    // Outlives the views it hands out: they go with the engine's scene in TearDown.
    RecordingScreens screens;
    eng::RefPtr<eng::Scene> root;
    eng::RefPtr<vlViewController> controller;
    eng::RefPtr<vlGameSceneBly> battle;
};

}  // namespace scenekit
