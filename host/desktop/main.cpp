// main.cpp — the desktop host: command line, platform and window, the host's services, the
// game's launch, the frame loop, and an orderly shutdown.
//
// The host picks the backend (headless, or SDL with a real window), points the engine at
// the content and save folders, registers the services the game's bridge calls, lets the
// game create its Application through engineEntry(), and runs frames until the window
// closes or --frames is reached; before each frame the services deliver what is due.
// --record, --replay and --report hook in at the frame driver's one input path and around
// the loop; a replay runs in a temporary save folder seeded from the file, so the player's
// own saves are never touched.
// Depends on: HostOptions.h, GameConfig.h, DesktopServices.h, InstallLayout.h,
// FullscreenKey.h, the replay and report files, app/vlApplication.h, the engine's public
// headers.
#include <stdlib.h>  // mkdtemp

#include <csignal>     // Ctrl-C and SIGTERM end the run in order
#include <cstdio>      // the one-line messages on stderr / stdout
#include <cstdlib>     // getenv
#include <filesystem>  // the replay's temporary save folder
#include <memory>      // unique_ptr
#include <string>
#include <vector>

#include "Autopilot.h"
#include "ContentCheck.h"
#include "ContentDigest.h"
#include "DesktopServices.h"
#include "FullscreenKey.h"
#include "GameConfig.h"
#include "HostOptions.h"
#include "InputPlayer.h"
#include "InputRecorder.h"
#include "InstallLayout.h"
#include "ProgressNotice.h"
#include "ReplayFile.h"
#include "RunLog.h"
#include "RunReport.h"
#include "SavedSettings.h"
#include "ScoreUploader.h"
#include "WebAddress.h"            // the score server's address
#include "app/vlApplication.h"     // the pause on focus loss (--no-auto-pause), the search paths
#include "eng/Application.h"       // engineEntry, Application::instance
#include "eng/FileSystem.h"        // content root
#include "eng/FrameDriver.h"       // the frame loop
#include "eng/HeadlessPlatform.h"  // --headless
#include "eng/HostCalls.h"         // where the services are registered
#include "eng/KeyValueStore.h"     // save folder
#include "eng/Log.h"               // --log
#include "eng/Platform.h"          // WindowConfig
#include "eng/SdlPlatform.h"       // the windowed backend
#include "eng/Texture.h"           // the first frame's pictures, decoded ahead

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

// A replay's save folder: made fresh, removed with everything in it when the run ends.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "searchlight-replay-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data())) path_ = buffer.data();
    }
    ~TemporaryFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace

int main(int argc, char** argv) {
    // Before anything else: the engine's defaults and the help text name the game.
    eng::setEngineConfig(host::gameConfig());
    std::vector<std::string> args(argv + 1, argv + argc);
    host::ParseResult parsed = host::parseHostOptions(args);
    if (!parsed.ok) {
        std::fprintf(stderr, "searchlight: %s (see searchlight --help)\n", parsed.error.c_str());
        return 2;
    }
    const host::HostOptions& options = parsed.options;
    const std::string contentDefault = host::defaultContentDir(SL_CONTENT_DIR);
    if (options.help) {
        std::fputs(host::hostUsage(contentDefault, eng::KeyValueStore::getSaveDirectory()).c_str(), stdout);
        return 0;
    }

    // A replay is read and checked before anything starts: a bad one stops here.
    std::unique_ptr<host::Replay> replay;
    if (!options.replay.empty()) {
        host::ReplayReadResult read = host::readReplay(options.replay);
        if (!read.ok) {
            std::fprintf(stderr, "searchlight: cannot replay %s: %s\n", options.replay.c_str(),
                         read.error.c_str());
            return 2;
        }
        replay = std::make_unique<host::Replay>(std::move(read.replay));
    }
    // Recording: --record, or every session of a player who sends runs to a score server.
    std::string recordPath = options.record;

    // The terminal hears what a player should know; the log file hears everything.
    eng::setTerminalLevel(options.verbose ? eng::LogLevel::Debug : eng::LogLevel::Warning);
    if (!options.logFile.empty()) eng::setLogFile(options.logFile);
    host::announceUnkeptProgress();  // before the store opens: it may find it at once
    const std::string content = options.contentDir.empty() ? contentDefault : options.contentDir;
    // Without its pictures, texts and descriptions the game would start as a black window.
    const std::string contentProblem = host::contentFolderProblem(content, vlApplication::searchPaths());
    if (!contentProblem.empty()) {
        std::fprintf(stderr, "searchlight: %s (see --content)\n", contentProblem.c_str());
        return 2;
    }
    eng::FileSystem::instance().setContentRoot(content);
    // The first frame's pictures decode on worker threads while the window and its context
    // are made; a headless run wants no pixels and decodes nothing.
    if (!options.headless) eng::TextureCache::instance().decodeAhead(eng::engineConfig().firstFrameImages);
    std::unique_ptr<TemporaryFolder> replaySaves;
    std::unique_ptr<host::ScoreUploader> uploader;
    std::string sessionPath;  // this session's file in the score server's queue
    if (replay) {
        replaySaves = std::make_unique<TemporaryFolder>();
        if (replaySaves->path().empty()) {
            std::fputs("searchlight: cannot make a temporary save folder for the replay\n", stderr);
            return 1;
        }
        eng::KeyValueStore::setSaveDirectory(replaySaves->path());
        host::writeSavedSettings(replay->header.settings);
        if (!replay->header.deviceLanguage.empty())
            eng::setDeviceLanguage(eng::languageFromLocale(replay->header.deviceLanguage));
    } else {
        eng::KeyValueStore::setSaveDirectory(options.saveDir);  // empty = the user's data folder
        // A replay's save folder goes with the run, so only --log keeps a replay's log.
        if (options.logFile.empty()) host::startRunLog(eng::KeyValueStore::getSaveDirectory());
        const std::string server = host::chooseScoreServer(options.server);
        std::string why;
        if (!server.empty() && !host::isOpenableAddress(server, why)) {
            std::fprintf(stderr, "searchlight: --server %s: %s\n", server.c_str(), why.c_str());
            return 2;
        }
        if (!server.empty()) {
            uploader = std::make_unique<host::ScoreUploader>(server, eng::KeyValueStore::getSaveDirectory());
            // A run recorded for itself (--record) is the player's to send. A second copy keeps
            // no progress: its run would move the server's record of the player past the saves.
            if (recordPath.empty() && eng::KeyValueStore::shared().isWritable())
                recordPath = sessionPath = uploader->queue().startSession();
            uploader->start();
        }
    }
    const bool recording = !recordPath.empty();
    std::string digest;
    if (replay || recording) digest = host::contentDigest(content);
    if (replay && digest != replay->header.contentDigest)
        std::fprintf(stderr,
                     "searchlight: warning: %s was recorded with other content (digest %s, here %s); it may "
                     "play differently\n",
                     options.replay.c_str(), replay->header.contentDigest.c_str(), digest.c_str());

    std::unique_ptr<eng::Platform> platform;
    eng::RecordingAudioDevice* headlessAudio = nullptr;
    if (options.headless) {
        auto headless = std::make_unique<eng::HeadlessPlatform>();
        // The recording sound device is made for tests: it keeps every call and holds every
        // effect as playing, which over a long run (the autopilot, a soak) grows without end
        // and makes each new sound slower. A run of the program lets effects end at once and
        // forgets the calls after each frame.
        headlessAudio = &headless->recordingAudio();
        headlessAudio->holdEffects = false;
        platform = std::move(headless);
    } else {
        // The backend logs why it cannot start; on a terminal the one line below says what
        // to do instead, and the details stay in the --log file.
        eng::setLogToStderr(false);
        platform = eng::createSdlPlatform();
        eng::setLogToStderr(true);
        if (!platform) {
            std::fputs(kNoDisplay, stderr);
            return 1;
        }
    }

    eng::WindowConfig config;  // the title comes from the engine configuration
    config.pixelWidth = options.pixelWidth;
    config.pixelHeight = options.pixelHeight;
    config.pointWidth = replay ? replay->header.pointWidth : options.pointWidth;
    config.pointHeight = replay ? replay->header.pointHeight : options.pointHeight;
    config.fullscreen = options.fullscreen;

    eng::FrameDriver& driver = eng::FrameDriver::instance();
    eng::Platform& window = *platform;
    driver.setPlatform(std::move(platform));
    if (!options.headless) eng::setLogToStderr(false);  // as above: one line, details in --log
    const bool opened = window.createWindow(config);
    eng::setLogToStderr(true);
    if (!opened) {
        // A display is there (the backend started), so the backend's reason is the one to give.
        const std::string why = window.windowFailure();
        if (why.empty())
            std::fputs(kNoDisplay, stderr);
        else
            std::fprintf(stderr, "searchlight: %s\n", why.c_str());
        driver.shutDown();
        return 1;
    }
    // A recorded run must step by a fixed time to be played again the same.
    const float fixedDt = replay      ? replay->header.frameTime
                          : recording ? (options.fixedDt > 0 ? options.fixedDt : kRecordingFrameTime)
                                      : options.fixedDt;
    if (fixedDt > 0) driver.setFixedDeltaTime(fixedDt);
    // Nothing but the null renderer would see the frames; the game's state does not depend on them.
    if (options.noDrawing) driver.setDrawing(false);

    // Before the launch: launching already tells analytics and the leaderboard.
    host::ServicesConfig services;
    services.saveDir = eng::KeyValueStore::getSaveDirectory();
    services.analyticsLog = options.analyticsLog;
    // A replay opens no web page, and shows the host's screens if the recording did.
    services.opener = replay ? std::string()
                             : host::DesktopServices::chooseOpener(
                                   options.opener, std::getenv("SEARCHLIGHT_OPENER"), options.headless);
    services.showScreens = replay ? replay->header.screens : !options.headless;
    host::DesktopServices desktop(services);
    desktop.registerWith(eng::HostCalls::instance());

    // Whether losing the focus pauses a battle changes what a focus input does: a replay
    // plays with the recording's choice.
    const bool pauseOnFocusLoss = replay ? replay->header.autoPause : !options.noAutoPause;
    vlApplication::setPauseOnFocusLoss(pauseOnFocusLoss);
    // After the game's key listeners, which are registered at the launch.
    eng::RefPtr<eng::KeyListener> fullscreenKey(host::makeFullscreenKey(window));
    driver.getKeyDispatch().addListener(fullscreenKey.get(), host::kFullscreenKeyPriority);

    host::InputRecorder recorder;
    if (recording) {
        host::ReplayHeader header;
        const eng::Size points = window.windowPoints();
        header.pointWidth = int(points.width);
        header.pointHeight = int(points.height);
        header.frameTime = fixedDt;
        header.contentDigest = digest;
        header.screens = services.showScreens;
        header.autoPause = pauseOnFocusLoss;
        header.deviceLanguage = eng::localeOfLanguage(eng::deviceLanguage());
        // Read before the launch, which already saves (the count of sessions, the first settings).
        header.settings = host::readSavedSettings(eng::KeyValueStore::getSaveDirectory());
        if (!recorder.start(recordPath, header)) {
            std::fprintf(stderr, "searchlight: %s\n", recorder.error().c_str());
            driver.shutDown();
            return 1;
        }
        driver.setInputObserver(&recorder);
        desktop.social().setJournal([&recorder, &driver](const std::string& name) {
            recorder.callbackDelivered(driver.getFrameIndex(), name);
        });
    }
    std::unique_ptr<host::InputPlayer> player;
    if (replay) {
        player = std::make_unique<host::InputPlayer>(*replay);
        driver.setInputSource(player.get());
        desktop.social().setScripted(true);
    }
    std::unique_ptr<host::Autopilot> pilot;
    if (options.autoplay) {
        pilot = std::make_unique<host::Autopilot>(options.autoplayUpgrades);
        driver.setInputSource(pilot.get());
    }
    // The report also counts the battles for --battles.
    std::unique_ptr<host::RunReport> report;
    if (!options.report.empty() || options.battles > 0) report = std::make_unique<host::RunReport>();
    // Ctrl-C and SIGTERM end the run as closing the window does: a running battle is credited,
    // the replay file closed and the report written instead of being lost.
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);

    engineEntry();
    eng::Application* app = eng::Application::instance();
    if (!app) {
        std::fputs("searchlight: the game created no application object\n", stderr);
        driver.shutDown();
        return 1;
    }
    if (!app->applicationDidFinishLaunching()) {
        std::fputs("searchlight: the game failed to launch (see the log)\n", stderr);
        driver.shutDown();
        return 1;
    }

    long long limit = options.frames;  // 0 = no limit
    if (player && (limit == 0 || (unsigned long long)limit > player->frames()))
        limit = (long long)player->frames();
    long long ran = 0;
    int status = 0;
    // A replay holds at most so many frames: the recording closes there and the run goes on.
    const unsigned long long recordingCap = recording ? host::Replay::maxFrames(fixedDt) : 0;
    bool recordingOpen = recording;
    auto closeRecording = [&] {
        recordingOpen = false;
        driver.setInputObserver(nullptr);
        desktop.social().setJournal(nullptr);
        if (!recorder.finish((unsigned long long)ran)) {
            std::fprintf(stderr, "searchlight: %s\n", recorder.error().c_str());
            status = 1;
        } else if (!sessionPath.empty() && uploader->queue().finishSession(sessionPath)) {
            uploader->wake();
        }
    };
    while ((limit == 0 && !player) || ran < limit) {
        if (interrupted) break;
        desktop.frame();
        if (player)
            for (const std::string& name : player->callbacksFor(driver.getFrameIndex()))
                desktop.social().deliverScripted(name);
        const bool goOn = driver.runFrame();
        if (recordingOpen) recorder.frameRan(driver.getFrameIndex() - 1);
        ++ran;
        if (recordingOpen && (unsigned long long)ran >= recordingCap) {
            closeRecording();
            eng::logWithTag(
                "main",
                "the recording %s holds the longest run a replay may (%lld frames); the run goes on "
                "unrecorded",
                recordPath.c_str(), ran);
        }
        if (headlessAudio) headlessAudio->clearCalls();
        if (report) report->afterFrame();
        if (!goOn) break;
        if (options.battles > 0 && report->battlesEnded() >= options.battles) break;
    }
    eng::logWithTag("main", "ran %lld frames", ran);
    // However the run ends, the game saves what it would lose (before the report reads the saves);
    // a replay of a crashed session ends as the crash did, without that.
    if (!(replay && replay->cut)) app->applicationWillTerminate();
    eng::KeyValueStore::shared().flush();
    if (report) report->runEnded();

    if (recordingOpen) closeRecording();
    driver.setInputObserver(nullptr);
    driver.setInputSource(nullptr);
    // The session just ended goes now if the server answers at once; else at the next start.
    if (uploader) uploader->finish(kLastUploadSeconds);
    if (!options.report.empty() && !report->write(options.report)) {
        std::fprintf(stderr, "searchlight: could not write the report %s\n", options.report.c_str());
        status = 1;
    }
    if (!options.screenshot.empty() && !window.screenshot(options.screenshot)) {
        std::fprintf(stderr, "searchlight: could not write the screenshot %s\n", options.screenshot.c_str());
        status = 1;
    }
    driver.shutDown();
    return status;
}
