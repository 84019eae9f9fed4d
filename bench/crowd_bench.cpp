// crowd_bench.cpp — a crowded battle, headless: the game's own screen (battle, HUD) in a
// 768 × 1024 window of the headless backend, with the game's configuration and content and a
// fresh save folder (an experienced player: no tutorial), a battle started as the main menu's
// play button starts it, and 300 flying objects at once (aircraft of every kind, topped up
// before each frame with what the battle's own timers do not bring).
//
// Each frame of 1/60 s is timed in two parts: the simulation step (the scheduled updates and
// the actions, as the frame driver runs them) and the draw submission (the scene drawn into
// the headless renderer, which batches and counts draw calls and quads but draws nothing: our
// own work, without a GL driver's). Counters: both in microseconds, their sum as a share of a
// 16.7 ms frame, the slowest frame and how many took longer than 16.7 ms, draw calls and
// quads per frame, objects in the sky. Crowds of 300 and of 3,000. Sounds end as they start
// (the headless device would otherwise keep every effect sounding). The scene seconds a whole
// headless battle runs per wall second are bench/battle_bench's.
// Not part of ./test. Run: taskset -c 0-3 build/bench/crowd_bench
#include <benchmark/benchmark.h>
#include <stdlib.h>  // mkdtemp

#include <algorithm>  // max
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "GameConfig.h"
#include "battle/vlFlying.h"
#include "battle/vlGameSceneBly.h"
#include "eng/Audio.h"
#include "eng/EngineConfig.h"
#include "eng/FileSystem.h"
#include "eng/FrameDriver.h"
#include "eng/HeadlessPlatform.h"
#include "eng/KeyValueStore.h"
#include "eng/Log.h"
#include "eng/Node.h"
#include "eng/Renderer.h"
#include "screens/vlGameViewController.h"
#include "services/vlSaves.h"
#include "services/vlSearchPaths.h"
#include "ui/vlView.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kDt = 1.0f / 60.0f;

// The game's screen, headless, with a battle running.
class Game {
public:
    Game() {
        eng::setEngineConfig(host::gameConfig());
        eng::setLogToStderr(false);
        char dir[] = "/tmp/sl-battle-bench-XXXXXX";
        if (mkdtemp(dir)) saves_ = dir;
        eng::KeyValueStore::setSaveDirectory(saves_);
        auto platform = std::make_unique<eng::HeadlessPlatform>(eng::Size(768, 1024));
        platform_ = platform.get();
        platform_->createWindow(eng::WindowConfig{});
        // Effects end as they start, as they would after their length: the headless device
        // otherwise keeps every effect sounding, and the sound core checks them all per play.
        if (auto* device = dynamic_cast<eng::RecordingAudioDevice*>(&platform_->audioDevice()))
            device->holdEffects = false;
        driver().setPlatform(std::move(platform));
        driver().setFixedDeltaTime(kDt);
        eng::FileSystem::instance().setContentRoot(SL_CONTENT_DIR);
        vlSearchPaths::add();
        vlSaves::setCountSession(10);  // no tutorial
        root_ = eng::Scene::create();
        controller_ = vlGameViewController::create();
        root_->addChild(controller_.get());
        driver().runWithScene(root_.get());
        driver().runFrame();
        battle_ = controller_->getGameScene();
    }
    ~Game() {
        battle_ = nullptr;
        controller_.reset();
        root_.reset();
        driver().reset();
        eng::AutoreleasePool::instance().drain();
        driver().setPlatform(nullptr);
        if (!saves_.empty()) std::system(("rm -rf " + saves_).c_str());
    }

    static eng::FrameDriver& driver() { return eng::FrameDriver::instance(); }
    vlGameSceneBly* battle() const { return battle_; }
    bool ok() const { return battle_ != nullptr; }

    // Takes the menu off (as its play button does) and starts a battle.
    void play() {
        for (vlView* view : controller_->views)
            if (view != battle_) controller_->pullView(view);
        battle_->start();
    }

    // Flying objects in the sky (admitted or waiting, not on their way out).
    size_t flyingCount() const {
        size_t n = 0;
        for (const auto* list : {&battle_->getObjects(), &battle_->getPendingObjects()})
            for (vlGameObject* object : *list) n += dynamic_cast<vlFlying*>(object) && !object->isDestroyed();
        return n;
    }

    // The headless sound device keeps a record of every call: a long run forgets it now and then.
    void forgetSounds() {
        if (auto* device = dynamic_cast<eng::RecordingAudioDevice*>(&platform_->audioDevice()))
            device->clearCalls();
    }

private:
    eng::HeadlessPlatform* platform_ = nullptr;
    std::string saves_;
    eng::RefPtr<eng::Scene> root_;
    eng::RefPtr<vlGameViewController> controller_;
    vlGameSceneBly* battle_ = nullptr;
};

void BM_Crowded(benchmark::State& state) {
    Game game;
    if (!game.ok()) {
        state.SkipWithError("the battle could not be made");
        return;
    }
    const size_t wanted = size_t(state.range(0));
    eng::FrameDriver& driver = Game::driver();
    game.play();
    driver.runFrame();
    double simulation = 0, submission = 0, worst = 0;
    size_t frames = 0, flying = 0, overBudget = 0;
    int drawCalls = 0;
    size_t quads = 0;
    const FlyingType kinds[] = {FlyingBigBomber, FlyingBomber, FlyingDivingBomber, FlyingFighter};
    int next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!game.battle()->isRunning()) game.play();
        for (size_t n = game.flyingCount(); n < wanted; ++n) game.battle()->addAirplane(kinds[next++ % 4]);
        flying += game.flyingCount();
        game.forgetSounds();
        state.ResumeTiming();

        auto start = Clock::now();
        driver.getScheduler().update(kDt);
        driver.getActionManager().update(kDt);
        const auto stepped = Clock::now();
        driver.drawScene();
        const auto drawn = Clock::now();
        eng::AutoreleasePool::instance().drain();

        simulation += std::chrono::duration<double>(stepped - start).count();
        submission += std::chrono::duration<double>(drawn - stepped).count();
        const double frame = std::chrono::duration<double>(drawn - start).count();
        worst = std::max(worst, frame);
        overBudget += frame > 1.0 / 60;
        const eng::Renderer* renderer = driver.getPlatform()->renderer();
        drawCalls = renderer->drawCallsLastFrame();
        quads = renderer->quadsLastFrame();
        ++frames;
    }
    const double f = double(std::max<size_t>(1, frames));
    state.counters["simulation_us"] = 1e6 * simulation / f;
    state.counters["submission_us"] = 1e6 * submission / f;
    state.counters["frame_share_pct"] = 100 * (simulation + submission) / f / (1.0 / 60);
    state.counters["worst_frame_us"] = 1e6 * worst;
    state.counters["frames_over_16_7ms"] = double(overBudget);
    state.counters["draw_calls"] = drawCalls;
    state.counters["quads"] = double(quads);
    state.counters["flying"] = double(flying) / f;
}

BENCHMARK(BM_Crowded)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
