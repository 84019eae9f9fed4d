// battle_bench.cpp — how much faster than real time a headless battle runs with the autopilot.
//
// The game is set up as the desktop host sets it up for `--headless --autoplay` (content,
// a fresh save folder where the tutorial was already seen, the host's services, the launch)
// and then played frame by frame at 1/60 s without drawing, as the balance simulator runs it
// (--no-drawing): the autopilot presses Play, fights, loses, presses Play again. Each
// iteration is one whole battle at the case's levels, from the frame after the last one
// ended to the frame it ends in (the menu between included). A case first ends the battle
// it finds running, untimed, so that every battle it times was started at its own levels.
// Counters: scene seconds per wall second (the figure the simulator lives on) and the scene
// seconds a battle lasts. Levels 0 and the highest levels are measured apart (a battle at the
// top levels lasts longer and has more in the sky), and levels 0 once more with drawing.
// Not part of ./test. Run: build/bench/battle_bench
#include <benchmark/benchmark.h>
#include <stdlib.h>  // mkdtemp

#include <filesystem>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "Autopilot.h"
#include "DesktopServices.h"
#include "GameConfig.h"
#include "GameLookup.h"
#include "battle/vlGameSceneBly.h"
#include "services/vlSearchPaths.h"
#include "ui/vlView.h"
#include "eng/Application.h"
#include "eng/EngineConfig.h"
#include "eng/FileSystem.h"
#include "eng/FrameDriver.h"
#include "eng/HeadlessPlatform.h"
#include "eng/HostCalls.h"
#include "eng/KeyValueStore.h"
#include "eng/Log.h"
#include "services/vlSaves.h"

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;
// A battle that has not ended after this many frames (ten hours of scene time) never will.
constexpr long kMostFramesPerBattle = 10L * 3600 * 60;

// The game launched once for the process (its application object is made only once).
class Game {
public:
    static Game& instance() {
        static Game game;
        return game;
    }
    /// Saves the levels the next battles are played at.
    void setLevels(int house, int gun, int support) {
        vlSaves::setHouseLevel(house);
        vlSaves::setGunLevel(gun);
        vlSaves::setSupportLevel(support);
    }
    void frame() {
        services_->frame();
        eng::FrameDriver::instance().runFrame();
        audio_->clearCalls();
    }
    bool ok() const { return ok_; }
    static bool fighting() {
        const vlGameSceneBly* battle = host::findBattle();
        return battle && battle->isRunning();
    }
    /// Plays until a battle has run and ended; the frames it took, or -1 when none ended.
    long playBattle() {
        long frames = 0;
        bool began = false;
        while (frames < kMostFramesPerBattle) {
            frame();
            ++frames;
            const bool now = fighting();
            if (began && !now) return frames;
            began = began || now;
        }
        return -1;
    }
    /// Ends the battle running now, if any, with its result screen (the autopilot closes it).
    static void endBattle() {
        if (vlGameSceneBly* battle = host::findBattle()) battle->lose();
    }

private:
    Game() {
        eng::setLogToStderr(false);
        eng::setEngineConfig(host::gameConfig());
        std::string pattern = (std::filesystem::temp_directory_path() / "sl-bench-XXXXXX").string();
        saves_ = mkdtemp(pattern.data()) ? pattern : std::string();
        eng::FileSystem::instance().setContentRoot(SL_CONTENT_DIR);
        vlSearchPaths::add();
        eng::KeyValueStore::setSaveDirectory(saves_);
        vlSaves::setCountSession(20);  // past the tutorial

        auto platform = std::make_unique<eng::HeadlessPlatform>();
        audio_ = &platform->recordingAudio();
        audio_->holdEffects = false;  // as the host runs it: sounds end at once
        platform->createWindow(eng::WindowConfig{});
        eng::FrameDriver& driver = eng::FrameDriver::instance();
        driver.setPlatform(std::move(platform));
        driver.setFixedDeltaTime(kFrameTime);

        host::ServicesConfig config;
        config.saveDir = saves_;
        config.showScreens = false;
        services_ = std::make_unique<host::DesktopServices>(config);
        services_->registerWith(eng::HostCalls::instance());
        engineEntry();
        ok_ = eng::Application::instance() && eng::Application::instance()->applicationDidFinishLaunching();
        driver.setInputSource(&pilot_);
    }

    std::string saves_;
    eng::RecordingAudioDevice* audio_ = nullptr;
    std::unique_ptr<host::DesktopServices> services_;
    host::Autopilot pilot_{false};
    bool ok_ = false;
};

void playBattles(benchmark::State& state, int house, int gun, int support, bool drawn = false) {
    Game& game = Game::instance();
    if (!game.ok()) {
        state.SkipWithError("the game did not launch");
        return;
    }
    game.setLevels(house, gun, support);
    game.endBattle();  // the next battle starts at these levels
    eng::FrameDriver::instance().setDrawing(drawn);
    long frames = 0, battles = 0;
    for (auto _ : state) {
        const long played = game.playBattle();
        if (played < 0) {
            const vlView* top = host::topView();
            static std::string why;
            why = std::string("a battle did not end; on top: ") + (top ? typeid(*top).name() : "nothing") +
                  (Game::fighting() ? ", a battle running" : ", no battle running");
            state.SkipWithError(why.c_str());
            break;
        }
        frames += played;
        ++battles;
    }
    const double sceneSeconds = double(frames) * kFrameTime;
    state.counters["scene_s_per_wall_s"] = benchmark::Counter(sceneSeconds, benchmark::Counter::kIsRate);
    state.counters["scene_s_per_battle"] = battles ? sceneSeconds / double(battles) : 0.0;
}

void BM_AutopilotBattleLowestLevels(benchmark::State& state) { playBattles(state, 0, 0, 0); }
void BM_AutopilotBattleHighestLevels(benchmark::State& state) { playBattles(state, 6, 4, 8); }
// The same with every frame drawn into the headless backend's null renderer, as --headless
// without --no-drawing runs: what the drawing costs.
void BM_AutopilotBattleLowestLevelsDrawn(benchmark::State& state) { playBattles(state, 0, 0, 0, true); }

// Long enough for several battles: each lasts minutes of scene time.
BENCHMARK(BM_AutopilotBattleLowestLevels)->Unit(benchmark::kMillisecond)->MinTime(5)->UseRealTime();
BENCHMARK(BM_AutopilotBattleHighestLevels)->Unit(benchmark::kMillisecond)->MinTime(5)->UseRealTime();
BENCHMARK(BM_AutopilotBattleLowestLevelsDrawn)->Unit(benchmark::kMillisecond)->MinTime(5)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
