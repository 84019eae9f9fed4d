// Record and replay with the searchlight program as a user runs it: a scripted session
// replayed while being recorded again gives the same recording and the same report; a replay
// in a window (offscreen), one headless and one that draws nothing agree; a replay starts from the settings
// of its header and never touches the player's own saves; bad files stop it with one line and exit status 2;
// other content gives a warning; a recording always has a fixed frame time; a replay plays in
// the language and with the aim of its recording.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ReplayFile.h"
#include "RunProgram.h"

namespace {

using eng::InputEvent;
using eng::Touch;
using eng::TouchPhase;
using host::ReplayEntry;
using hosttest::readFile;

hosttest::ProgramResult runHost(const std::vector<std::string>& args,
                                const std::vector<std::string>& env = {}) {
    return hosttest::runProgram(SL_SEARCHLIGHT_EXE, args, env);
}

constexpr unsigned long long kFrames = 90;

// A short session: a finger dragged over the sky, a second finger, keys, the focus lost and
// back, the game sent to the background and back.
host::Replay scriptedSession() {
    host::Replay r;
    auto at = [&](unsigned long long frame, InputEvent e) {
        r.entries.push_back(ReplayEntry::ofInput(frame, e));
    };
    at(5, InputEvent::touch(TouchPhase::Began, {Touch(0, {384, 700})}));
    for (unsigned long long f = 6; f < 30; ++f)
        at(f, InputEvent::touch(TouchPhase::Moved,
                                {Touch(0, {384.0f - 9.5f * float(f - 5), 700.0f + 4.25f * float(f - 5)})}));
    at(30, InputEvent::touch(TouchPhase::Began, {Touch(1, {600, 500})}));
    at(31, InputEvent::touch(TouchPhase::Ended, {Touch(1, {610, 505})}));
    at(32, InputEvent::touch(TouchPhase::Ended, {Touch(0, {150, 800})}));
    at(40, InputEvent::press(eng::Key::Space));
    at(45, InputEvent::focus(false));
    at(50, InputEvent::focus(true));
    at(55, InputEvent::lifeCycle(true));
    at(65, InputEvent::lifeCycle(false));
    at(70, InputEvent::touch(TouchPhase::Began, {Touch(0, {700, 900})}));
    at(71, InputEvent::touch(TouchPhase::Cancelled, {Touch(0, {700, 900})}));
    r.frames = kFrames;
    return r;
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// The "finalState" digest of a report.
std::string finalState(const std::string& report) {
    const size_t at = report.find("\"finalState\": \"");
    return at == std::string::npos ? "" : report.substr(at + 15, 16);
}

class ReplayRun : public ::testing::Test {
protected:
    sltest::TempDir dir{"sl-replay-run"};
    std::string file(const std::string& name) const { return dir.file(name); }
};

TEST_F(ReplayRun, AScriptedSessionRecordedAgainWhileReplayedGivesTheSameRecordingAndReport) {
    writeText(file("script.rpl"), host::formatReplay(scriptedSession()));
    hosttest::ProgramResult first = runHost({"--headless", "--replay", file("script.rpl"), "--record",
                                             file("again.rpl"), "--report", file("first.json")});
    ASSERT_EQ(first.status, 0) << first.err;
    host::ReplayReadResult again = host::readReplay(file("again.rpl"));
    ASSERT_TRUE(again.ok) << again.error;
    // Beside what the game received, the recording marks the frames in which the saves changed.
    std::vector<host::ReplayEntry> received;
    size_t marks = 0;
    for (const host::ReplayEntry& e : again.replay.entries) e.savesChanged ? void(++marks) : received.push_back(e);
    EXPECT_EQ(received, scriptedSession().entries) << "the recording holds what the game received";
    EXPECT_GE(marks, 1u) << "the launch saves the play count";
    EXPECT_EQ(again.replay.frames, kFrames);
    EXPECT_EQ(again.replay.header.frameTime, 1.0f / 60.0f);
    EXPECT_EQ(again.replay.header.pointWidth, 768);

    hosttest::ProgramResult second =
        runHost({"--headless", "--replay", file("again.rpl"), "--report", file("second.json")});
    ASSERT_EQ(second.status, 0) << second.err;
    const std::string report = readFile(file("first.json"));
    EXPECT_NE(report.find("\"frames\": 90,"), std::string::npos) << report;
    EXPECT_EQ(finalState(report).size(), 16u) << report;
    EXPECT_EQ(readFile(file("second.json")), report);

    // The inputs did something: the same frames without them end elsewhere.
    host::Replay idle = scriptedSession();
    idle.entries.clear();
    writeText(file("idle.rpl"), host::formatReplay(idle));
    ASSERT_EQ(runHost({"--headless", "--replay", file("idle.rpl"), "--report", file("idle.json")}).status, 0);
    EXPECT_NE(finalState(readFile(file("idle.json"))), finalState(report));

    // --frames stops a longer replay where it says.
    ASSERT_EQ(runHost({"--headless", "--replay", file("script.rpl"), "--frames", "40", "--report",
                       file("short.json")})
                  .status,
              0);
    EXPECT_NE(readFile(file("short.json")).find("\"frames\": 40,"), std::string::npos)
        << readFile(file("short.json"));
}

TEST_F(ReplayRun, AReplayInAWindowOneHeadlessAndOneNotDrawnAgree) {
    writeText(file("script.rpl"), host::formatReplay(scriptedSession()));
    hosttest::ProgramResult headless =
        runHost({"--headless", "--replay", file("script.rpl"), "--report", file("headless.json")});
    ASSERT_EQ(headless.status, 0) << headless.err;
    // The GL driver keeps allocations of its own until exit, which the sanitizer build's leak
    // check would count against the program.
    hosttest::ProgramResult windowed =
        runHost({"--replay", file("script.rpl"), "--report", file("window.json"), "--size", "300x400"},
                {"SDL_VIDEODRIVER=offscreen", "ASAN_OPTIONS=detect_leaks=0"});
    ASSERT_EQ(windowed.status, 0) << windowed.err;
    EXPECT_EQ(readFile(file("window.json")), readFile(file("headless.json")));
    // Drawing changes nothing in the game: a run that skips it ends the same.
    ASSERT_EQ(runHost({"--headless", "--no-drawing", "--replay", file("script.rpl"), "--report",
                       file("undrawn.json")})
                  .status,
              0);
    EXPECT_EQ(readFile(file("undrawn.json")), readFile(file("headless.json")));
}

TEST_F(ReplayRun, AReplayStartsFromItsSettingsAndLeavesThePlayersSavesAlone) {
    host::Replay seeded = scriptedSession();
    seeded.header.settings = {{"HouseLevel", "2"}, {"Record", "777"}, {"Scores", "1234"}};
    writeText(file("seeded.rpl"), host::formatReplay(seeded));
    const std::string home = file("home"), data = file("data"), temp = file("temp");
    std::filesystem::create_directory(temp);
    hosttest::ProgramResult run =
        runHost({"--headless", "--replay", file("seeded.rpl"), "--report", file("r.json")},
                {"HOME=" + home, "XDG_DATA_HOME=" + data, "TMPDIR=" + temp});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string report = readFile(file("r.json"));
    for (const char* saved : {"\"HouseLevel\": 2", "\"Record\": 777", "\"Scores\": 1234"})
        EXPECT_NE(report.find(saved), std::string::npos) << saved << " in\n" << report;
    EXPECT_FALSE(std::filesystem::exists(home));
    EXPECT_FALSE(std::filesystem::exists(data));
    EXPECT_TRUE(std::filesystem::is_empty(temp)) << "the temporary folder it played in is gone";
}

// The language and the aim are the player's settings, so a replay needs them: the device's
// language (shown while the player chose none) goes into the recording's header, and the
// aim comes with the saved settings.
TEST_F(ReplayRun, AReplayPlaysInTheLanguageAndWithTheAimOfItsRecording) {
    writeText(file("script.rpl"), host::formatReplay(scriptedSession()));
    auto speaking = [](const char* lang) {
        return std::vector<std::string>{std::string("LANG=") + lang, "LC_ALL=", "LC_MESSAGES=", "LANGUAGE="};
    };
    ASSERT_EQ(runHost({"--headless", "--replay", file("script.rpl"), "--record", file("ru.rpl"), "--report",
                       file("ru.json")},
                      speaking("ru_RU.UTF-8"))
                  .status,
              0);
    host::ReplayReadResult russian = host::readReplay(file("ru.rpl"));
    ASSERT_TRUE(russian.ok) << russian.error;
    EXPECT_EQ(russian.replay.header.deviceLanguage, "ru");
    hosttest::ProgramResult replayed = runHost(
        {"--headless", "--replay", file("ru.rpl"), "--report", file("again.json")}, speaking("en_GB.UTF-8"));
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(readFile(file("again.json")), readFile(file("ru.json")));
    // The language shows in the final state: played on an English device it ends elsewhere.
    ASSERT_EQ(runHost({"--headless", "--replay", file("script.rpl"), "--report", file("en.json")},
                      speaking("en_GB.UTF-8"))
                  .status,
              0);
    EXPECT_NE(finalState(readFile(file("en.json"))), finalState(readFile(file("ru.json"))));

    // The direct aim saved at the start: its replay ends as its recording did, and elsewhere
    // than the same touches with the drag.
    host::Replay direct = scriptedSession();
    direct.header.settings = {{"isDirectAim", "true"}};
    writeText(file("direct.rpl"), host::formatReplay(direct));
    ASSERT_EQ(runHost({"--headless", "--replay", file("direct.rpl"), "--record", file("direct-again.rpl"),
                       "--report", file("direct.json")})
                  .status,
              0);
    ASSERT_EQ(
        runHost({"--headless", "--replay", file("direct-again.rpl"), "--report", file("direct-again.json")})
            .status,
        0);
    EXPECT_EQ(readFile(file("direct-again.json")), readFile(file("direct.json")));
    ASSERT_EQ(runHost({"--headless", "--replay", file("script.rpl"), "--report", file("drag.json")}).status,
              0);
    EXPECT_NE(finalState(readFile(file("direct.json"))), finalState(readFile(file("drag.json"))));
}

TEST_F(ReplayRun, BadFilesStopItWithOneLineAndStatusTwo) {
    const std::string good = host::formatReplay(scriptedSession());
    std::string changed = good;
    changed[changed.find("moved") + 2] = 'x';
    struct Bad {
        const char* name;
        std::string text;
        const char* says;
    } cases[] = {
        {"foreign.rpl", "<plist version=\"1.0\"></plist>\n", "it is not a Searchlight replay"},
        {"cut.rpl", good.substr(0, good.size() - 30), "it is truncated"},
        {"changed.rpl", changed, "it is damaged"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.name);
        writeText(file(c.name), c.text);
        hosttest::ProgramResult run = runHost({"--headless", "--replay", file(c.name)});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err.rfind("searchlight: cannot replay " + file(c.name) + ": " + c.says, 0), 0u)
            << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    hosttest::ProgramResult missing = runHost({"--headless", "--replay", file("none.rpl")});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "searchlight: cannot replay " + file("none.rpl") + ": it cannot be read\n");
}

TEST_F(ReplayRun, AReplayOfOtherContentWarnsAndPlays) {
    // The digest of the real content, taken from a recording of it.
    ASSERT_EQ(
        runHost({"--headless", "--frames", "2", "--record", file("real.rpl"), "--save-dir", file("saves")})
            .status,
        0);
    host::ReplayReadResult real = host::readReplay(file("real.rpl"));
    ASSERT_TRUE(real.ok) << real.error;
    EXPECT_EQ(real.replay.header.contentDigest.size(), 16u);
    EXPECT_TRUE(real.replay.entries.empty());  // headless and nobody touching

    ASSERT_EQ(runHost({"--headless", "--replay", file("real.rpl")}).err.find("warning"), std::string::npos);
    host::Replay other = real.replay;
    other.header.contentDigest = "0000000000000000";
    writeText(file("other.rpl"), host::formatReplay(other));
    hosttest::ProgramResult run = runHost({"--headless", "--replay", file("other.rpl")});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.err.find("searchlight: warning: " + file("other.rpl") + " was recorded with other content"),
              std::string::npos)
        << run.err;
}

TEST_F(ReplayRun, ARecordingAlwaysHasAFixedFrameTime) {
    struct Case {
        std::vector<std::string> extra;
        float frameTime;
    } cases[] = {{{}, 1.0f / 60.0f}, {{"--fixed-dt", "0.05"}, 0.05f}};
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--headless", "--frames",    "3",        "--points",       "640x960",
                                         "--save-dir", file("saves"), "--record", file("fixed.rpl")};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        ASSERT_EQ(runHost(args).status, 0);
        host::ReplayReadResult read = host::readReplay(file("fixed.rpl"));
        ASSERT_TRUE(read.ok) << read.error;
        EXPECT_EQ(read.replay.header.frameTime, c.frameTime);
        EXPECT_EQ(read.replay.header.pointWidth, 640);
        EXPECT_EQ(read.replay.header.pointHeight, 960);
        EXPECT_EQ(read.replay.frames, 3u);
    }
    // A replay brings its own frame time, screen and saves.
    for (const char* clash : {"--fixed-dt=0.1", "--points=10x10", "--save-dir=/tmp", "--no-auto-pause"}) {
        hosttest::ProgramResult run = runHost({"--headless", "--replay", file("fixed.rpl"), clash});
        EXPECT_EQ(run.status, 2) << clash;
        EXPECT_NE(run.err.find("cannot be used with --replay"), std::string::npos) << run.err;
    }
}

TEST(ReplayCapRun, ARecordingClosesAtTheLongestRunAReplayMayHoldAndTheRunGoesOn) {
    // One-second frames reach the cap's two hours in 7,200 frames; the autopilot plays on.
    sltest::TempDir dir("sl-replay-cap-run");
    const unsigned long long cap = host::Replay::maxFrames(1.0f);
    hosttest::ProgramResult run = runHost({"--headless", "--no-drawing", "--autoplay", "--fixed-dt", "1",
                                           "--frames", std::to_string(cap + 50), "--save-dir",
                                           dir.file("saves"), "--record", dir.file("long.rpl"), "--verbose"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("the recording " + dir.file("long.rpl") + " holds the longest run a replay may (" +
                           std::to_string(cap) + " frames); the run goes on unrecorded"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("ran " + std::to_string(cap + 50) + " frames"), std::string::npos) << run.err;
    const host::ReplayReadResult read = host::readReplay(dir.file("long.rpl"));
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.replay.frames, cap);
    EXPECT_FALSE(read.replay.entries.empty()) << "the autopilot's touches were recorded";
    EXPECT_LT(read.replay.entries.back().frame, cap);
}

}  // namespace
