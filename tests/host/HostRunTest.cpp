// The searchlight executable run as a user would: headless frames, help, refused options,
// warnings on the terminal and every line in the save folder's log,
// the one line it gives when no display is available, when the content folder is missing and
// when the window cannot be opened, and the host's services in the save folder. The
// program is started with an argument vector (no shell) and its output captured in files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "RunProgram.h"
#include "eng/FrameCapture.h"

namespace {

using hosttest::readFile;
using HostResult = hosttest::ProgramResult;

/// Runs the built program with `args` and extra environment entries.
HostResult runHost(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    return hosttest::runProgram(SL_SEARCHLIGHT_EXE, args, env);
}

TEST(HostRun, HeadlessRunsTheRequestedFramesAndExitsZero) {
    sltest::TempDir saves("sl-host-saves"), logs("sl-host-log");
    HostResult run =
        runHost({"--headless", "--frames", "120", "--save-dir", saves.path(), "--log", logs.file("run.log")});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string log = readFile(logs.file("run.log"));
    EXPECT_NE(log.find("engineEntry"), std::string::npos) << "the game was launched:\n" << log;
    EXPECT_NE(log.find("ran 120 frames"), std::string::npos) << log;
}

TEST(HostRun, HeadlessFixedStepRunAlsoExitsZero) {
    sltest::TempDir saves("sl-host-saves");
    HostResult run = runHost(
        {"--headless", "--frames=30", "--fixed-dt=0.05", "--points", "640x960", "--save-dir", saves.path()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(readFile(saves.file("searchlight.log")).find("ran 30 frames"), std::string::npos);
}

TEST(HostRun, TheTerminalHearsWarningsAndErrorsTheSaveFoldersLogEverything) {
    sltest::TempDir saves("sl-host-saves");
    // An image the main menu needs taken away: a warning a player should see.
    sltest::TempDir content("sl-host-content");
    std::filesystem::copy(SL_CONTENT_DIR, content.path(), std::filesystem::copy_options::recursive);
    std::filesystem::remove(content.file("Assets/GUI/start_en.png"));
    const std::vector<std::string> args = {"--headless", "--frames",  "30",          "--save-dir",
                                           saves.path(), "--content", content.path()};
    HostResult first = runHost(args, {"LANG=en_US.UTF-8", "LC_ALL=", "LC_MESSAGES=", "LANGUAGE="});
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.err, "TextureCache: can't find image start_en.png\n") << "only the warning";
    const std::string log = readFile(saves.file("searchlight.log"));
    for (const char* line : {"main: engineEntry", "social callbacks: 17 of 17",
                             "can't find image start_en.png", "main: ran 30 frames"})
        EXPECT_NE(log.find(line), std::string::npos) << line << " in:\n" << log;

    // The next run keeps this one's log as searchlight.log.1; --verbose shows everything.
    HostResult verbose = runHost({"--headless", "--frames", "5", "--save-dir", saves.path(), "--verbose"});
    EXPECT_EQ(verbose.status, 0) << verbose.err;
    EXPECT_NE(verbose.err.find("main: engineEntry"), std::string::npos) << verbose.err;
    EXPECT_NE(verbose.err.find("main: ran 5 frames"), std::string::npos) << verbose.err;
    EXPECT_EQ(readFile(saves.file("searchlight.log.1")), log);
    EXPECT_NE(readFile(saves.file("searchlight.log")).find("main: ran 5 frames"), std::string::npos);
    EXPECT_EQ(readFile(saves.file("searchlight.log")).find("ran 30 frames"), std::string::npos)
        << "a fresh file";
}

TEST(HostRun, TheServicesFindTheGamesCallbacksAndKeepTheirFilesInTheSaveFolder) {
    sltest::TempDir saves("sl-host-saves"), logs("sl-host-log");
    HostResult run =
        runHost({"--headless", "--frames", "3", "--save-dir", saves.path(), "--log", logs.file("run.log")});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string log = readFile(logs.file("run.log"));
    EXPECT_NE(log.find("social callbacks: 17 of 17 found in the program"), std::string::npos) << log;
    EXPECT_NE(readFile(saves.file("analytics.log")).find("\tdidFinishLaunching\n"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(saves.file("leaderboard.sqlite")));

    // Analytics elsewhere when asked.
    sltest::TempDir other("sl-host-analytics");
    run = runHost(
        {"--headless", "--frames", "1", "--save-dir", saves.path(), "--analytics-log", other.file("a.log")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(readFile(other.file("a.log")).find("\tdidFinishLaunching\n"), std::string::npos);
}

TEST(HostRun, HelpListsTheOptionsOnStdoutAndExitsZero) {
    HostResult run = runHost({"--help"});
    EXPECT_EQ(run.status, 0);
    for (const char* option :
         {"--headless", "--frames", "--fixed-dt", "--size", "--points", "--fullscreen", "--screenshot",
          "--save-dir", "--content", "--log", "--verbose", "--opener", "--analytics-log"}) {
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
    }
}

TEST(HostRun, ABadOptionExitsTwoWithOneLine) {
    HostResult run = runHost({"--frames", "lots"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("'lots' is not a positive whole number"), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

TEST(HostRun, WithoutADisplayItSaysWhatToDoInOneLineAndExitsOne) {
    sltest::TempDir saves("sl-host-saves");
    // A video driver that does not exist: SDL cannot open any display, whatever the machine has.
    HostResult run = runHost({"--frames", "1", "--save-dir", saves.path()},
                             {"SDL_VIDEODRIVER=no-such-driver", "DISPLAY=", "WAYLAND_DISPLAY="});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("no display available"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("--headless"), std::string::npos);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

TEST(HostRun, AHeadlessScreenshotIsReportedAsAFailure) {
    sltest::TempDir saves("sl-host-saves"), shots("sl-host-shot");
    HostResult run = runHost(
        {"--headless", "--frames", "2", "--save-dir", saves.path(), "--screenshot", shots.file("shot.png")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("could not write the screenshot"), std::string::npos) << run.err;
}

TEST(HostRun, CaptureFrameWritesWhatTheLastFrameDrew) {
    sltest::TempDir saves("sl-host-saves"), out("sl-host-capture");
    HostResult run = runHost({"--headless", "--frames", "30", "--save-dir", saves.path(), "--capture-frame",
                              out.file("frame.drawlist")});
    ASSERT_EQ(run.status, 0) << run.err;
    std::string error;
    const std::optional<eng::CapturedFrame> frame =
        eng::CapturedFrame::read(out.file("frame.drawlist"), &error);
    ASSERT_TRUE(frame) << error;
    EXPECT_EQ(frame->points.width, 768);
    EXPECT_EQ(frame->points.height, 1024);
    // The main menu over the battle scene: the sky first, from the backdrop's atlas.
    ASSERT_FALSE(frame->draws.empty());
    const eng::CapturedDraw& first = frame->draws.front();
    EXPECT_EQ(first.picture, "sky.png");
    ASSERT_GE(first.image, 0);
    EXPECT_EQ(frame->images[size_t(first.image)].file, "Assets/atlas_backdrop.png");
    EXPECT_GT(frame->quadCount(), 20u);
    // A picture whose name begins with `prefix` was drawn.
    const auto drawn = [&](const std::string& prefix) {
        return std::any_of(frame->draws.begin(), frame->draws.end(),
                           [&](const eng::CapturedDraw& d) { return d.picture.rfind(prefix, 0) == 0; });
    };
    EXPECT_TRUE(drawn("bottom.png")) << "the ground";
    EXPECT_TRUE(drawn("start_")) << "the menu's start button, in the device's language";
}

TEST(HostRun, ACaptureThatCannotBeWrittenIsReportedAsAFailure) {
    sltest::TempDir saves("sl-host-saves");
    HostResult run = runHost({"--headless", "--frames", "2", "--save-dir", saves.path(), "--capture-frame",
                              saves.file("no-such-folder/frame.drawlist")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("could not write the draw list"), std::string::npos) << run.err;
}

TEST(HostRun, AMissingContentFolderStopsTheStartInOneLine) {
    sltest::TempDir saves("sl-host-saves");
    const std::string missing = saves.file("no-content-here");
    HostResult run =
        runHost({"--headless", "--frames", "1", "--save-dir", saves.path(), "--content", missing});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("the content folder " + missing + " does not exist"), std::string::npos)
        << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

TEST(HostRun, AContentFolderWithoutTheGamesFoldersStopsTheStartInOneLineNamingThem) {
    // An empty folder, the content's own Assets folder (a level too deep), the source tree (a
    // level too high) and a folder with only the texts: each would open a black window.
    namespace fs = std::filesystem;
    const fs::path real = SL_CONTENT_DIR;
    sltest::TempDir dir("sl-host-content");
    fs::create_directories(dir.file("empty"));
    fs::create_directories(dir.file("texts/data/menus"));
    const struct {
        std::string folder;
        std::string missing;
    } cases[] = {
        {dir.file("empty"), "no Assets/GUI, Assets/Sounds, Assets, data/menus, data folders"},
        {(real / "Assets").string(), "no Assets/GUI, Assets/Sounds, Assets, data/menus, data folders"},
        {real.parent_path().string(), "no Assets/GUI, Assets/Sounds, Assets, data/menus, data folders"},
        {dir.file("texts"), "no Assets/GUI, Assets/Sounds, Assets folders"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        sltest::TempDir saves("sl-host-saves");
        HostResult run =
            runHost({"--headless", "--frames", "60", "--save-dir", saves.path(), "--content", c.folder});
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find("the content folder " + c.folder + " is not the game's content: it has " +
                               c.missing),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_FALSE(fs::exists(saves.file("settings.sqlite"))) << "nothing started";
    }
    // The real folder still starts.
    sltest::TempDir saves("sl-host-saves");
    HostResult run =
        runHost({"--headless", "--frames", "2", "--save-dir", saves.path(), "--content", real.string()});
    EXPECT_EQ(run.status, 0) << run.err;
}

TEST(HostRun, AFifoOrADeviceWhereALogOrAFileOfTheRunGoesIsRefusedWithoutWaiting) {
    // A FIFO nobody reads held the program up before its first frame, and a stop signal with
    // it: each file is refused at once instead, and the run goes on without it or stops.
    sltest::TempDir dir("sl-host-fifo");
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        const char* what;
        std::vector<std::string> args;  // after the common ones
        bool inSaves;                   // the FIFO is the save folder's analytics log
        int status;
        std::string said;
    } cases[] = {
        {"the analytics log in the save folder", {}, true, 0, "it is not a regular file"},
        {"--analytics-log",
         {"--analytics-log", fifo},
         false,
         0,
         "cannot write " + fifo + ": it is not a regular file"},
        {"--log", {"--log", fifo}, false, 0, "cannot open log file " + fifo + " (it is not a regular file)"},
        {"--log /dev/null is a device, not a file",
         {"--log", "/dev/null"},
         false,
         0,
         "cannot open log file /dev/null (it is not a regular file)"},
        {"--report", {"--report", fifo}, false, 1, "could not write the report " + fifo},
        {"--record",
         {"--record", fifo},
         false,
         1,
         "cannot write the replay " + fifo + " (it is not a regular file)"},
        {"--replay", {"--replay", fifo}, false, 2, "cannot replay " + fifo + ": it is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sltest::TempDir saves("sl-host-saves");
        if (c.inSaves) {
            ASSERT_EQ(mkfifo(saves.file("analytics.log").c_str(), 0600), 0);
        }
        std::vector<std::string> args = {"--headless", "--frames", "30", "--verbose"};
        if (c.args.empty() || c.args[0] != "--replay") args.insert(args.end(), {"--save-dir", saves.path()});
        args.insert(args.end(), c.args.begin(), c.args.end());
        if (c.inSaves) args.insert(args.end(), {"--report", dir.file("report.json")});
        HostResult run = hosttest::runProgram(SL_SEARCHLIGHT_EXE, args, {}, 20);
        EXPECT_FALSE(run.timedOut) << "it waited for the FIFO";
        EXPECT_FALSE(run.termIgnored) << "and SIGTERM did not stop it";
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        if (c.status == 0) {
            EXPECT_NE(run.err.find("ran 30 frames"), std::string::npos) << run.err;
        }
    }
    struct stat status {};
    ASSERT_EQ(stat("/dev/null", &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode)) << "the device is still a device";
}

TEST(HostRun, AWindowTooLargeToOpenIsReportedAsSuchNotAsAMissingDisplay) {
    sltest::TempDir saves("sl-host-saves");
    // The offscreen driver is a display that is always there; no window is that large.
    HostResult run = runHost({"--frames", "1", "--size", "90000x90000", "--save-dir", saves.path()},
                             {"SDL_VIDEODRIVER=offscreen"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot open a window of 90000x90000 pixels"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("no display"), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

}  // namespace
