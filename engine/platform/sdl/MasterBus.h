// MasterBus.h — the last stage of the sound mix: a master gain and a peak limiter
// (engine-internal).
//
// The mixer sums its channels in floating point, so a sum above full scale is not clipped
// there; this stage, run on the whole mix just before it goes to the device, scales it by
// the master gain and then lowers the gain at once wherever a frame would pass the ceiling,
// letting it return smoothly (release) afterwards. A busy moment is quieter for a moment
// instead of clipped. Both channels of a frame get the same gain, so sounds keep their place.
// Whatever is mixed (effects now, music later, at its own volume below them) goes through it.
// Runs on the audio thread; touches nothing but its own state. Depends on nothing.
#pragma once

#include <cstddef>
#include <cstdint>

namespace eng {

/// Master gain and limiter of the mix.
class MasterBus {
public:
    /// The mix is scaled by this first: headroom for the sum of many effects.
    static constexpr float kMasterGain = 0.5f;
    /// No sample leaves louder than this (-1 dBFS).
    static constexpr float kCeiling = 0.891f;
    /// Seconds for the gain to come most of the way (1 - 1/e) back after a peak.
    static constexpr float kReleaseSeconds = 0.25f;

    /// How the mix's samples are stored.
    enum class Samples { Float32, Int16 };

    /// A bus for `channels` interleaved channels at `rate` frames per second.
    MasterBus(int rate, int channels, Samples samples = Samples::Float32);

    /// Processes `frames` interleaved frames in place.
    void process(float* samples, size_t frames);
    /// The same for 16-bit samples (a device that would not mix in floating point).
    void process(int16_t* samples, size_t frames);
    /// Processes `bytes` of the mix in the bus's sample format.
    void processBytes(void* data, size_t bytes);

    /// The limiter's gain now (1 = not limiting).
    float limiterGain() const { return gain_; }
    /// The lowest limiter gain so far (1 = it never had to act).
    float lowestGain() const { return lowest_; }
    /// The loudest sample so far after the master gain, before the limiter (1 = full scale).
    float loudest() const { return loudest_; }

private:
    /// The gain for one frame whose loudest sample (after the master gain) is `peak`.
    float gainFor(float peak);

    int channels_;
    Samples samples_;
    float release_;  // per frame: the share of the way back to 1
    float gain_ = 1, lowest_ = 1, loudest_ = 0;
};

}  // namespace eng
