// SoundTest.cpp — every MP3 of the content decodes through SDL2_mixer (the decoder the game
// plays with), is short, loud enough and unclipped; the heavy bomber's drone loops without a
// gap or a click at the joint.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>

#include "ContentKit.h"

namespace {

using namespace contentkit;

const fs::path kContent = SL_CONTENT_DIR;
constexpr int kRate = 44100;

class Sounds : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // SDL_AUDIODRIVER=dummy comes from the test's environment: no sound device is needed.
        ok_ = SDL_Init(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(kRate, AUDIO_S16SYS, 1, 1024) == 0;
        if (ok_) Mix_QuerySpec(&rate_, &format_, &channels_);
    }
    static void TearDownTestSuite() {
        if (ok_) Mix_CloseAudio();
        SDL_Quit();
    }
    // Decoded samples of the first channel, as floats in -1..1.
    static std::vector<float> decode(const fs::path& p) {
        std::vector<float> out;
        Mix_Chunk* chunk = Mix_LoadWAV(p.string().c_str());
        if (!chunk) return out;
        const auto* s = reinterpret_cast<const int16_t*>(chunk->abuf);
        const size_t frames = chunk->alen / sizeof(int16_t) / size_t(channels_);
        out.reserve(frames);
        for (size_t i = 0; i < frames; ++i) out.push_back(float(s[i * size_t(channels_)]) / 32768.0f);
        Mix_FreeChunk(chunk);
        return out;
    }
    static bool ok_;
    static int rate_, channels_;
    static Uint16 format_;
};
bool Sounds::ok_ = false;
int Sounds::rate_ = 0, Sounds::channels_ = 1;
Uint16 Sounds::format_ = 0;

float rms(const std::vector<float>& x, size_t from, size_t n) {
    double sum = 0;
    for (size_t i = from; i < from + n; ++i) sum += double(x[i]) * x[i];
    return float(std::sqrt(sum / double(n)));
}

TEST_F(Sounds, EveryMp3DecodesShortNormalisedAndUnclipped) {
    ASSERT_TRUE(ok_) << SDL_GetError();
    ASSERT_EQ(format_, AUDIO_S16SYS);
    const auto mp3s = filesUnder(kContent, {".mp3"});
    ASSERT_FALSE(mp3s.empty());
    for (const auto& p : mp3s) {
        SCOPED_TRACE(p.filename().string());
        const std::vector<float> x = decode(p);
        ASSERT_FALSE(x.empty()) << Mix_GetError();
        const float seconds = float(x.size()) / float(rate_);
        EXPECT_GT(seconds, 0.03f);
        // Effects are short; the music loops are longer, and small all the same.
        const bool music = p.filename().string().rfind("music_", 0) == 0;
        EXPECT_LT(seconds, music ? 16.0f : 6.0f);
        if (music) {
            EXPECT_LT(std::filesystem::file_size(p), 100u * 1024) << "a music of a few seconds";
        }
        float peak = 0;
        size_t fullScale = 0;
        for (float v : x) {
            peak = std::max(peak, std::fabs(v));
            if (std::fabs(v) >= 32767.0f / 32768.0f) ++fullScale;
        }
        const float peakDb = 20.0f * std::log10(peak);
        EXPECT_GT(peakDb, -3.0f) << "too quiet";
        EXPECT_EQ(fullScale, 0u) << "clipped samples";
    }
}

// The loops: the heavy bomber's drone and the two music loops, each as long as it was made.
TEST_F(Sounds, TheLoopsJoinSeamlessly) {
    ASSERT_TRUE(ok_) << SDL_GetError();
    ASSERT_EQ(rate_, kRate) << "the check below compares samples one to one";
    struct Loop {
        const char* name;
        float seconds;
    };
    for (const Loop& loop :
         {Loop{"bigbomber_flight.mp3", 3}, Loop{"music_menu.mp3", 12}, Loop{"music_battle.mp3", 8}}) {
        SCOPED_TRACE(loop.name);
        const std::vector<float> x = decode(kContent / "Assets/Sounds" / loop.name);
        ASSERT_GT(x.size(), size_t(kRate));
        EXPECT_NEAR(float(x.size()) / float(kRate), loop.seconds, 0.002f);
        // No silent lead-in or tail: the encoder's delay and padding must not reach the loop.
        const size_t edge = 1024;
        const float body = rms(x, x.size() / 2 - edge / 2, edge);
        EXPECT_GT(rms(x, 0, edge), body * 0.3f);
        EXPECT_GT(rms(x, x.size() - edge, edge), body * 0.3f);
        // The joint from the last sample back to the first is no bigger than the steps inside.
        float biggest = 0;
        for (size_t i = 1; i < x.size(); ++i) biggest = std::max(biggest, std::fabs(x[i] - x[i - 1]));
        EXPECT_LE(std::fabs(x.front() - x.back()), biggest);
        // And the waveform carries on across the joint: the samples after it predict the ones
        // before it about as well as any neighbouring stretch does.
        double across = 0, inside = 0;
        const size_t n = 64;
        for (size_t i = 0; i < n; ++i) {
            across += std::fabs(x[i] - x[x.size() - n + i]);
            inside += std::fabs(x[x.size() / 2 + i] - x[x.size() / 2 + i - n]);
        }
        EXPECT_LT(across, inside * 3 + 1e-3);
    }
}

}  // namespace
