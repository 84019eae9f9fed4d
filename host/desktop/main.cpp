// main.cpp — the desktop host: command line, platform and window, the host's services, the
// game's launch, the frame loop, and an orderly shutdown.
//
// main() is the steps in order, each a function below over the one Run they fill: the
// options (and a replay, read and checked before anything starts), the folders (log,
// content, saves, score server), the window, the services and the inputs (recording,
// replay, autopilot, report), the launch, the frames, and the shutdown. The steps the web
// page takes as well are host::GameStartup's.
//
// The host picks the backend (headless, or SDL with a real window), points the engine at
// the content and save folders, registers the services the game's bridge calls, lets the
// game create its Application through engineEntry(), and runs frames until the window
// closes or --frames is reached; before each frame the services deliver what is due.
// --record, --replay and --report hook in at the frame driver's one input path and around
// the loop; a replay runs in a temporary save folder seeded from the file, so the player's
// own saves are never touched.
//
// Built twice: searchlight, and searchlight-verify (SL_HEADLESS_ONLY), which a score server
// plays replays with: the same steps without the windowed backend, so it loads neither SDL
// nor GL and the libraries they bring (47 of the game's 85; loading them was a fifth of the
// processor time of a 30-second replay).
// Depends on: HostOptions.h, GameStartup.h, DesktopServices.h, InstallLayout.h,
// TemporaryFolder.h, the replay and report files, app/vlApplication.h,
// services/vlSearchPaths.h, the engine's public headers.
#include <csignal>   // Ctrl-C and SIGTERM end the run in order
#include <cstdio>    // the one-line messages on stderr / stdout
#include <cstdlib>   // getenv
#include <memory>    // unique_ptr
#include <optional>  // a step's exit status
#include <string>
#include <vector>

#include "Autopilot.h"
#include "ContentCheck.h"
#include "ContentDigest.h"
#include "DesktopServices.h"
#include "GameStartup.h"
#include "HostOptions.h"
#include "InputPlayer.h"
#include "InputRecorder.h"
#include "InstallLayout.h"
#include "ReplayFile.h"
#include "RunLog.h"
#include "RunReport.h"
#include "SavedSettings.h"
#include "ScoreUploader.h"
#include "TemporaryFolder.h"
#include "WebAddress.h"            // the score server's address
#include "app/vlApplication.h"     // the pause on focus loss (--no-auto-pause)
#include "eng/EngineConfig.h"      // the first frame's pictures
#include "eng/FrameCapture.h"      // --capture-frame
#include "eng/FrameDriver.h"       // the frame loop
#include "eng/HeadlessPlatform.h"  // --headless
#include "eng/KeyValueStore.h"     // save folder
#include "eng/Log.h"               // --log
#include "eng/Platform.h"          // WindowConfig
#include "eng/Texture.h"           // the first frame's pictures, decoded ahead
#include "services/vlSearchPaths.h"  // the folders a content folder must have
#ifndef SL_HEADLESS_ONLY
#include "eng/SdlPlatform.h"  // the windowed backend
#endif

#ifndef SL_CONTENT_DIR
#define SL_CONTENT_DIR "content"
#endif

namespace {

constexpr const char* kNoDisplay =
    "searchlight: no display available \xE2\x80\x94 run with --headless, or set SDL_VIDEODRIVER=offscreen\n";

// How long the program waits at exit for the server to take the session just ended.
constexpr double kLastUploadSeconds = 3;

// The frame time a recording uses when none is given.
constexpr float kRecordingFrameTime = 1.0f / 60.0f;

volatile std::sig_atomic_t interrupted = 0;
// The first signal ends the run in order (a running battle credited, a replay closed); a
// second one, should that hang, ends it at once.
void onInterrupt(int signal) {
    interrupted = 1;
    std::signal(signal, SIG_DFL);
}

/// What one run of the program holds, filled step by step.
struct Run {
    host::HostOptions options;
    std::string contentDefault;
    std::string content;
    std::unique_ptr<host::Replay> replay;
    std::unique_ptr<host::TemporaryFolder> replaySaves;
    std::unique_ptr<host::ScoreUploader> uploader;
    // Recording: --record, or every session of a player who sends runs to a score server.
    std::string recordPath;
    std::string sessionPath;  // this session's file in the score server's queue
    std::string digest;       // of the content, when recording or replaying
    eng::RecordingAudioDevice* headlessAudio = nullptr;
    float fixedDt = 0;
    bool showScreens = true;  // the host's own screens (the leaderboard) are shown
    bool pauseOnFocusLoss = true;
    std::unique_ptr<host::DesktopServices> desktop;
    host::InputRecorder recorder;
    bool recordingOpen = false;
    std::unique_ptr<host::InputPlayer> player;
    std::unique_ptr<host::Autopilot> pilot;
    std::unique_ptr<host::RunReport> report;  // also counts the battles for --battles
    eng::FrameCapture capture;                // --capture-frame: the last frame drawn
    long long ran = 0;                        // frames run
    int status = 0;                           // the exit status once the run ended

    bool recording() const { return !recordPath.empty(); }
};

/// The exit status of a run that stops at that step; none: go on.
using Stop = std::optional<int>;

// Options: the command line, --help, and a replay read and checked before anything starts.
Stop readOptions(int argc, char** argv, Run& run) {
    std::vector<std::string> args(argv + 1, argv + argc);
    host::ParseResult parsed = host::parseHostOptions(args);
    if (!parsed.ok) {
        std::fprintf(stderr, "searchlight: %s (see searchlight --help)\n", parsed.error.c_str());
        return 2;
    }
    run.options = parsed.options;
    run.contentDefault = host::defaultContentDir(SL_CONTENT_DIR);
    if (run.options.help) {
        std::fputs(host::hostUsage(run.contentDefault, eng::KeyValueStore::getSaveDirectory()).c_str(),
                   stdout);
        return 0;
    }
    if (!run.options.replay.empty()) {
        host::ReplayReadResult read = host::readReplay(run.options.replay);
        if (!read.ok) {
            std::fprintf(stderr, "searchlight: cannot replay %s: %s\n", run.options.replay.c_str(),
                         read.error.c_str());
            return 2;
        }
        run.replay = std::make_unique<host::Replay>(std::move(read.replay));
    }
    run.recordPath = run.options.record;
    return std::nullopt;
}

// A replay's saves: a temporary folder seeded from the file, so the player's are never touched.
Stop useReplaySaves(Run& run, host::GameStartup& startup) {
    run.replaySaves = std::make_unique<host::TemporaryFolder>("searchlight-replay");
    if (run.replaySaves->path().empty()) {
        std::fputs("searchlight: cannot make a temporary save folder for the replay\n", stderr);
        return 1;
    }
    startup.useFolders(run.content, run.replaySaves->path());
    host::writeSavedSettings(run.replay->header.settings);
    if (!run.replay->header.deviceLanguage.empty())
        eng::setDeviceLanguage(eng::languageFromLocale(run.replay->header.deviceLanguage));
    return std::nullopt;
}

// The player's saves (--save-dir, else the user's data folder), the run's log beside them,
// and the score server the sessions go to.
Stop usePlayerSaves(Run& run, host::GameStartup& startup) {
    const host::HostOptions& options = run.options;
    startup.useFolders(run.content, options.saveDir);
    // A replay's save folder goes with the run, so only --log keeps a replay's log.
    if (options.logFile.empty()) host::startRunLog(eng::KeyValueStore::getSaveDirectory());
    const std::string server = host::chooseScoreServer(options.server);
    std::string why;
    if (!server.empty() && !host::isOpenableAddress(server, why)) {
        std::fprintf(stderr, "searchlight: --server %s: %s\n", server.c_str(), why.c_str());
        return 2;
    }
    if (!server.empty()) {
        run.uploader = std::make_unique<host::ScoreUploader>(server, eng::KeyValueStore::getSaveDirectory());
        // A run recorded for itself (--record) is the player's to send. A second copy keeps
        // no progress: its run would move the server's record of the player past the saves.
        if (run.recordPath.empty() && eng::KeyValueStore::shared().isWritable())
            run.recordPath = run.sessionPath = run.uploader->queue().startSession();
        run.uploader->start();
    }
    return std::nullopt;
}

// Content and saves: the log's levels and file, the content folder checked, the saves.
Stop chooseFolders(Run& run, host::GameStartup& startup) {
    const host::HostOptions& options = run.options;
    // The terminal hears what a player should know; the log file hears everything.
    eng::setTerminalLevel(options.verbose ? eng::LogLevel::Debug : eng::LogLevel::Warning);
    if (!options.logFile.empty()) eng::setLogFile(options.logFile);
    run.content = options.contentDir.empty() ? run.contentDefault : options.contentDir;
    // Without its pictures, texts and descriptions the game would start as a black window.
    const std::string contentProblem = host::contentFolderProblem(run.content, vlSearchPaths::folders());
    if (!contentProblem.empty()) {
        std::fprintf(stderr, "searchlight: %s (see --content)\n", contentProblem.c_str());
        return 2;
    }
    if (Stop stop = run.replay ? useReplaySaves(run, startup) : usePlayerSaves(run, startup)) return stop;
    // The first frame's pictures decode on worker threads while the window and its context
    // are made; a headless run wants no pixels and decodes nothing.
    if (!options.headless) eng::TextureCache::instance().decodeAhead(eng::engineConfig().firstFrameImages);
    // A score server knows its content's digest already (--content-digest): reading the whole
    // folder again for each run it verifies was a sixth of a short replay's processor time.
    if (run.replay || run.recording())
        run.digest = options.contentDigest.empty() ? host::contentDigest(run.content) : options.contentDigest;
    if (run.replay && run.digest != run.replay->header.contentDigest)
        std::fprintf(stderr,
                     "searchlight: warning: %s was recorded with other content (digest %s, here %s); it may "
                     "play differently\n",
                     options.replay.c_str(), run.replay->header.contentDigest.c_str(), run.digest.c_str());
    return std::nullopt;
}

// SDL's backend with a real window; searchlight-verify has none.
std::unique_ptr<eng::Platform> makeWindowedPlatform() {
#ifdef SL_HEADLESS_ONLY
    std::fputs("searchlight: this program runs headless only (searchlight opens windows)\n", stderr);
    return nullptr;
#else
    return eng::createSdlPlatform();
#endif
}

// The headless backend, or SDL's with a real window; null (said on stderr) without a display.
std::unique_ptr<eng::Platform> makePlatform(Run& run) {
    if (run.options.headless) {
        auto headless = std::make_unique<eng::HeadlessPlatform>();
        // The recording sound device is made for tests: it keeps every call and holds every
        // effect as playing, which over a long run (the autopilot, a soak) grows without end
        // and makes each new sound slower. A run of the program lets effects end at once and
        // forgets the calls after each frame.
        run.headlessAudio = &headless->recordingAudio();
        run.headlessAudio->holdEffects = false;
        return headless;
    }
    // The backend logs why it cannot start; on a terminal the one line below says what to
    // do instead, and the details stay in the --log file.
    eng::setLogToStderr(false);
    std::unique_ptr<eng::Platform> platform = makeWindowedPlatform();
    eng::setLogToStderr(true);
    if (!platform) std::fputs(kNoDisplay, stderr);
    return platform;
}

// Window: the backend, its window, and the frame time.
Stop openWindow(Run& run, host::GameStartup& startup) {
    const host::HostOptions& options = run.options;
    std::unique_ptr<eng::Platform> platform = makePlatform(run);
    if (!platform) return 1;
    eng::WindowConfig config;  // the title comes from the engine configuration
    config.pixelWidth = options.pixelWidth;
    config.pixelHeight = options.pixelHeight;
    config.pointWidth = run.replay ? run.replay->header.pointWidth : options.pointWidth;
    config.pointHeight = run.replay ? run.replay->header.pointHeight : options.pointHeight;
    config.fullscreen = options.fullscreen;
    if (!options.headless) eng::setLogToStderr(false);  // as above: one line, details in --log
    const bool opened = startup.openWindow(std::move(platform), config);
    eng::setLogToStderr(true);
    if (!opened) {
        // A display is there (the backend started), so the backend's reason is the one to give.
        if (startup.failure().empty())
            std::fputs(kNoDisplay, stderr);
        else
            std::fprintf(stderr, "searchlight: %s\n", startup.failure().c_str());
        return 1;
    }
    eng::FrameDriver& driver = eng::FrameDriver::instance();
    // A recorded run must step by a fixed time to be played again the same.
    run.fixedDt = run.replay        ? run.replay->header.frameTime
                  : run.recording() ? (options.fixedDt > 0 ? options.fixedDt : kRecordingFrameTime)
                                    : options.fixedDt;
    if (run.fixedDt > 0) driver.setFixedDeltaTime(run.fixedDt);
    // Nothing but the null renderer would see the frames; the game's state does not depend on them.
    if (options.noDrawing) driver.setDrawing(false);
    if (!options.captureFrame.empty() && startup.window().renderer())
        startup.window().renderer()->setObserver(&run.capture);
    return std::nullopt;
}

// Services: the leaderboard, analytics, web pages and sharing, and the pause on focus loss.
Stop offerServices(Run& run, host::GameStartup& startup) {
    const host::HostOptions& options = run.options;
    host::ServicesConfig services;
    services.saveDir = eng::KeyValueStore::getSaveDirectory();
    services.analyticsLog = options.analyticsLog;
    // A replay opens no web page, and shows the host's screens if the recording did.
    services.opener = run.replay ? std::string()
                                 : host::DesktopServices::chooseOpener(
                                       options.opener, std::getenv("SEARCHLIGHT_OPENER"), options.headless);
    run.showScreens = services.showScreens = run.replay ? run.replay->header.screens : !options.headless;
    services.serverUrl =
        run.uploader ? run.uploader->serverUrl() : std::string();  // the board the screen shows
    run.desktop = std::make_unique<host::DesktopServices>(services);
    startup.offerServices(*run.desktop);
    // Whether losing the focus pauses a battle changes what a focus input does: a replay
    // plays with the recording's choice.
    run.pauseOnFocusLoss = run.replay ? run.replay->header.autoPause : !options.noAutoPause;
    vlApplication::setPauseOnFocusLoss(run.pauseOnFocusLoss);
    return std::nullopt;
}

// Recording: the replay file's header and every input from the first frame on.
Stop startRecording(Run& run, host::GameStartup& startup) {
    host::ReplayHeader header;
    const eng::Size points = startup.window().windowPoints();
    header.pointWidth = int(points.width);
    header.pointHeight = int(points.height);
    header.frameTime = run.fixedDt;
    header.contentDigest = run.digest;
    header.screens = run.showScreens;
    header.autoPause = run.pauseOnFocusLoss;
    header.deviceLanguage = eng::localeOfLanguage(eng::deviceLanguage());
    // Read before the launch, which already saves (the count of sessions, the first settings).
    header.settings = host::readSavedSettings(eng::KeyValueStore::getSaveDirectory());
    if (!run.recorder.start(run.recordPath, header)) {
        std::fprintf(stderr, "searchlight: %s\n", run.recorder.error().c_str());
        return 1;
    }
    run.recordingOpen = true;
    eng::FrameDriver& driver = eng::FrameDriver::instance();
    driver.setInputObserver(&run.recorder);
    host::InputRecorder& recorder = run.recorder;
    run.desktop->social().setJournal([&recorder, &driver](const std::string& name) {
        recorder.callbackDelivered(driver.getFrameIndex(), name);
    });
    return std::nullopt;
}

// Inputs: what the run records, what plays instead of the player (a replay, the autopilot),
// the report, and the signals that end the run in order.
Stop startInputs(Run& run, host::GameStartup& startup) {
    eng::FrameDriver& driver = eng::FrameDriver::instance();
    if (run.recording())
        if (Stop stop = startRecording(run, startup)) return stop;
    if (run.replay) {
        run.player = std::make_unique<host::InputPlayer>(*run.replay);
        driver.setInputSource(run.player.get());
        run.desktop->social().setScripted(true);
    }
    if (run.options.autoplay) {
        run.pilot = std::make_unique<host::Autopilot>(run.options.autoplayUpgrades);
        driver.setInputSource(run.pilot.get());
    }
    if (!run.options.report.empty() || run.options.battles > 0)
        run.report = std::make_unique<host::RunReport>();
    // Ctrl-C and SIGTERM end the run as closing the window does: a running battle is credited,
    // the replay file closed and the report written instead of being lost.
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
    return std::nullopt;
}

// Game: the application made and launched.
Stop launchGame(Run&, host::GameStartup& startup) {
    if (startup.launch()) return std::nullopt;
    std::fprintf(stderr, "searchlight: %s\n", startup.failure().c_str());
    return 1;
}

// The replay file closed (at the cap or at the end) and the session handed to the uploader.
void closeRecording(Run& run) {
    run.recordingOpen = false;
    eng::FrameDriver::instance().setInputObserver(nullptr);
    run.desktop->social().setJournal(nullptr);
    if (!run.recorder.finish((unsigned long long)run.ran)) {
        std::fprintf(stderr, "searchlight: %s\n", run.recorder.error().c_str());
        run.status = 1;
    } else if (!run.sessionPath.empty() && run.uploader->queue().finishSession(run.sessionPath)) {
        run.uploader->wake();
    }
}

// Loop: frames until the window closes, --frames, --battles, the replay's end or a signal.
void runFrames(Run& run, host::GameStartup& startup) {
    eng::FrameDriver& driver = eng::FrameDriver::instance();
    long long limit = run.options.frames;  // 0 = no limit
    if (run.player && (limit == 0 || (unsigned long long)limit > run.player->frames()))
        limit = (long long)run.player->frames();
    // A replay holds at most so many frames: the recording closes there and the run goes on.
    const unsigned long long recordingCap = run.recording() ? host::Replay::maxFrames(run.fixedDt) : 0;
    const auto deliverRecordedCallbacks = [&run, &driver] {
        for (const std::string& name : run.player->callbacksFor(driver.getFrameIndex()))
            run.desktop->social().deliverScripted(name);
    };
    while ((limit == 0 && !run.player) || run.ran < limit) {
        if (interrupted) break;
        const bool goOn = run.player ? startup.runFrame(deliverRecordedCallbacks) : startup.runFrame();
        if (run.recordingOpen) run.recorder.frameRan(driver.getFrameIndex() - 1);
        ++run.ran;
        if (run.recordingOpen && (unsigned long long)run.ran >= recordingCap) {
            closeRecording(run);
            eng::logWithTag(
                "main",
                "the recording %s holds the longest run a replay may (%lld frames); the run goes on "
                "unrecorded",
                run.recordPath.c_str(), run.ran);
        }
        if (run.headlessAudio) run.headlessAudio->clearCalls();
        if (run.report) run.report->afterFrame();
        if (!goOn) break;
        if (run.options.battles > 0 && run.report->battlesEnded() >= run.options.battles) break;
    }
    eng::logWithTag("main", "ran %lld frames", run.ran);
}

// Shutdown: the game's last save, the report, the recording, the last upload, the screenshot.
int shutDown(Run& run, host::GameStartup& startup) {
    // However the run ends, the game saves what it would lose (before the report reads the saves);
    // a replay of a crashed session ends as the crash did, without that.
    if (!(run.replay && run.replay->cut)) startup.terminate();
    eng::KeyValueStore::shared().flush();
    if (run.report) run.report->runEnded();

    if (run.recordingOpen) closeRecording(run);
    eng::FrameDriver& driver = eng::FrameDriver::instance();
    driver.setInputObserver(nullptr);
    driver.setInputSource(nullptr);
    // The session just ended goes now if the server answers at once; else at the next start.
    if (run.uploader) run.uploader->finish(kLastUploadSeconds);
    if (!run.options.report.empty() && !run.report->write(run.options.report)) {
        std::fprintf(stderr, "searchlight: could not write the report %s\n", run.options.report.c_str());
        run.status = 1;
    }
    if (!run.options.screenshot.empty() && !startup.window().screenshot(run.options.screenshot)) {
        std::fprintf(stderr, "searchlight: could not write the screenshot %s\n",
                     run.options.screenshot.c_str());
        run.status = 1;
    }
    if (!run.options.captureFrame.empty()) {
        if (startup.window().renderer()) startup.window().renderer()->setObserver(nullptr);
        if (!run.capture.frame().write(run.options.captureFrame)) {
            std::fprintf(stderr, "searchlight: could not write the draw list %s\n",
                         run.options.captureFrame.c_str());
            run.status = 1;
        }
    }
    startup.shutDown();
    return run.status;
}

}  // namespace

int main(int argc, char** argv) {
    // Before anything else: the engine's defaults and the help text name the game.
    host::GameStartup startup("the log");
    Run run;
    if (Stop stop = readOptions(argc, argv, run)) return *stop;
    if (Stop stop = chooseFolders(run, startup)) return *stop;
    Stop stop = openWindow(run, startup);
    if (!stop) stop = offerServices(run, startup);
    if (!stop) stop = startInputs(run, startup);
    if (!stop) stop = launchGame(run, startup);
    if (stop) {
        startup.shutDown();
        return *stop;
    }
    runFrames(run, startup);
    return shutDown(run, startup);
}
