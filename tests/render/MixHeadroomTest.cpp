// Headroom in the sound mix: the master stage passes a quiet mix unchanged but for its master
// gain, never lets a sample past its ceiling however loud the sum, and comes back to full gain
// after a loud moment; and the loudest moment of a battle (every effect of it at once), mixed
// by SDL2_mixer and written by SDL's disk driver, stays below full scale.
#include <gtest/gtest.h>
#include <stdlib.h>  // setenv

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "GraphicsKit.h"
#include "eng/SdlPlatform.h"
#include "sdl/MasterBus.h"
#include "sdl/MixerLibrary.h"
#include "sdl/SdlAudioDevice.h"

namespace {

using eng::MasterBus;

constexpr int kRate = 44100;

// `seconds` of a stereo sine of amplitude `level` (1 = full scale).
std::vector<float> sine(float level, float seconds) {
    std::vector<float> out(size_t(seconds * kRate) * 2);
    for (size_t f = 0; f < out.size() / 2; ++f)
        out[2 * f] = out[2 * f + 1] = level * float(std::sin(2 * M_PI * 440.0 * double(f) / kRate));
    return out;
}

float peakOf(const std::vector<float>& samples, size_t from = 0) {
    float peak = 0;
    for (size_t i = from; i < samples.size(); ++i) peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}

TEST(MasterBus, AQuietMixGetsTheMasterGainAndNothingElse) {
    MasterBus bus(kRate, 2);
    std::vector<float> mix = sine(0.8f, 0.5f);  // 0.4 after the master gain: under the ceiling
    const std::vector<float> before = mix;
    bus.process(mix.data(), mix.size() / 2);
    for (size_t i = 0; i < mix.size(); ++i) ASSERT_FLOAT_EQ(mix[i], before[i] * MasterBus::kMasterGain) << i;
    EXPECT_EQ(bus.lowestGain(), 1.0f);
}

TEST(MasterBus, ALoudMomentNeverPassesTheCeilingAndTheGainComesBack) {
    for (float level : {2.5f, 8.0f, 40.0f}) {  // the sum of many effects, far above full scale
        SCOPED_TRACE(level);
        MasterBus bus(kRate, 2);
        std::vector<float> loud = sine(level, 0.5f);
        bus.process(loud.data(), loud.size() / 2);
        EXPECT_LE(peakOf(loud), MasterBus::kCeiling + 1e-6f);
        EXPECT_GT(peakOf(loud), 0.8f * MasterBus::kCeiling) << "limited, not silenced";
        EXPECT_LT(bus.lowestGain(), 1.0f);
        // Then a quiet second: the gain returns, and the quiet sound is heard at its level.
        std::vector<float> quiet = sine(0.5f, 1.5f);
        bus.process(quiet.data(), quiet.size() / 2);
        EXPECT_GT(bus.limiterGain(), 0.98f);
        EXPECT_NEAR(peakOf(quiet, quiet.size() - kRate / 10 * 2), 0.5f * MasterBus::kMasterGain, 0.01f);
    }
}

TEST(MasterBus, SixteenBitMixesAreLimitedTheSameWay) {
    MasterBus bus(kRate, 2, MasterBus::Samples::Int16);
    std::vector<int16_t> mix(8820);
    for (size_t i = 0; i < mix.size(); ++i) mix[i] = (i / 2) % 2 ? 32767 : -32768;
    bus.processBytes(mix.data(), mix.size() * sizeof(int16_t));
    for (int16_t s : mix) ASSERT_LE(std::abs(int(s)), int(std::lround(MasterBus::kCeiling * 32767)) + 1);
}

// The mixer's output written by SDL's disk driver, as samples from -1 to 1.
std::vector<float> readMix(const std::string& path, Uint16 format) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> out;
    if (format == AUDIO_F32SYS) {
        out.resize(bytes.size() / sizeof(float));
        std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
    } else if (format == AUDIO_S16SYS) {
        std::vector<int16_t> s(bytes.size() / sizeof(int16_t));
        std::memcpy(s.data(), bytes.data(), s.size() * sizeof(int16_t));
        for (int16_t v : s) out.push_back(float(v) / 32767.0f);  // clipped: exactly ±1
    }
    return out;
}

TEST(MixHeadroom, EveryEffectOfABattleAtOnceStaysBelowFullScale) {
    sltest::TempDir dir("sl-mix");
    const std::string file = dir.file("mix.raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    Uint16 format = 0;
    {
        std::unique_ptr<eng::Platform> platform = eng::createSdlPlatform();
        ASSERT_NE(platform, nullptr);
        auto* device = dynamic_cast<eng::SdlAudioDevice*>(&platform->audioDevice());
        ASSERT_NE(device, nullptr);
        ASSERT_TRUE(device->open());
        int frequency = 0, channels = 0;
        eng::MixerLibrary::get()->querySpec(&frequency, &format, &channels);
        // The battle's busiest moment and more: every sound of it, the guns' twice.
        int played = 0;
        for (const auto& entry :
             std::filesystem::directory_iterator(std::string(SL_CONTENT_DIR) + "/Assets/Sounds")) {
            const std::string name = entry.path().filename().string();
            if (name == "click.mp3") continue;
            for (int i = 0; i < (name.rfind("gun_", 0) == 0 ? 2 : 1); ++i)
                played += device->play(entry.path().string(), false, 1, 0, 1, 1) >= 0;
        }
        EXPECT_GE(played, 20);
        SDL_Delay(1200);  // the disk driver writes as fast as a sound card would play
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::vector<float> mix = readMix(file, format);
    ASSERT_GT(mix.size(), size_t(kRate)) << "half a second of stereo at least";
    const float peak = peakOf(mix);
    EXPECT_GT(peak, 0.3f) << "the effects were heard";
    EXPECT_LT(peak, 1.0f) << "no sample at full scale: the mix clipped";
}

}  // namespace
