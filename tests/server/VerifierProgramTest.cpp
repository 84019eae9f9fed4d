// searchlight-verify, the program the score server plays replays with: main.cpp built
// without the windowed backend. It plays a replay to the game's own report, loads none of the
// window's libraries, and refuses to open one.
#include <gtest/gtest.h>

#include <string>

#include "ContentDigest.h"
#include "EngineTest.h"  // TempDir
#include "RunProgram.h"

namespace {

using hosttest::readFile;
using hosttest::runProgram;

const std::string kGolden = std::string(SL_SOURCE_DIR) + "/tests/golden/data/";

TEST(VerifierProgram, PlaysAReplayToTheGamesOwnReport) {
    sltest::TempDir dir("sl-verifier");
    const std::string digest = host::contentDigest(SL_CONTENT_DIR);
    for (const char* name : {"bonuses", "lost-battle"}) {
        SCOPED_TRACE(name);
        const hosttest::ProgramResult run = runProgram(
            SL_VERIFY_EXE, {"--headless", "--no-drawing", "--content", SL_CONTENT_DIR, "--content-digest",
                            digest, "--replay", kGolden + name + ".rpl", "--report", dir.file("r.json")});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err.find("recorded with other content"), std::string::npos) << run.err;
        EXPECT_EQ(readFile(dir.file("r.json")), readFile(kGolden + name + ".json"));
    }
    // The digest it is given is the one it compares with.
    const hosttest::ProgramResult other = runProgram(
        SL_VERIFY_EXE, {"--headless", "--no-drawing", "--content-digest", "0123456789abcdef", "--replay",
                        kGolden + "first-battle.rpl", "--report", dir.file("other.json")});
    ASSERT_EQ(other.status, 0) << other.err;
    EXPECT_NE(other.err.find("recorded with other content"), std::string::npos) << other.err;
}

TEST(VerifierProgram, LoadsNoneOfTheWindowsLibraries) {
    // The dynamic loader lists what a program would load, and runs nothing.
    auto loaded = [](const std::string& program) {
        const hosttest::ProgramResult listed = runProgram(program, {"--help"}, {"LD_TRACE_LOADED_OBJECTS=1"});
        EXPECT_EQ(listed.status, 0) << listed.err;
        return listed.out;
    };
    const std::string game = loaded(SL_SEARCHLIGHT_EXE), verifier = loaded(SL_VERIFY_EXE);
    for (const char* library : {"libSDL2", "libGLESv2", "libX11", "libasound"}) {
        EXPECT_NE(game.find(library), std::string::npos)
            << library << " is not the game's: this test shows nothing";
        EXPECT_EQ(verifier.find(library), std::string::npos) << library << " in\n" << verifier;
    }
}

TEST(VerifierProgram, RefusesToOpenAWindow) {
    sltest::TempDir dir("sl-verifier");
    const hosttest::ProgramResult windowed = runProgram(
        SL_VERIFY_EXE, {"--frames", "1", "--save-dir", dir.file("saves")}, {"SDL_VIDEODRIVER=offscreen"});
    EXPECT_EQ(windowed.status, 1);
    EXPECT_NE(windowed.err.find("runs headless only"), std::string::npos) << windowed.err;
}

}  // namespace
