// The web build's queue of sessions for the score server in the browser's storage: a
// recording written as parts at most once a second and whole at its end, sessions in the
// order played, a session whose page died closed where it stopped while another tab's live
// one is left alone, and one cut inside its header kept aside. Runs in the WebAssembly tests
// (under Node, with node_storage.js for the storage).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ReplayFile.h"
#include "StoredRunQueue.h"
#include "eng/KeyValueStore.h"

using host::ReplayEntry;
using host::StoredRunQueue;

namespace {

std::string freshPath() {
    static int count = 0;
    return "/stored-run-queue-test/" + std::to_string(++count) + "/server-queue";
}

host::ReplayHeader header() {
    host::ReplayHeader h;
    h.contentDigest = "0123456789abcdef";
    h.settings = {{"CountSession", "2"}};
    return h;
}

ReplayEntry touchAt(unsigned long long frame) {
    return ReplayEntry::ofInput(frame, eng::InputEvent::touch(eng::TouchPhase::Began, {eng::Touch(0, {1, 2})}));
}

}  // namespace

TEST(StoredRunQueue, ARecordingIsKeptAsPartsAtMostOnceASecondAndWholeAtItsEnd) {
    double now = 1000;
    const std::string path = freshPath();
    StoredRunQueue queue(path, [&] { return now; });
    std::string id;
    host::ReplayWriter writer;
    ASSERT_TRUE(writer.open(queue.startSession(id), "session", header()));
    EXPECT_EQ(id, "0000000001000000-000");
    eng::KeyValueStore store(path);
    const int afterHeader = store.getInt(id + " parts", -1);
    EXPECT_EQ(afterHeader, 1) << "the header is kept at once";
    // Sixty records in half a second: none is written yet.
    for (int frame = 0; frame < 60; ++frame) {
        writer.add(touchAt(frame));
        writer.flush();
        now += 1.0 / 120;
    }
    EXPECT_EQ(eng::KeyValueStore(path).getInt(id + " parts", -1), 1);
    now += 0.6;
    writer.add(touchAt(60));
    writer.flush();
    EXPECT_EQ(eng::KeyValueStore(path).getInt(id + " parts", -1), 2) << "a second later, one part more";
    ASSERT_TRUE(writer.finish(70));
    queue.finishSession(id);

    EXPECT_EQ(queue.waiting(), std::vector<std::string>{id});
    std::string text;
    ASSERT_TRUE(queue.read(id, text));
    const host::ReplayReadResult read = host::parseReplay(text);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.replay.entries.size(), 61u);
    EXPECT_EQ(read.replay.frames, 70u);

    // Sent: nothing of it is left in the storage.
    queue.sent(id);
    EXPECT_TRUE(queue.waiting().empty());
    EXPECT_FALSE(queue.read(id, text));
    EXPECT_FALSE(eng::KeyValueStore(path).has(id + " 0"));
}

TEST(StoredRunQueue, ADeadPagesSessionIsClosedWhereItStoppedAndALiveOneLeftAlone) {
    double now = 5000;
    const std::string path = freshPath();
    std::string dead, live;
    {
        // A page the browser killed: its recording stops after some records, its heartbeat with it.
        StoredRunQueue queue(path, [&] { return now; });
        host::ReplayWriter writer;
        ASSERT_TRUE(writer.open(queue.startSession(dead), "dead", header()));
        for (int frame = 0; frame < 5; ++frame) writer.add(touchAt(frame * 10));
        now += 1;
        writer.flush();
        writer.add(touchAt(55));  // not kept: the page died within the second
    }
    now += 60;
    StoredRunQueue other(path, [&] { return now; });  // another tab, recording now
    host::ReplayWriter otherWriter;
    ASSERT_TRUE(otherWriter.open(other.startSession(live), "live", header()));

    now += 3;
    StoredRunQueue next(path, [&] { return now; });  // the next page
    const StoredRunQueue::Recovered r = next.recoverUnfinished();
    EXPECT_EQ(r.closed, 1);
    EXPECT_EQ(r.setAside, 0);
    EXPECT_EQ(next.waiting(), std::vector<std::string>{dead});
    EXPECT_EQ(next.sessions(StoredRunQueue::kRecording), std::vector<std::string>{live});
    std::string text;
    ASSERT_TRUE(next.read(dead, text));
    const host::ReplayReadResult read = host::parseReplay(text);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_TRUE(read.replay.cut);
    EXPECT_EQ(read.replay.entries.size(), 5u);
    EXPECT_EQ(read.replay.frames, 41u) << "it stops after the last record kept";

    // The other tab's heartbeat stops too: the page after that closes its session as well.
    now += StoredRunQueue::kDeadAfterSeconds + 1;
    EXPECT_EQ(StoredRunQueue(path, [&] { return now; }).recoverUnfinished().closed, 1);
}

TEST(StoredRunQueue, ASessionCutInsideItsHeaderIsKeptAside) {
    double now = 9000;
    const std::string path = freshPath();
    std::string id;
    {
        StoredRunQueue queue(path, [&] { return now; });
        std::unique_ptr<host::ReplayOutput> output = queue.startSession(id);
        output->write("searchlight-replay 1\npoints 76");
        now += 2;
        output->flush();
        // The page dies: nothing but that part of a header ever reached the store.
    }
    now += 60;
    StoredRunQueue next(path, [&] { return now; });
    const StoredRunQueue::Recovered r = next.recoverUnfinished();
    EXPECT_EQ(r.closed, 0);
    EXPECT_EQ(r.setAside, 1);
    EXPECT_TRUE(next.waiting().empty());
    EXPECT_EQ(next.sessions(StoredRunQueue::kRefused), std::vector<std::string>{id});
}
