// MasterBus.cpp — master gain and an instant-attack peak limiter with smooth release.
#include "sdl/MasterBus.h"

#include <algorithm>
#include <cmath>

namespace eng {

// The release share is 1 - e^(-1 / (0.25 * rate)), so applying it for a quarter second of frames
// closes 1 - 1/e of the gap to 1; at 44100 frames per second it is about 0.00009 a frame. Rate and
// channel count are raised to at least 1, which keeps the divisions here and in processBytes away
// from zero.
MasterBus::MasterBus(int rate, int channels, Samples samples)
    : channels_(std::max(1, channels)),
      samples_(samples),
      release_(1.0f - std::exp(-1.0f / (kReleaseSeconds * float(std::max(1, rate))))) {}

float MasterBus::gainFor(float peak) {
    // Back towards 1 a little every frame; down at once when this frame would pass the ceiling.
    gain_ += (1.0f - gain_) * release_;
    loudest_ = std::max(loudest_, peak);
    // Tested after the release step, so the gain returned already holds this frame to the ceiling:
    // a peak of 1.5 at gain 1 gives 0.891 / 1.5 = 0.594. A silent frame cannot get here, so peak
    // is never zero in the division.
    if (peak * gain_ > kCeiling) gain_ = kCeiling / peak;
    lowest_ = std::min(lowest_, gain_);
    return gain_;
}

void MasterBus::process(float* samples, size_t frames) {
    const size_t n = size_t(channels_);
    for (size_t f = 0; f < frames; ++f) {
        float* frame = samples + f * n;
        float peak = 0;
        for (size_t c = 0; c < n; ++c) {
            frame[c] *= kMasterGain;
            peak = std::max(peak, std::fabs(frame[c]));
        }
        const float g = gainFor(peak);
        for (size_t c = 0; c < n; ++c) frame[c] *= g;
    }
}

void MasterBus::process(int16_t* samples, size_t frames) {
    const size_t n = size_t(channels_);
    float frame[8];  // SDL mixes at most 8 channels
    for (size_t f = 0; f < frames; ++f) {
        int16_t* in = samples + f * n;
        float peak = 0;
        const size_t kept = std::min<size_t>(n, 8);
        for (size_t c = 0; c < kept; ++c) {
            frame[c] = float(in[c]) / 32768.0f * kMasterGain;
            peak = std::max(peak, std::fabs(frame[c]));
        }
        const float g = gainFor(peak);
        for (size_t c = 0; c < kept; ++c) in[c] = int16_t(std::lround(frame[c] * g * 32767.0f));
    }
}

void MasterBus::processBytes(void* data, size_t bytes) {
    // The integer divisions turn bytes into whole frames; a partial frame at the end is left
    // untouched.
    if (samples_ == Samples::Float32)
        process(static_cast<float*>(data), bytes / (sizeof(float) * size_t(channels_)));
    else
        process(static_cast<int16_t*>(data), bytes / (sizeof(int16_t) * size_t(channels_)));
}

}  // namespace eng
