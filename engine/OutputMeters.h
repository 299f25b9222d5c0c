#pragma once

#include "Chunk.h"
#include "LevelMeter.h"
#include "MeterDetectors.h"

namespace dsp
{
// The engine's output metering: level, clip flag and held maximum for each channel, read by the editor.
class OutputMeters
{
public:
    void setSampleRate (double sampleRate) noexcept;
    void add (const double* left, const double* right, int n, const VectorMath& math) noexcept;

    void reset() noexcept;

    // Channel 0 is left, 1 right; other channels read as silent and unclipped.
    float getNormalizedMeterValue (int channel) const noexcept;
    bool getChannelIsClipped (int channel) const noexcept;
    float getMaxValue (int channel) const noexcept;

private:
    void followLevels (const double* left, const double* right, int n, const VectorMath& math) noexcept;

    LevelMeter levelMeters[2];
    dsp::ClipDetector<2> clipDetectors[2];
    dsp::MaxValueDetector<2, -96> maxValueDetectors[2];

    // Frame by frame, left then right: magnitudes, then levels in dB in place.
    ChunkValues<2> levels;
};
} // namespace dsp
