// The effects player core on the recording device: ids, stopping by id (stale ids stop
// nothing, even when the device reuses a channel), volume, names through the FileSystem.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>  // rename
#include <memory>
#include <vector>

#include "IoTestSupport.h"
#include "eng/Audio.h"
#include "eng/EngineConfig.h"
#include "eng/FrameDriver.h"
#include "eng/HeadlessPlatform.h"
#include "eng/Platform.h"

using eng::Audio;
using eng::RecordedAudioCall;
using Kind = eng::RecordedAudioCall::Kind;

namespace {

// Runs the process-wide Audio player against a RecordingAudioDevice, which keeps a record of the
// calls it receives, so a test can compare what was asked of the player with what reached the
// device. The AudioTest fixture builds a temporary content root with dummy sounds, points the
// shared FileSystem at it and installs the device; MusicTest adds music files and a way to step
// time, since fades move on only through stepMusic. Audio, FileSystem and FrameDriver are
// singletons that outlive a test, so state is reset around each one and a local device is taken
// out before it dies. Two tests check the recording device alone.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The files only have to exist under the right names, so plain text will do. boom.mp3 lies
        // outside Sounds and is reached only through the second search path.
        dir.write("content/Assets/Sounds/click.mp3", "not really audio");
        dir.write("content/Assets/Sounds/engine.mp3", "not really audio");
        dir.write("content/Assets/boom.mp3", "not really audio");
        eng::FileSystem& fs = eng::FileSystem::instance();
        fs.setContentRoot(dir.file("content"));
        fs.clearSearchPaths();
        fs.addSearchPath("Assets/Sounds");
        fs.addSearchPath("Assets");
        // The player carries its state from one test to the next. Without the reset, ids would not
        // start at 1 and a name already logged as missing would stay silent.
        audio.reset();
        audio.setDevice(&device);
    }
    void TearDown() override {
        // The device is a member of the fixture and dies with it while the player lives on, so the
        // player has to let go of the pointer here.
        audio.setDevice(nullptr);
        audio.reset();
    }

    // Returns copies in the order the calls were made. The result therefore stays valid when the
    // device records more calls or its list is cleared, and front() and back() mean the oldest and
    // the newest call.
    std::vector<RecordedAudioCall> callsOf(Kind kind) const {
        std::vector<RecordedAudioCall> out;
        for (const auto& c : device.calls()) {
            if (c.kind == kind) out.push_back(c);
        }
        return out;
    }

    // Declared first, so it is built before SetUp changes the root and search paths and destroyed
    // last, after the temporary folder is gone.
    iotest::FileSystemScope restore;
    iotest::TempDir dir;
    eng::RecordingAudioDevice device;
    Audio& audio = Audio::instance();
};

TEST_F(AudioTest, PlayResolvesTheNameAndPassesEveryParameter) {
    // The values differ from the defaults and from each other, so a swapped or dropped argument
    // shows. The gain of this one call (0.8) stays apart from the player's own volume, which is 1
    // after a reset.
    unsigned id = audio.playEffect("engine.mp3", true, 1.25f, -0.5f, 0.8f);
    EXPECT_NE(id, 0u);
    auto plays = callsOf(Kind::Play);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].path, dir.file("content/Assets/Sounds/engine.mp3"));
    EXPECT_TRUE(plays[0].loop);
    EXPECT_EQ(plays[0].pitch, 1.25f);
    EXPECT_EQ(plays[0].pan, -0.5f);
    EXPECT_EQ(plays[0].gain, 0.8f);
    EXPECT_EQ(plays[0].volume, 1.0f);
    EXPECT_TRUE(audio.isEffectPlaying(id));

    // Only the name is given, so the record shows the defaults: no loop, pitch 1, pan 0, gain 1.
    audio.playEffect("boom.mp3");
    plays = callsOf(Kind::Play);
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[1].path, dir.file("content/Assets/boom.mp3"));
    EXPECT_FALSE(plays[1].loop);
    EXPECT_EQ(plays[1].pitch, 1.0f);
    EXPECT_EQ(plays[1].pan, 0.0f);
    EXPECT_EQ(plays[1].gain, 1.0f);
}

TEST_F(AudioTest, MissingFilesAreLoggedOnceAndNotPlayed) {
    // A battle plays the same effect at every shot: a missing file is named once.
    iotest::LogLines log;
    EXPECT_EQ(audio.playEffect("nothing.mp3"), 0u);
    audio.preloadEffect("nothing.mp3");
    EXPECT_EQ(audio.playEffect("nothing.mp3"), 0u);
    // The name is resolved before the device is asked, so a missing file leaves no record there at
    // all.
    EXPECT_TRUE(device.calls().empty());
    // Play and preload share the memory of names already reported: three requests give one line.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "Audio: cannot find the sound nothing.mp3");
    audio.reset();  // a fresh start names it again
    audio.setDevice(&device);
    EXPECT_EQ(audio.playEffect("nothing.mp3"), 0u);
    EXPECT_EQ(log.count("cannot find the sound nothing.mp3"), 2u);

    audio.preloadEffect("click.mp3");
    auto preloads = callsOf(Kind::Preload);
    ASSERT_EQ(preloads.size(), 1u);
    EXPECT_EQ(preloads[0].path, dir.file("content/Assets/Sounds/click.mp3"));
}

TEST_F(AudioTest, IdsStartAtOneIncreaseAndSkipTheNoEffectValue) {
    // The game names its "none" through the engine configuration; ids step over it.
    eng::EngineConfig config;
    // A small value, so that the loop below gets past it in a few hundred rounds; the
    // configuration has to be set before the first id is handed out.
    config.noEffectId = 300;
    eng::setEngineConfig(config);
    ASSERT_EQ(Audio::noEffectId(), 300u);
    device.holdEffects = false;  // one-shots end at once, as most game sounds do
    unsigned previous = 0;
    bool passedNoEffect = false;
    // 302 rounds: ids 1 to 299 come first, round n = 299 must give 301 instead of 300, and the
    // last round gives 303.
    for (unsigned n = 0; n < Audio::noEffectId() + 2; ++n) {
        unsigned id = audio.playEffect("click.mp3");
        if (n == 0) {
            EXPECT_EQ(id, 1u);
        }
        ASSERT_NE(id, 0u);
        ASSERT_NE(id, Audio::noEffectId());
        ASSERT_GT(id, previous);
        // True only in the round after id 299 was given, the one place where the step is two
        // instead of one. passedNoEffect proves that the loop got there.
        if (previous == Audio::noEffectId() - 1) {
            EXPECT_EQ(id, Audio::noEffectId() + 1);
            passedNoEffect = true;
        }
        previous = id;
        if (device.calls().size() > 1000) device.clearCalls();
    }
    EXPECT_TRUE(passedNoEffect);
    // The configuration is global, so the defaults go back in for the tests that follow.
    eng::setEngineConfig(eng::EngineConfig{});
}

TEST_F(AudioTest, StopTouchesOnlyThePlayingEffectOfThatId) {
    unsigned a = audio.playEffect("engine.mp3", true);
    unsigned b = audio.playEffect("click.mp3");
    // The id comes from the player and the handle from the device. They are separate numbers, and
    // the stop must arrive with the handle that belongs to a.
    int handleA = callsOf(Kind::Play)[0].handle;

    audio.stopEffect(a);
    auto stops = callsOf(Kind::Stop);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].handle, handleA);
    EXPECT_FALSE(audio.isEffectPlaying(a));
    EXPECT_TRUE(audio.isEffectPlaying(b));

    // Again, unknown, zero and the no-effect value: nothing reaches the device.
    for (unsigned id : {a, 0u, Audio::noEffectId(), 12345u}) audio.stopEffect(id);
    // Still the one stop from before: none of the four ids added another, and b plays on.
    EXPECT_EQ(callsOf(Kind::Stop).size(), 1u);
    EXPECT_TRUE(audio.isEffectPlaying(b));
}

TEST_F(AudioTest, AStaleIdDoesNotStopANewerEffectOnTheSameChannel) {
    // Two channels make reuse certain: the device gives out the lowest free one, so the channel
    // freed by the first sound goes to the third.
    device.channels = 2;
    unsigned first = audio.playEffect("engine.mp3", true);   // channel 0
    unsigned second = audio.playEffect("engine.mp3", true);  // channel 1
    audio.stopEffect(first);
    unsigned third = audio.playEffect("click.mp3", true);  // channel 0 again
    // Checks the premise: the newest and the oldest play share a handle. Without that, the rest of
    // the test would prove nothing.
    ASSERT_EQ(callsOf(Kind::Play).back().handle, callsOf(Kind::Play).front().handle);
    device.clearCalls();

    // The id once stood for handle 0, which now belongs to the third sound. A player that looked
    // only at the handle would stop the wrong one.
    audio.stopEffect(first);
    EXPECT_TRUE(callsOf(Kind::Stop).empty());
    EXPECT_TRUE(audio.isEffectPlaying(third));
    EXPECT_FALSE(audio.isEffectPlaying(first));
    EXPECT_NE(third, first);

    // The same when the first sound ended by itself and its channel was taken again.
    device.holdEffects = false;
    // Frees channel 0 again, while the second loop keeps channel 1 busy. With holdEffects off only
    // one-shots end by themselves; loops still last until stopped.
    audio.stopEffect(third);
    unsigned shortSound = audio.playEffect("click.mp3");        // ends at once, channel 0
    unsigned loopAfter = audio.playEffect("engine.mp3", true);  // channel 0 again
    device.clearCalls();
    audio.stopEffect(shortSound);
    EXPECT_TRUE(callsOf(Kind::Stop).empty());
    EXPECT_TRUE(audio.isEffectPlaying(loopAfter));
    audio.stopEffect(loopAfter);
    audio.stopEffect(second);
    // The two loops still playing are stopped by their own ids, so guarding against stale ids does
    // not block valid ones.
    EXPECT_EQ(callsOf(Kind::Stop).size(), 2u);
}

TEST_F(AudioTest, InABusyTableAStaleIdStillNeverStopsANewerEffect) {
    // More sounds than the table holds before it forgets the ended ones, all ended on the
    // device behind the player's back, their channels then taken by new sounds.
    device.channels = 500;
    // Well below the 500 channels, so no play fails for want of a channel.
    constexpr int kSounds = 150;
    std::vector<unsigned> ended;
    for (int i = 0; i < kSounds; ++i) ended.push_back(audio.playEffect("engine.mp3", true));
    // The stops go straight to the device, so the player is not told that its sounds ended. The
    // loop runs over a copy of the records, which matters because each stop adds a record to the
    // device's own list.
    for (const auto& play : callsOf(Kind::Play)) device.stop(play.handle);
    device.clearCalls();
    std::vector<unsigned> newer;
    for (int i = 0; i < kSounds; ++i) newer.push_back(audio.playEffect("click.mp3", true));
    // Handles count from 0, so 150 sounds on the lowest free channels end at 149, the same range
    // the ended ones had.
    ASSERT_EQ(callsOf(Kind::Play).back().handle, kSounds - 1) << "the same channels again";
    device.clearCalls();

    // Each of these ids once had a handle that a newer sound now holds. Both the question and the
    // stop must see the difference.
    for (unsigned id : ended) {
        EXPECT_FALSE(audio.isEffectPlaying(id));
        audio.stopEffect(id);
    }
    EXPECT_TRUE(callsOf(Kind::Stop).empty()) << "no stale id reached a newer sound";
    for (unsigned id : newer) EXPECT_TRUE(audio.isEffectPlaying(id));
    for (unsigned id : newer) audio.stopEffect(id);
    // One stop for each newer sound: none was forgotten in the crowded table and none was stopped
    // twice.
    EXPECT_EQ(callsOf(Kind::Stop).size(), size_t(kSounds));
}

TEST_F(AudioTest, DeviceFailureGivesNoId) {
    device.channels = 1;
    // A loop holds the only channel until it is stopped, so the next play has nowhere to go.
    EXPECT_NE(audio.playEffect("engine.mp3", true), 0u);
    iotest::LogLines log;
    // With its channels full the device answers -1; the player turns that into id 0 and logs it.
    EXPECT_EQ(audio.playEffect("click.mp3"), 0u);  // every channel busy
    EXPECT_TRUE(log.contains("Audio: cannot play the sound"));
}

TEST_F(AudioTest, ADeviceWithoutOutputFailsQuietly) {
    // A machine without a sound card: the device said so once; a battle's hundreds of
    // effects must not each add a line.
    device.output = false;
    iotest::LogLines log;
    audio.preloadEffect("click.mp3");
    EXPECT_EQ(audio.playEffect("click.mp3"), 0u);
    EXPECT_EQ(audio.playEffect("engine.mp3", true), 0u);
    // The text after << is evaluated only when the check fails, and then there is a line for
    // front() to return.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    // Both plays still reached the device. Only the log line is left out, not the attempt.
    EXPECT_EQ(callsOf(Kind::Play).size(), 2u);
    audio.playEffect("nothing.mp3");
    EXPECT_EQ(log.count("cannot find the sound nothing.mp3"), 1u) << "a missing file is still named";
}

TEST_F(AudioTest, VolumeIsClampedAndReachesTheDeviceAtOnce) {
    // Values outside 0 to 1 land on the nearer limit: 1.5 is kept as 1 and -0.2 as 0. The last
    // case leaves 0.75 behind, which the checks after the loop rely on.
    struct Case {
        float given, kept;
    } cases[] = {{0.3f, 0.3f}, {1.5f, 1.0f}, {-0.2f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.75f, 0.75f}};
    for (const auto& c : cases) {
        device.clearCalls();
        audio.setEffectsVolume(c.given);
        EXPECT_EQ(audio.getEffectsVolume(), c.kept);
        auto volumes = callsOf(Kind::Volume);
        ASSERT_EQ(volumes.size(), 1u) << c.given;
        EXPECT_EQ(volumes[0].volume, c.kept);
    }
    audio.playEffect("click.mp3");
    // A sound started later carries the player's volume with it, besides the volume call made when
    // it was set.
    EXPECT_EQ(callsOf(Kind::Play).back().volume, 0.75f);

    iotest::LogLines log;
    device.clearCalls();
    // NaN compares false with both limits, so a clamp cannot be relied on to catch it. It has to
    // be refused as a whole: the old 0.75 stays and the device hears nothing.
    audio.setEffectsVolume(std::nanf(""));
    EXPECT_EQ(audio.getEffectsVolume(), 0.75f);
    EXPECT_TRUE(device.calls().empty());
    EXPECT_TRUE(log.contains("NaN"));
}

TEST_F(AudioTest, IdsOfAnotherDeviceMeanNothing) {
    unsigned id = audio.playEffect("engine.mp3", true);
    eng::RecordingAudioDevice other;
    audio.setDevice(&other);
    EXPECT_FALSE(audio.isEffectPlaying(id));
    // Both devices start at handle 0, so only the id tells this sound from the one started on the
    // first device.
    unsigned fresh = audio.playEffect("engine.mp3", true);  // handle 0 on the other device too
    audio.stopEffect(id);
    EXPECT_TRUE(audio.isEffectPlaying(fresh));
    for (const auto& c : other.calls()) EXPECT_NE(c.kind, Kind::Stop);
    // The other device is a local variable, so the player must be moved off it before the test
    // returns.
    audio.setDevice(&device);
}

TEST_F(AudioTest, WithoutAnInstalledDeviceThePlatformsIsUsedAndWithoutEitherNothingPlays) {
    audio.setDevice(nullptr);
    eng::FrameDriver& driver = eng::FrameDriver::instance();
    driver.setPlatform(std::make_unique<eng::HeadlessPlatform>());
    // With no device installed the player falls back to the platform's; the next check shows that
    // an installed one takes precedence.
    EXPECT_EQ(audio.device(), &driver.getPlatform()->audioDevice());
    audio.setDevice(&device);
    EXPECT_EQ(audio.device(), &device);

    audio.setDevice(nullptr);
    // Removes the platform too, which leaves neither source of a device and also clears the shared
    // driver for later tests.
    driver.setPlatform(nullptr);
    EXPECT_EQ(audio.device(), nullptr);
    iotest::LogLines log;
    EXPECT_EQ(audio.playEffect("click.mp3"), 0u);
    audio.preloadEffect("click.mp3");
    // The volume belongs to the player, so it can be set without a device and adds no line to the
    // log.
    audio.setEffectsVolume(0.5f);
    EXPECT_EQ(log.count("no sound device"), 2u) << "play and preload say so; the volume is kept";
    EXPECT_EQ(audio.getEffectsVolume(), 0.5f);
    audio.setDevice(&device);
}

TEST(RecordingAudioDevice, ChannelsAreReusedLowestFirst) {
    eng::RecordingAudioDevice d;
    d.channels = 3;
    EXPECT_EQ(d.play("a", true, 1, 0, 1, 1), 0);
    EXPECT_EQ(d.play("b", true, 1, 0, 1, 1), 1);
    EXPECT_EQ(d.play("c", true, 1, 0, 1, 1), 2);
    // Every channel is busy, so the play is refused with -1. It is still recorded, as the fourth
    // call checked below.
    EXPECT_EQ(d.play("d", true, 1, 0, 1, 1), -1);
    d.stop(1);
    EXPECT_FALSE(d.isPlaying(1));
    // Channels 0 and 2 are busy, so 1 is the lowest free one.
    EXPECT_EQ(d.play("e", false, 1, 0, 1, 1), 1);
    d.holdEffects = false;
    d.stop(0);
    EXPECT_EQ(d.play("f", false, 1, 0, 1, 1), 0);
    EXPECT_FALSE(d.isPlaying(0));  // a one-shot that ended at once
    // Six plays, the refused one included, and two stops. Asking isPlaying leaves no record.
    EXPECT_EQ(d.calls().size(), 8u);
    EXPECT_EQ(d.calls()[3].handle, -1);

    // Without a channel limit handles are not reused: after 0 is stopped the next play still gets
    // 2.
    eng::RecordingAudioDevice unlimited;
    EXPECT_EQ(unlimited.play("a", false, 1, 0, 1, 1), 0);
    EXPECT_EQ(unlimited.play("a", false, 1, 0, 1, 1), 1);
    unlimited.stop(0);
    EXPECT_EQ(unlimited.play("a", false, 1, 0, 1, 1), 2);
}

TEST(RecordingAudioDevice, EffectsThatEndAtOnceLeaveNothingBehind) {
    // A headless run of the program plays sounds for hours with fresh handles: only the loops
    // still playing may be kept.
    eng::RecordingAudioDevice d;
    d.holdEffects = false;
    // A loop is kept even with holdEffects off, which gives the count below one known survivor.
    const int loop = d.play("engine", true, 1, 0, 1, 1);
    for (int n = 0; n < 1000; ++n) {
        const int shot = d.play("click", false, 1, 0, 1, 1);
        ASSERT_GE(shot, 0);
        EXPECT_FALSE(d.isPlaying(shot));
    }
    EXPECT_TRUE(d.isPlaying(loop));
    EXPECT_EQ(d.effectsPlaying(), 1u);
    d.stop(loop);
    EXPECT_EQ(d.effectsPlaying(), 0u);

    // Held, the one-shots stay until stopped.
    d.holdEffects = true;
    const int held = d.play("click", false, 1, 0, 1, 1);
    EXPECT_TRUE(d.isPlaying(held));
    EXPECT_EQ(d.effectsPlaying(), 1u);
}

}  // namespace

// --- the music ----------------------------------------------------------------------------

class MusicTest : public AudioTest {
protected:
    // The base has to run first: it sets the content root and installs the device. The full paths
    // are kept because the device reports the music by path, not by the short name.
    void SetUp() override {
        AudioTest::SetUp();
        dir.write("content/Assets/Sounds/menu.mp3", "not really audio");
        dir.write("content/Assets/Sounds/battle.mp3", "not really audio");
        menu = dir.file("content/Assets/Sounds/menu.mp3");
        battle = dir.file("content/Assets/Sounds/battle.mp3");
    }
    /// Steps the music `seconds` in frames of 1/60 s.
    void play(float seconds) {
        // Rounds instead of cutting off, so that play(1.0f / 60) is one frame even if the product
        // lands just below 1. play(2) is 120 frames.
        for (int i = 0; i < int(std::lround(seconds * 60)); ++i) audio.stepMusic(1.0f / 60);
    }
    /// The music calls of the device, as text: "play menu.mp3 0", "volume 0.5", "stop", "pause 1".
    std::vector<std::string> musicCalls() const {
        // Only starts, stops and pauses become text, so the many volume steps of a fade do not
        // disturb a comparison of the whole list. std::to_string writes six decimals, hence
        // "0.000000".
        std::vector<std::string> out;
        for (const auto& c : device.calls()) {
            // For a path without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the
            // whole text is kept. An empty path is fine as well.
            const std::string name = c.path.substr(c.path.find_last_of('/') + 1);
            if (c.kind == Kind::MusicPlay) out.push_back("play " + name + " " + std::to_string(c.volume));
            if (c.kind == Kind::MusicStop) out.push_back("stop");
            // A pause record carries its state in the loop field: true for held, false for let go.
            if (c.kind == Kind::MusicPause) out.push_back(std::string("pause ") + (c.loop ? "1" : "0"));
        }
        return out;
    }
    std::string menu, battle;
};

TEST_F(MusicTest, AMusicFadesInAndAChangeFadesItOutBeforeTheNextFadesIn) {
    audio.setMusicVolume(0.5f);
    // Only notes what is wanted. The device is first asked in stepMusic, so a request takes effect
    // at the next frame.
    audio.playMusic("menu.mp3");
    EXPECT_EQ(device.music(), "") << "nothing before the first step";
    audio.stepMusic(1.0f / 60);
    EXPECT_EQ(device.music(), menu);
    EXPECT_EQ(audio.currentMusic(), menu);
    EXPECT_FLOAT_EQ(device.musicVolume(), 0.0f) << "it starts silent";
    // Half a fade towards a volume of 0.5 gives 0.25. The tolerance allows for time passing in
    // whole frames.
    play(Audio::kMusicFade / 2);
    EXPECT_NEAR(device.musicVolume(), 0.25f, 0.01f) << "half way in";
    // More time than the fade has left: the level must stop at 0.5 and not run past it.
    play(Audio::kMusicFade);
    EXPECT_FLOAT_EQ(device.musicVolume(), 0.5f);

    audio.playMusic("menu.mp3");  // the same: nothing changes
    audio.playMusic("battle.mp3");
    play(Audio::kMusicFade / 2);
    EXPECT_EQ(device.music(), menu) << "the old one fades out first";
    EXPECT_NEAR(device.musicVolume(), 0.25f, 0.01f);
    // The rest of the fade-out plus two spare frames for rounding and for the change to the next
    // music.
    play(Audio::kMusicFade / 2 + 2.0f / 60);
    EXPECT_EQ(device.music(), battle);
    play(Audio::kMusicFade);
    EXPECT_FLOAT_EQ(device.musicVolume(), 0.5f);
    EXPECT_EQ(musicCalls(),
              (std::vector<std::string>{"play menu.mp3 0.000000", "stop", "play battle.mp3 0.000000"}));
}

TEST_F(MusicTest, AVolumeOfNoneStopsTheMusicAndRaisedItComesBack) {
    audio.playMusic("menu.mp3");
    play(1);
    audio.setMusicVolume(0.8f);
    EXPECT_FLOAT_EQ(device.musicVolume(), 0.8f) << "at once";
    // The music stops once it has faded out, but the name asked for is remembered: raising the
    // volume below brings it back without another playMusic.
    audio.setMusicVolume(0);
    play(Audio::kMusicFade + 0.1f);
    EXPECT_EQ(device.music(), "");
    EXPECT_EQ(audio.currentMusic(), "");
    audio.setMusicVolume(0.3f);
    play(Audio::kMusicFade + 0.1f);
    EXPECT_EQ(device.music(), menu);
    EXPECT_FLOAT_EQ(device.musicVolume(), 0.3f);
    // An empty name asks for silence, here with the volume still at 0.3.
    audio.playMusic("");
    play(Audio::kMusicFade + 0.1f);
    EXPECT_EQ(device.music(), "") << "no music asked for";
}

TEST_F(MusicTest, HeldItStandsStillUntilLetGo) {
    audio.playMusic("menu.mp3");
    play(Audio::kMusicFade / 2);
    audio.pauseMusic(true);
    EXPECT_TRUE(device.musicPaused());
    const float level = device.musicVolume();
    // A change asked for while held is remembered but not begun: the 120 steps that follow leave
    // both the music and its level alone.
    audio.playMusic("battle.mp3");
    play(2);
    EXPECT_EQ(device.music(), menu) << "no fade while held";
    EXPECT_FLOAT_EQ(device.musicVolume(), level);
    audio.pauseMusic(false);
    EXPECT_FALSE(device.musicPaused());
    play(2);
    EXPECT_EQ(device.music(), battle);
    // The order matters: the old music is stopped only after "pause 0", so the change waited for
    // the release.
    EXPECT_EQ(musicCalls(), (std::vector<std::string>{"play menu.mp3 0.000000", "pause 1", "pause 0", "stop",
                                                      "play battle.mp3 0.000000"}));
}

TEST_F(MusicTest, AMissingMusicIsLoggedOnceAndAFailingOneIsNotTriedEveryFrame) {
    iotest::LogLines log;
    audio.playMusic("nowhere.mp3");
    audio.playMusic("nowhere.mp3");
    play(1);
    EXPECT_EQ(log.count("cannot find the music nowhere.mp3"), 1u);
    EXPECT_EQ(musicCalls(), std::vector<std::string>{});
    // Now the file exists but the device cannot play it. Sixty frames must still give a single
    // attempt, or a failing music would be started again at every step.
    device.output = false;
    audio.playMusic("menu.mp3");
    play(1);
    EXPECT_EQ(musicCalls(), std::vector<std::string>{"play menu.mp3 0.000000"}) << "once";
    EXPECT_EQ(device.music(), "");
}

TEST_F(MusicTest, ANewDeviceStartsTheMusicAfresh) {
    audio.playMusic("menu.mp3");
    play(1);
    eng::RecordingAudioDevice other;
    // The new device has heard nothing yet, so the player has to start the wanted music there by
    // itself, without another playMusic.
    audio.setDevice(&other);
    play(1);
    EXPECT_EQ(other.music(), menu);
    EXPECT_NEAR(other.musicVolume(), 1.0f, 1e-6f);
    audio.setDevice(&device);
}

// A web page brings its sounds after its first frame: until then an effect on its way is
// silent and the music waits, without a word; both sound once the files are there.
TEST_F(MusicTest, SoundsOnTheirWayAreSilentUntilTheyComeWithoutAWord) {
    iotest::LogLines log;
    eng::FileSystem& fs = eng::FileSystem::instance();
    const std::string later = dir.file("later.mp3");
    // Moved aside, not deleted, so that the same file can arrive later. laser.mp3 has not been
    // written at all yet.
    ASSERT_EQ(std::rename(menu.c_str(), later.c_str()), 0);
    fs.awaitFiles({"Assets/Sounds/menu.mp3", "Assets/Sounds/laser.mp3"});
    ASSERT_TRUE(fs.awaitsFiles());
    EXPECT_EQ(fs.fullPathFor("menu.mp3"), menu) << "found where it will be";
    audio.playMusic("menu.mp3");
    audio.preloadEffect("laser.mp3");
    EXPECT_EQ(audio.playEffect("laser.mp3"), 0u);
    play(1);
    // The player held back both the effect and the music; not even a failed attempt was recorded.
    EXPECT_TRUE(device.calls().empty());
    EXPECT_EQ(audio.currentMusic(), "");

    ASSERT_EQ(std::rename(later.c_str(), menu.c_str()), 0);
    dir.write("content/Assets/Sounds/laser.mp3", "not really audio");
    // Called only once both files are in place, because it ends the wait, and from then on an
    // absent file counts as missing.
    fs.filesArrived();
    EXPECT_FALSE(fs.awaitsFiles());
    play(1.0f / 60);
    EXPECT_EQ(device.music(), menu) << "the music asked for before it came";
    EXPECT_NE(audio.playEffect("laser.mp3"), 0u);
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST_F(AudioTest, AFileThatNeverCameIsMissingOnceTheWaitIsOver) {
    iotest::LogLines log;
    eng::FileSystem& fs = eng::FileSystem::instance();
    fs.awaitFiles({"Assets/Sounds/laser.mp3"});
    EXPECT_EQ(audio.playEffect("laser.mp3"), 0u);
    EXPECT_TRUE(log.lines().empty());
    // Ends the wait although the file never came, so its name no longer resolves to a path.
    fs.filesArrived();
    EXPECT_EQ(fs.fullPathFor("laser.mp3"), "");
    EXPECT_EQ(audio.playEffect("laser.mp3"), 0u);
    // The silent request made during the wait must not count as already reported, or this line
    // would never appear.
    EXPECT_EQ(log.count("cannot find the sound laser.mp3"), 1u);
}
