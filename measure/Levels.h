#pragma once

#include "measure/SampleBlock.h"

#include <cstdint>
#include <vector>

// Decibels of an amplitude, minus infinity for silence.
double toDecibels (double amplitude) noexcept;

// Peak and RMS level of each channel of a whole signal, fed block by block.
class SignalLevels
{
public:
    explicit SignalLevels (int numChannels);

    void add (const SampleBlock& block);

    int getNumChannels() const noexcept { return static_cast<int> (channels.size()); }

    // dBFS; minus infinity for silence.
    double peakDecibels (int channel) const noexcept;
    double rmsDecibels (int channel) const noexcept;

    // Samples of any channel beyond full scale: an integer file clips them.
    std::int64_t samplesBeyondFullScale() const noexcept { return beyondFullScale; }

private:
    struct Channel
    {
        float peak = 0.0f;
        double sumOfSquares = 0.0;
    };

    std::vector<Channel> channels;
    std::int64_t numSamples = 0;
    std::int64_t beyondFullScale = 0;
};
