// The session queue in the save folder: a session's file is locked while it is recorded, so
// a second copy of the game leaves it alone; a file left by a crash is closed where it
// stopped and queued in its place, in the order played; one cut inside its header is kept aside.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ChildProcess.h"
#include "EngineTest.h"
#include "ReplayFile.h"
#include "RunProgram.h"  // readFile
#include "RunQueue.h"

namespace {

namespace fs = std::filesystem;

std::string recordingWithInputs(int inputs) {
    host::Replay r;
    r.header.contentDigest = "0123456789abcdef";
    r.header.settings = {{"CountSession", "3"}};
    for (int i = 0; i < inputs; ++i)
        r.entries.push_back(host::ReplayEntry::ofInput(
            10 * i, eng::InputEvent::touch(eng::TouchPhase::Began, {eng::Touch(0, {1, 2})})));
    r.frames = 10 * inputs + 5;
    const std::string text = host::formatReplay(r);
    return text.substr(0, text.rfind('\n', text.size() - 2) + 1);  // without its closing line
}

void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(RunQueue, ASessionBeingRecordedIsLeftAloneByASecondCopy) {
    sltest::TempDir dir("sl-queue-lock");
    host::RunQueue first(dir.path());
    const std::string part = first.startSession();
    ASSERT_FALSE(part.empty());
    write(part, recordingWithInputs(2));

    // Another copy of the game (another process) starts and looks for crashed sessions.
    const sltest::ChildResult second = sltest::runChild([&] {
        host::RunQueue queue(dir.path());
        const host::RunQueue::Recovered r = queue.recoverUnfinished();
        return std::to_string(r.closed) + " " + std::to_string(r.setAside);
    });
    ASSERT_TRUE(second.exited);
    EXPECT_EQ(second.output, "0 0");
    EXPECT_TRUE(fs::exists(part)) << "the first copy's session is still being recorded";
    EXPECT_TRUE(first.waiting().empty());

    // Finished, it joins the queue; then its lock is gone with it.
    ASSERT_TRUE(first.finishSession(part));
    EXPECT_EQ(first.waiting().size(), 1u);
}

TEST(RunQueue, ASessionLeftByACrashIsClosedAndQueuedInTheOrderPlayed) {
    sltest::TempDir dir("sl-queue-crash");
    // A copy that made its session and died (SIGKILL) while recording it: its lock died with it.
    const sltest::ChildResult crashed = sltest::runChild(
        [&] {
            host::RunQueue queue(dir.path());
            const std::string part = queue.startSession();
            write(part, recordingWithInputs(3) + "input 31 touch mov");
            return part;
        },
        true);
    ASSERT_TRUE(crashed.killed);
    const std::string part = crashed.output;
    ASSERT_TRUE(fs::exists(part));

    host::RunQueue queue(dir.path());
    const std::string next = queue.startSession();  // the new session, made before the recovery
    ASSERT_FALSE(next.empty());
    const host::RunQueue::Recovered r = queue.recoverUnfinished();
    EXPECT_EQ(r.closed, 1);
    EXPECT_EQ(r.setAside, 0);
    EXPECT_FALSE(fs::exists(part));
    EXPECT_TRUE(fs::exists(next)) << "this copy's own session is not taken for a crashed one";
    ASSERT_TRUE(queue.finishSession(next));

    const std::vector<std::string> waiting = queue.waiting();
    ASSERT_EQ(waiting.size(), 2u);
    EXPECT_EQ(waiting[0], part.substr(0, part.size() - 5)) << "the crashed session goes first";
    const host::ReplayReadResult read = host::readReplay(waiting[0]);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_TRUE(read.replay.cut);
    EXPECT_EQ(read.replay.frames, 21u) << "it stops after its last whole record";
    EXPECT_EQ(read.replay.entries.size(), 3u);
}

TEST(RunQueue, ASessionCutInsideItsHeaderIsKeptAside) {
    sltest::TempDir dir("sl-queue-header");
    host::RunQueue queue(dir.path());
    fs::create_directories(queue.folder());
    const std::string part = queue.folder() + "/0000000000000001-000.rpl.part";
    write(part, "searchlight-replay 1\npoints 768 10");
    const host::RunQueue::Recovered r = queue.recoverUnfinished();
    EXPECT_EQ(r.closed, 0);
    EXPECT_EQ(r.setAside, 1);
    EXPECT_TRUE(queue.waiting().empty());
    EXPECT_EQ(hosttest::readFile(queue.folder() + "/refused/0000000000000001-000.rpl.part"),
              "searchlight-replay 1\npoints 768 10")
        << "kept as it was, not deleted unread";
}

}  // namespace
