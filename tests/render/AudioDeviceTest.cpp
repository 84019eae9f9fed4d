// Sound effects on SDL2_mixer with the dummy audio driver: ids through the Audio core,
// stopping by id (a stale id stops nothing), the effects volume applied to playing and
// later effects, channels added when all are busy, pitched and panned plays; effects
// preloaded before anything needed the mixer wait until a frame has been shown, or until
// they are first played; the MP3 decoder's own complaints about a damaged file go to the log.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "GraphicsKit.h"
#include "OffscreenWindow.h"
#include "eng/Audio.h"
#include "eng/SdlPlatform.h"
#include "sdl/SdlAudioDevice.h"

namespace {

using eng::Audio;

// A 16-bit mono WAV of `seconds` of a 440 Hz tone.
bool writeTone(const std::string& path, double seconds) {
    const int rate = 22050;
    const auto frames = uint32_t(rate * seconds);
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + frames * 2);
    out.write("WAVEfmt ", 8);
    u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    out.write("data", 4);
    u32(frames * 2);
    for (uint32_t i = 0; i < frames; ++i) u16(uint16_t(int16_t(8000 * std::sin(i * 2 * M_PI * 440 / rate))));
    return bool(out);
}

class AudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform_ = eng::createSdlPlatform();
        ASSERT_NE(platform_, nullptr);
        device_ = dynamic_cast<eng::SdlAudioDevice*>(&platform_->audioDevice());
        ASSERT_NE(device_, nullptr);
        ASSERT_TRUE(device_->open()) << "the mixer opens on the dummy driver";
        Audio::instance().reset();
        Audio::instance().setDevice(device_);
        tone_ = dir_.file("tone.wav");
        ASSERT_TRUE(writeTone(tone_, 1.0));
    }
    void TearDown() override {
        Audio::instance().setDevice(nullptr);
        Audio::instance().reset();
    }

    sltest::TempDir dir_{"sl-gfx"};
    std::unique_ptr<eng::Platform> platform_;
    eng::SdlAudioDevice* device_ = nullptr;
    std::string tone_;
};

TEST_F(AudioDeviceTest, IdsAreUniqueAndNeverNoneAndStopWorksByIdOnly) {
    Audio& audio = Audio::instance();
    audio.preloadEffect(tone_);
    std::set<unsigned> ids;
    for (int i = 0; i < 40; ++i) {
        const unsigned id = audio.playEffect(tone_, true);
        ASSERT_NE(id, 0u);
        EXPECT_NE(id, Audio::noEffectId());
        EXPECT_TRUE(ids.insert(id).second) << "id " << id << " given twice";
        EXPECT_TRUE(audio.isEffectPlaying(id));
        audio.stopEffect(id);
        EXPECT_FALSE(audio.isEffectPlaying(id));
    }

    // The channel of a stopped effect is reused; its old id must not stop the new sound.
    const unsigned first = audio.playEffect(tone_, true);
    audio.stopEffect(first);
    const unsigned second = audio.playEffect(tone_, true);
    audio.stopEffect(first);
    EXPECT_TRUE(audio.isEffectPlaying(second));
    audio.stopEffect(12345678);  // never given
    EXPECT_TRUE(audio.isEffectPlaying(second));
    audio.stopEffect(second);
    EXPECT_FALSE(audio.isEffectPlaying(second));
}

TEST_F(AudioDeviceTest, WhatTheMp3DecoderSaysOfADamagedFileGoesToTheLogNotTheTerminal) {
    // A sound of the game with a stretch of its frames overwritten: the decoder resyncs and
    // complains on stderr on its own.
    std::ifstream in(std::string(SL_CONTENT_DIR) + "/Assets/Sounds/gun_shoot_01.mp3", std::ios::binary);
    std::string mp3((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(mp3.size(), 2000u);
    for (size_t i = 1000; i < 1400; ++i) mp3[i] = char((i * 37) & 0xFF);
    const std::string damaged = dir_.file("damaged.mp3");
    std::ofstream(damaged, std::ios::binary) << mp3;

    sltest::LogLines log;
    // Whatever reaches stderr while the effect is loaded and played (the test's own capture).
    const std::vector<std::string> terminal = eng::captureStderr(
        [&] { EXPECT_GE(device_->play(damaged, false, 1, 0, 1, 1), 0) << "it still plays"; });
    // Only the log's own lines (its warning) may be there; none of the decoder's.
    for (const std::string& line : terminal) EXPECT_EQ(line.rfind("Audio: ", 0), 0u) << line;
    EXPECT_EQ(log.count(damaged), 1u) << "one line names the file";
    EXPECT_EQ(log.count("Audio: " + damaged +
                        " is damaged; it plays as far as it could be read (the decoder "
                        "reported "),
              1u);
    EXPECT_GE(log.count("Audio: the decoder: "), 1u) << "and what the decoder said follows in full";
    // Loaded once: played again, nothing more is said.
    log.clear();
    EXPECT_GE(device_->play(damaged, false, 1, 0, 1, 1), 0);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(AudioDeviceTest, StaleHandlesAreRefusedByTheDevice) {
    const int a = device_->play(tone_, true, 1, 0, 1, 1);
    ASSERT_GE(a, 0);
    device_->stop(a);
    const int b = device_->play(tone_, true, 1, 0, 1, 1);
    ASSERT_GE(b, 0);
    EXPECT_NE(a, b) << "every play has its own handle, even on a reused channel";
    device_->stop(a);
    EXPECT_TRUE(device_->isPlaying(b));
    EXPECT_FALSE(device_->isPlaying(a));
    EXPECT_FALSE(device_->isPlaying(-1));
    device_->stop(b);
}

TEST_F(AudioDeviceTest, VolumeIsGainTimesEffectsVolumeAndAppliesAtOnce) {
    const int loud = device_->play(tone_, true, 1, 0, 1.0f, 1.0f);
    const int quiet = device_->play(tone_, true, 1, 0, 0.5f, 1.0f);
    EXPECT_EQ(device_->channelVolume(loud), 128);
    EXPECT_EQ(device_->channelVolume(quiet), 64);
    device_->setVolume(0.5f);
    EXPECT_EQ(device_->channelVolume(loud), 64) << "playing effects follow the new volume";
    EXPECT_EQ(device_->channelVolume(quiet), 32);
    const int later = device_->play(tone_, true, 1, 0, 1.0f, 0.5f);
    EXPECT_EQ(device_->channelVolume(later), 64);

    // Through the core: its volume reaches the device and later plays.
    Audio& audio = Audio::instance();
    audio.setEffectsVolume(0.0f);
    EXPECT_EQ(device_->channelVolume(loud), 0);
    audio.setEffectsVolume(1.0f);
    EXPECT_EQ(device_->channelVolume(loud), 128);
}

TEST_F(AudioDeviceTest, AllChannelsBusyMeansMoreChannels) {
    const int before = device_->channelCount();
    std::vector<int> handles;
    for (int i = 0; i < before + 5; ++i) {
        handles.push_back(device_->play(tone_, true, 1, 0, 1, 1));
        ASSERT_GE(handles.back(), 0) << "play " << i;
    }
    EXPECT_GT(device_->channelCount(), before);
    for (int h : handles) EXPECT_TRUE(device_->isPlaying(h));
}

TEST_F(AudioDeviceTest, PitchedAndPannedPlaysStartAndMissingFilesFail) {
    for (float pitch : {0.5f, 2.0f, 1.0f})
        for (float pan : {-1.0f, 0.3f, 1.0f}) EXPECT_GE(device_->play(tone_, true, pitch, pan, 1, 1), 0);
    sltest::LogLines log;
    EXPECT_EQ(device_->play(dir_.file("silence.wav"), false, 1, 0, 1, 1), -1);
    EXPECT_FALSE(device_->preload(dir_.file("silence.wav")));
    EXPECT_TRUE(log.contains("silence.wav"));
    EXPECT_EQ(Audio::instance().playEffect("nowhere.wav"), 0u);
}

// An SDL platform with a small window whose sound device nothing has opened yet; null when
// there is none.
std::unique_ptr<eng::Platform> smallWindow() {
    return sltest::makeOffscreenWindow(sltest::onePixelPerPoint(eng::Size(64, 64)));
}

// A device nothing has asked to play yet: preloads wait in a list, the mixer stays shut; a
// play loads its effect on the spot, and each frame shown after the first takes one more
// from the list.
TEST(AudioDeviceLoading, PreloadsWaitUntilAFrameIsShownOrTheEffectIsPlayed) {
    sltest::TempDir dir("sl-audio");
    const std::string a = dir.file("a.wav"), b = dir.file("b.wav"), c = dir.file("c.wav");
    for (const std::string& f : {a, b, c}) ASSERT_TRUE(writeTone(f, 0.2));
    std::unique_ptr<eng::Platform> platform = smallWindow();
    ASSERT_NE(platform, nullptr);
    auto* device = dynamic_cast<eng::SdlAudioDevice*>(&platform->audioDevice());
    ASSERT_NE(device, nullptr);

    for (const std::string& f : {a, b, c, a}) EXPECT_TRUE(device->preload(f));
    EXPECT_EQ(device->pendingCount(), 3u) << "each effect once";
    platform->present();
    EXPECT_EQ(device->pendingCount(), 3u) << "the first frame waits for no sound";
    EXPECT_EQ(device->channelCount(), 0) << "the mixer is not open";
    const int playing = device->play(b, false, 1, 0, 1, 1);
    EXPECT_GE(playing, 0);
    EXPECT_GT(device->channelCount(), 0);
    EXPECT_EQ(device->pendingCount(), 2u) << "played, so loaded";
    platform->present();
    EXPECT_EQ(device->pendingCount(), 1u);
    platform->present();
    EXPECT_EQ(device->pendingCount(), 0u);

    // Once the mixer is open a preload loads at once and says whether it could.
    sltest::LogLines log;
    EXPECT_FALSE(device->preload(dir.file("missing.wav")));
    EXPECT_TRUE(log.contains("missing.wav"));
    EXPECT_TRUE(device->preload(c));
}

}  // namespace

namespace {

// A music asked for before anything opened the mixer waits as a preload does: the first
// frame is shown without it, the next one starts it.
TEST(AudioDeviceLoading, AMusicWaitsUntilAFrameIsShown) {
    std::unique_ptr<eng::Platform> platform = smallWindow();
    ASSERT_NE(platform, nullptr);
    auto* device = dynamic_cast<eng::SdlAudioDevice*>(&platform->audioDevice());
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->playMusic(std::string(SL_CONTENT_DIR) + "/Assets/Sounds/music_battle.mp3", 0.5f));
    device->setMusicVolume(0.25f);
    platform->present();
    EXPECT_EQ(device->channelCount(), 0) << "the first frame waits for no sound";
    EXPECT_FALSE(device->music().isPlaying());
    platform->present();
    EXPECT_GT(device->channelCount(), 0);
    EXPECT_TRUE(device->music().isPlaying());
    EXPECT_EQ(device->music().mixerVolume(), 32) << "at the volume set meanwhile";
}

// The game's music streams through the mixer: it plays looping at the volume asked for,
// holds and goes on, stops; a file that is not there fails with one line.
TEST_F(AudioDeviceTest, TheMusicStreamsHoldsAndStops) {
    const std::string music = std::string(SL_CONTENT_DIR) + "/Assets/Sounds/music_menu.mp3";
    ASSERT_TRUE(device_->playMusic(music, 0.5f));
    EXPECT_TRUE(device_->music().isPlaying());
    EXPECT_EQ(device_->music().mixerVolume(), 64);
    device_->setMusicVolume(0.25f);
    EXPECT_EQ(device_->music().mixerVolume(), 32);
    device_->pauseMusic(true);
    EXPECT_TRUE(device_->music().isPaused());
    device_->pauseMusic(false);
    EXPECT_FALSE(device_->music().isPaused());
    EXPECT_TRUE(device_->music().isPlaying());
    device_->stopMusic();
    EXPECT_FALSE(device_->music().isPlaying());

    sltest::LogLines log;
    EXPECT_FALSE(device_->playMusic(dir_.file("nowhere.mp3"), 1));
    EXPECT_FALSE(device_->playMusic(dir_.file("nowhere.mp3"), 1));
    EXPECT_EQ(log.count("can't load the music"), 1u);
}

}  // namespace
