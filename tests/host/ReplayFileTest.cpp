// Replay files: every kind of record written and read back exactly; foreign, newer, cut and
// damaged files refused with one line saying which; and a recorder fed by the headless
// platform through the frame driver writes what the game received, frame by frame.
#include <gtest/gtest.h>

#include <unistd.h>  // truncate

#include <fstream>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "InputPlayer.h"
#include "InputRecorder.h"
#include "ReplayFile.h"
#include "RunProgram.h"  // readFile

namespace {

using eng::InputEvent;
using eng::Touch;
using eng::TouchPhase;
using host::Replay;
using host::ReplayEntry;

// A replay that exercises every part of the format, shared by the tests below. Its entries stand
// in ascending frame order, several to a frame, because the parser refuses frames that go back.
// Width and height differ, as do the two flags, so a reader that swapped either pair would be
// caught.
Replay sample() {
    Replay r;
    r.header.pointWidth = 640;
    r.header.pointHeight = 960;
    // 0.0166 has no exact binary form, and neither do most of the touch points below, so they come
    // back equal just when the text holds enough digits.
    r.header.frameTime = 0.0166f;
    r.header.contentDigest = "0123456789abcdef";
    r.header.screens = true;
    r.header.autoPause = false;
    // Keys and values that would break a line-based format if written raw: a space, a tab, a
    // backslash, a newline, a control byte and an empty value. The test on a broken escape relies
    // on HouseLevel being here.
    r.header.settings = {{"HouseLevel", "2"},
                         {"isSound", "false"},
                         {"odd key\twith\\", "a value\nwith \x01 bytes"},
                         {"empty", ""}};
    r.entries = {
        ReplayEntry::ofInput(0, InputEvent::touch(TouchPhase::Began, {Touch(0, {384.25f, 0.1f})})),
        ReplayEntry::ofInput(0, InputEvent::touch(TouchPhase::Moved,
                                                  {Touch(0, {1e-7f, -3.5f}), Touch(3, {767.99f, 1023.9f})})),
        ReplayEntry::ofInput(2, InputEvent::touch(TouchPhase::Ended, {Touch(0, {1, 2})})),
        ReplayEntry::ofInput(2, InputEvent::touch(TouchPhase::Cancelled, {Touch(3, {5, 6})})),
        ReplayEntry::ofCallback(3, "postFBComplited"),
        ReplayEntry::ofInput(3, InputEvent::press(eng::Key::Escape)),
        ReplayEntry::ofInput(3, InputEvent::press(eng::Key::Other)),
        ReplayEntry::ofInput(4, InputEvent::press(eng::Key::F11)),
        ReplayEntry::ofInput(4, InputEvent::press(eng::Key::Tab)),
        ReplayEntry::ofInput(5, InputEvent::focus(false)),
        ReplayEntry::ofInput(5, InputEvent::focus(true)),
        ReplayEntry::ofInput(6, InputEvent::lifeCycle(true)),
        ReplayEntry::ofInput(9, InputEvent::lifeCycle(false)),
    };
    // A count, not an index: the last entry is on frame 9, so 10 is the smallest length that holds
    // it. Moving that entry to frame 10 is one of the refusals tested below.
    r.frames = 10;
    return r;
}

// `text` with a new closing line whose digest matches: a well-formed file whatever it says.
std::string resealed(const std::string& body, unsigned long long frames) {
    // The digest covers the whole body, header included, and goes into the closing line as "end 10
    // <hex>". Tests that alter a body need it recomputed, or the parser would stop at the digest
    // and not reach the fault they planted.
    host::Digest d;
    d.add(body);
    return body + "end " + std::to_string(frames) + " " + d.hex() + "\n";
}

// The text before the closing line.
std::string bodyOf(const std::string& text) {
    // The text ends in a newline, so the search starts one character before it and finds the
    // newline that ends the line above the closing one. For "a\nend 10 x\n" that leaves "a\n".
    const size_t last = text.rfind('\n', text.size() - 2);
    return text.substr(0, last + 1);
}

// Compares field by field first, so that a failure names the part that was lost, then formats the
// parsed replay again as a check on the whole.
TEST(ReplayFile, EveryRecordComesBackExactly) {
    const Replay r = sample();
    const std::string text = host::formatReplay(r);
    host::ReplayReadResult read = host::parseReplay(text);
    ASSERT_TRUE(read.ok) << read.error << "\n" << text;
    EXPECT_EQ(read.replay.header.pointWidth, 640);
    EXPECT_EQ(read.replay.header.pointHeight, 960);
    // An exact comparison on purpose: a frame time that is off in its last digit would make the
    // replayed run drift from the recorded one.
    EXPECT_EQ(read.replay.header.frameTime, 0.0166f);
    EXPECT_EQ(read.replay.header.contentDigest, r.header.contentDigest);
    EXPECT_TRUE(read.replay.header.screens);
    EXPECT_FALSE(read.replay.header.autoPause);
    EXPECT_EQ(read.replay.header.settings, r.header.settings);
    EXPECT_EQ(read.replay.entries, r.entries);
    EXPECT_EQ(read.replay.frames, 10u);
    // Written again, the same text: nothing is lost or rounded on the way.
    EXPECT_EQ(host::formatReplay(read.replay), text);
}

// The marks of the saves and the cut of a closed crash come back as they were written, and
// neither is ever played.
TEST(ReplayFile, MarksOfTheSavesAndACutComeBackAndAreNotPlayed) {
    Replay r = sample();
    // Position 4 is just after the two entries of frame 0 and the two of frame 2, and before the
    // callback of frame 3, so the mark for frame 2 keeps the frame order.
    r.entries.insert(r.entries.begin() + 4, ReplayEntry::ofSavesChanged(2));
    r.entries.push_back(ReplayEntry::ofSavesChanged(9));
    r.cut = true;
    const std::string text = host::formatReplay(r);
    EXPECT_NE(text.find("\nsaved 2\n"), std::string::npos) << text;
    // Fixes the order at the end of the file: the last mark, then the cut, then the closing line,
    // which still carries the full 10 frames.
    EXPECT_NE(text.find("\nsaved 9\ncut\nend 10 "), std::string::npos) << text;
    const host::ReplayReadResult read = host::parseReplay(text);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.replay.entries, r.entries);
    EXPECT_TRUE(read.replay.cut);
    EXPECT_EQ(host::formatReplay(read.replay), text);
    EXPECT_FALSE(host::parseReplay(host::formatReplay(sample())).replay.cut);

    // Walks the player through each frame of the run, as a replay would, and counts what it hands
    // out.
    host::InputPlayer player(read.replay);
    size_t played = 0;
    for (unsigned long long frame = 0; frame < r.frames; ++frame) {
        std::vector<InputEvent> inputs;
        player.inputsFor(frame, inputs);
        played += inputs.size() + player.callbacksFor(frame).size();
    }
    // The file holds 15 entries, the 13 of the sample and two marks. The player gives back 13, so
    // neither mark came out as an input or a callback.
    EXPECT_EQ(played, sample().entries.size());

    // A cut is the last record, once; a mark has its frame and nothing else.
    const std::string body = bodyOf(text);
    // Swaps the first match of a piece of text and seals the result again, so that a refusal comes
    // from the record itself and not from the digest.
    auto resealedWith = [&](const std::string& from, const std::string& to) {
        std::string b = body;
        b.replace(b.find(from), from.size(), to);
        return resealed(b, 10);
    };
    // In turn: a cut with records after it, a mark without a frame, a mark with a number too many,
    // a cut with a number, and two cuts.
    for (const std::string& bad : {resealedWith("saved 2\n", "cut\n"), resealedWith("saved 2\n", "saved\n"),
                                   resealedWith("saved 2\n", "saved 2 3\n"), resealedWith("cut\n", "cut 9\n"),
                                   resealedWith("cut\n", "cut\ncut\n")}) {
        const host::ReplayReadResult refused = host::parseReplay(bad);
        EXPECT_FALSE(refused.ok) << bad;
        EXPECT_NE(refused.error.find("damaged at line"), std::string::npos) << refused.error;
    }
}

// A recording cut by a crash closes where its last whole record is: the run lasts up to that
// record's frame and says it was cut. One cut inside its header, or one already closed, does not.
TEST(ReplayFile, ARecordingCutByACrashClosesAfterItsLastWholeRecord) {
    Replay r = sample();
    // Makes a mark the last record, so the cases also cover a recording that ends in a mark and
    // one that lost it.
    r.entries.push_back(ReplayEntry::ofSavesChanged(9));
    const std::string whole = host::formatReplay(r);
    const std::string body = bodyOf(whole);
    // The offset of the first input record, just past the newline that ends the header; the text
    // before it is a complete header with no records.
    const size_t headerEnd = body.find("\ninput ") + 1;
    // Expected length is the last whole record's frame plus one. The half-written "input 12" is
    // dropped and adds no frames: the run still ends after frame 9, at 10. In the last case "input
    // 2 t" is dropped, leaving two entries of frame 0 and a length of 1. A header alone closes as
    // a run of 0 frames.
    const struct {
        const char* what;
        std::string text;
        unsigned long long frames;  // 0: refused
        size_t entries;
    } cases[] = {
        {"cut after its last record", body, 10, r.entries.size()},
        {"cut in its last record", body + "input 12 touch mo", 10, r.entries.size()},
        {"cut before a mark", body.substr(0, body.rfind("saved 9")), 10, r.entries.size() - 1},
        {"cut after the header", body.substr(0, headerEnd), 0, 0},
        {"cut in the middle of a record",
         body.substr(0, body.find("input 2 touch ended") + 9), 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string closed, why;
        // The closed text has to pass the ordinary parser, so closing must supply the cut record,
        // the frame count and a matching digest together.
        ASSERT_TRUE(host::closeCutRecording(c.text, closed, why)) << why;
        const host::ReplayReadResult read = host::parseReplay(closed);
        ASSERT_TRUE(read.ok) << read.error;
        EXPECT_TRUE(read.replay.cut);
        EXPECT_EQ(read.replay.frames, c.frames);
        EXPECT_EQ(read.replay.entries.size(), c.entries);
        EXPECT_EQ(read.replay.header.settings, r.header.settings);
        // The input up to its last newline must be a prefix of the result: closing drops the
        // unfinished line and appends, without rewriting earlier records.
        EXPECT_EQ(closed.rfind(c.text.substr(0, c.text.rfind('\n') + 1), 0), 0u) << "what was kept is unchanged";
    }
    // Nothing at all, a piece that ends inside the header, a recording that already has its
    // closing line, and a foreign text. Each must fail with a reason.
    for (const std::string& notClosable : {std::string(), body.substr(0, 40), whole, std::string("hello\n")}) {
        std::string closed, why;
        EXPECT_FALSE(host::closeCutRecording(notClosable, closed, why)) << notClosable;
        EXPECT_FALSE(why.empty());
    }
}

// The writer takes a run piece by piece, header at open, then each entry, then the frame count at
// finish, while formatReplay has it all at once. Comparing the bytes keeps the two from drifting
// apart.
TEST(ReplayFile, TheWriterWritesWhatFormatReplayDoes) {
    sltest::TempDir dir("sl-replay");
    const Replay r = sample();
    host::ReplayWriter writer;
    ASSERT_TRUE(writer.open(dir.file("run.rpl"), r.header));
    for (const ReplayEntry& e : r.entries) writer.add(e);
    ASSERT_TRUE(writer.finish(r.frames));
    EXPECT_EQ(hosttest::readFile(dir.file("run.rpl")), host::formatReplay(r));

    // A folder that does not exist makes open fail at once, with the reason in error().
    host::ReplayWriter nowhere;
    EXPECT_FALSE(nowhere.open(dir.file("no/such/folder/run.rpl"), r.header));
    EXPECT_NE(nowhere.error().find("cannot write the replay"), std::string::npos);
}

// One file that must be refused: the name shown on failure, the file's text, and a fragment the
// error must contain.
struct Refusal {
    const char* what;
    std::string text;
    const char* says;
};

TEST(ReplayFile, ForeignNewerCutAndDamagedFilesAreRefusedSayingWhich) {
    const std::string good = host::formatReplay(sample());
    const std::string body = bodyOf(good);
    // Replaces the first match, which may be part of a line, and seals the body again with 10
    // frames. The digest then agrees, and the parser has to find the fault in the record or header
    // line itself.
    auto replaceLine = [&](const std::string& from, const std::string& to) {
        std::string b = body;
        b.replace(b.find(from), from.size(), to);
        return resealed(b, 10);
    };
    // Ordered from the outside in: not a replay, an unusable format line, a missing or bad closing
    // line, a wrong digest, then well-sealed files with one bad line. A file without a closing
    // line is "truncated"; one whose closing line lacks its digest is "damaged".
    const Refusal cases[] = {
        {"empty", "", "not a Searchlight replay"},
        {"a picture", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR", "not a Searchlight replay"},
        {"a text file", "hello\nworld\n", "not a Searchlight replay"},
        {"a broken format line", "searchlight-replay one\n", "format line is damaged"},
        {"a newer format", "searchlight-replay 7\npoints 1 1\n", "newer version of the game (format 7"},
        {"cut in a line", good.substr(0, good.size() / 2), "truncated"},
        {"cut after a line", body, "truncated"},
        {"a closing line without a digest", body + "end 10\n", "damaged (its closing line"},
        {"a changed byte",
         [&] {
             // Changes one letter and keeps the old closing line, unlike replaceLine, so the body
             // no longer fits its digest.
             std::string t = good;
             t[t.find("began") + 1] = 'E';
             return t;
         }(),
         "do not match its digest"},
        {"an unknown input", replaceLine("key escape", "jump high"), "damaged at line"},
        {"an unknown key", replaceLine("key escape", "key q"), "an unknown key"},
        {"a touch without its point", replaceLine("ended 0 1 2", "ended 0 1"), "whole fingers"},
        {"a touch without a finger", replaceLine("ended 0 1 2", "ended"), "whole fingers"},
        {"a touch at nan", replaceLine("ended 0 1 2", "ended 0 nan 2"), "not an id and a point"},
        {"a touch far off", replaceLine("ended 0 1 2", "ended 0 1e30 2"), "not an id and a point"},
        {"a negative finger", replaceLine("ended 0 1 2", "ended -1 1 2"), "not an id and a point"},
        {"frames out of order", replaceLine("input 4 key f11", "input 1 key f11"), "out of frame order"},
        {"a record after the end", replaceLine("input 9 foreground", "input 10 foreground"),
         "after the run's last"},
        {"no screen size", replaceLine("points 640 960\n", ""), "lacks the screen size"},
        {"a zero screen", replaceLine("points 640 960", "points 0 960"), "two positive whole numbers"},
        {"a frame time of a minute", replaceLine("frame-time 0.0166", "frame-time 60"), "frame time"},
        {"a header line among the inputs", replaceLine("input 4 key f11", "screens 1"), "among the inputs"},
        {"a broken escape", replaceLine("setting HouseLevel 2", "setting House\\x4 2"),
         "badly written setting"},
        {"a finger too many",
         [&] {
             // The loop runs to kMaxTouches inclusive, which makes one finger more than allowed.
             // Frame 1 fits between the neighbouring records of frames 0 and 2, so the count is
             // the sole reason to refuse.
             std::string many = "input 1 touch moved";
             for (int i = 0; i <= int(Replay::kMaxTouches); ++i) many += " " + std::to_string(i) + " 1 1";
             return replaceLine("input 2 touch ended 0 1 2", many);
         }(),
         "too many fingers"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        host::ReplayReadResult read = host::parseReplay(c.text);
        EXPECT_FALSE(read.ok);
        // Matches a fragment, so the wording around it may change, but each kind of damage must
        // still be told apart.
        EXPECT_NE(read.error.find(c.says), std::string::npos) << read.error;
        EXPECT_EQ(read.error.find('\n'), std::string::npos) << "one line: " << read.error;
    }
}

// Tries each length from nothing to one byte short, so even a file that lacks just its final
// newline is refused. The last check shows that the uncut text is accepted.
TEST(ReplayFile, EveryCutOfAFileIsRefused) {
    const std::string good = host::formatReplay(sample());
    for (size_t n = 0; n < good.size(); ++n) {
        host::ReplayReadResult read = host::parseReplay(good.substr(0, n));
        EXPECT_FALSE(read.ok) << "cut at " << n;
    }
    EXPECT_TRUE(host::parseReplay(good).ok);
}

TEST(ReplayFile, AMissingFileCannotBeRead) {
    host::ReplayReadResult read = host::readReplay("/no/such/replay.rpl");
    EXPECT_FALSE(read.ok);
    // The message carries no path; a caller that wants the file named has to add it.
    EXPECT_EQ(read.error, "it cannot be read");
}

TEST(ReplayFile, ARunLongerThanTheReplayCapIsRefusedHoweverWellSealed) {
    // The header's frame time and the closing line's frame count together: two hours of
    // frames at most, and never more frames than two hours at 240 a second.
    const struct {
        float frameTime;
        unsigned long long frames;
        bool ok;
    } cases[] = {
        {1.0f / 60, 1ULL << 40, false},  // 580 years of frames
        {1.0f / 60, Replay::maxFrames(1.0f / 60), true},
        {1.0f / 60, Replay::maxFrames(1.0f / 60) + 1, false},
        {1.0f, 7200, true},
        {1.0f, 7201, false},
        {1e-6f, Replay::kMaxFrames, true},
        {1e-6f, Replay::kMaxFrames + 1, false},
        {0.0166f, 10, true},
    };
    // Two hours at one second a frame is 7200. At 1/60 the float lies slightly above the true
    // value, so 432000 frames would pass 7200 seconds by a hair; that is why 431999 is accepted as
    // the limit.
    EXPECT_EQ(Replay::maxFrames(1.0f), 7200u);
    EXPECT_GE(Replay::maxFrames(1.0f / 60), 431999u);
    EXPECT_LE(Replay::maxFrames(1.0f / 60) * double(1.0f / 60), Replay::kMaxSceneSeconds);
    // With a frame time of 1e-6 two hours would be about 7.2 billion frames, so there the fixed
    // kMaxFrames is the limit that bites. Each limit is tried at its exact value and one above.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.frames) + " frames of " + std::to_string(c.frameTime) + " s");
        Replay r = sample();
        r.header.frameTime = c.frameTime;
        // The sample's entries end at frame 9 and each length here is at least 10, so they stay
        // valid and the length alone decides. formatReplay seals the file correctly, whatever the
        // length.
        r.frames = c.frames;
        const host::ReplayReadResult read = host::parseReplay(host::formatReplay(r));
        EXPECT_EQ(read.ok, c.ok) << read.error;
        if (!c.ok) {
            EXPECT_EQ(read.error, "it is longer than a replay may be (2 hours of frames)");
        }
    }
}

TEST(ReplayFile, AFileLargerThanTheReplayCapIsRefusedWithoutBeingRead) {
    sltest::TempDir dir("sl-replay-cap");
    const std::string path = dir.file("huge.rpl");
    { std::ofstream(path, std::ios::binary) << host::formatReplay(sample()); }
    // Growing the file pads it with zero bytes to one byte over the cap.
    ASSERT_EQ(truncate(path.c_str(), off_t(Replay::kMaxFileBytes + 1)), 0);  // sparse: nothing written
    const host::ReplayReadResult read = host::readReplay(path);
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.error, "it is larger than a replay may be (24 MB)");
    // At exactly the cap the size check passes, and the complaint is now about the padding where
    // the closing line should be, which shows that the contents were looked at.
    ASSERT_EQ(truncate(path.c_str(), off_t(Replay::kMaxFileBytes)), 0);
    EXPECT_EQ(host::readReplay(path).error, "it is truncated (it does not end with its closing line)")
        << "a file of the cap's size is read";
}

using ReplayRecorder = sltest::EngineTest;

TEST_F(ReplayRecorder, RecordsWhatThePlatformDeliveredAndThePlayerGivesItBackFrameByFrame) {
    sltest::TempDir dir("sl-replay");
    host::InputRecorder recorder;
    ASSERT_TRUE(recorder.start(dir.file("run.rpl"), host::ReplayHeader{}));
    // The driver reports delivered input to this observer. It is taken off again before the test
    // ends, since the recorder is a local that is gone before the fixture tears the driver down.
    driver().setInputObserver(&recorder);

    // Frame 0 runs without input, so what is queued next belongs to frame 1 and an index off by
    // one would show.
    runFrames(1);
    platform().queueTouches(TouchPhase::Began, {Touch(0, {10.5f, 20.25f})});
    platform().queueKey(eng::Key::Space);
    runFrames(1);
    // Callbacks do not come through the platform's queue, so the test reports this one itself. Two
    // frames have run, so the index is 2, the frame about to run.
    recorder.callbackDelivered(driver().getFrameIndex(), "loginVKComplited");
    platform().queueEvent(eng::PlatformEvent::EnterBackground);
    platform().queueTouches(TouchPhase::Ended, {Touch(0, {11, 21})});
    // Runs frames 2, 3 and 4. The last two receive nothing, so the length of 5 can come only from
    // the count given to finish.
    runFrames(3);
    driver().setInputObserver(nullptr);
    ASSERT_TRUE(recorder.finish(driver().getFrameIndex()));

    host::ReplayReadResult read = host::readReplay(dir.file("run.rpl"));
    ASSERT_TRUE(read.ok) << read.error;
    // Within a frame the order of delivery is kept: the touch before the key on frame 1, and the
    // callback before the inputs on frame 2. Entering the background is recorded as a life-cycle
    // input.
    const std::vector<ReplayEntry> expected = {
        ReplayEntry::ofInput(1, InputEvent::touch(TouchPhase::Began, {Touch(0, {10.5f, 20.25f})})),
        ReplayEntry::ofInput(1, InputEvent::press(eng::Key::Space)),
        ReplayEntry::ofCallback(2, "loginVKComplited"),
        ReplayEntry::ofInput(2, InputEvent::lifeCycle(true)),
        ReplayEntry::ofInput(2, InputEvent::touch(TouchPhase::Ended, {Touch(0, {11, 21})})),
    };
    EXPECT_EQ(read.replay.entries, expected);
    EXPECT_EQ(read.replay.frames, 5u);

    host::InputPlayer player(read.replay);
    EXPECT_EQ(player.frames(), 5u);
    // frame1 serves for frames 0 and 1, which works because frame 0 leaves it empty.
    std::vector<InputEvent> frame1, frame2, frame3;
    player.inputsFor(0, frame1);
    EXPECT_TRUE(frame1.empty());
    EXPECT_TRUE(player.callbacksFor(1).empty());
    player.inputsFor(1, frame1);
    EXPECT_EQ(frame1.size(), 2u);
    // Callbacks are fetched apart from inputs, so frame 2 gives one here and two inputs below.
    EXPECT_EQ(player.callbacksFor(2), std::vector<std::string>{"loginVKComplited"});
    player.inputsFor(2, frame2);
    EXPECT_EQ(frame2.size(), 2u);
    player.inputsFor(3, frame3);
    EXPECT_TRUE(frame3.empty());
}

// The aim keys stand for the touches the game makes of them: those are kept, the keys are
// not (a replay would otherwise drag twice); every other key is kept.
TEST_F(ReplayRecorder, KeepsTheTouchesAnAimKeyMakesAndNotTheKey) {
    sltest::TempDir dir("sl-replay-keys");
    host::InputRecorder recorder;
    ASSERT_TRUE(recorder.start(dir.file("keys.rpl"), host::ReplayHeader{}));
    // Feeds the recorder directly, without the driver, so no game turns these keys into touches;
    // the touch below stands for what it would make.
    for (eng::Key key : {eng::Key::Left, eng::Key::Right, eng::Key::Up, eng::Key::Down})
        recorder.inputDelivered(1, InputEvent::press(key));
    recorder.inputDelivered(1, InputEvent::touch(TouchPhase::Began, {Touch(24, {100, 200})}));
    recorder.inputDelivered(1, InputEvent::press(eng::Key::Tab));
    recorder.inputDelivered(1, InputEvent::press(eng::Key::Enter));
    // Everything was delivered on frame 1, so the run needs a length of at least 2.
    ASSERT_TRUE(recorder.finish(2));
    host::ReplayReadResult read = host::readReplay(dir.file("keys.rpl"));
    ASSERT_TRUE(read.ok) << read.error;
    // Three of the seven deliveries remain, in their order: the four aim keys are gone, while Tab
    // and Enter stay.
    const std::vector<ReplayEntry> expected = {
        ReplayEntry::ofInput(1, InputEvent::touch(TouchPhase::Began, {Touch(24, {100, 200})})),
        ReplayEntry::ofInput(1, InputEvent::press(eng::Key::Tab)),
        ReplayEntry::ofInput(1, InputEvent::press(eng::Key::Enter)),
    };
    EXPECT_EQ(read.replay.entries, expected);
}

}  // namespace
