#pragma once

#include <array>
#include <vector>

// The highest level of a signal between its samples, as a band-limited reconstruction has it.
// Every sample gives three interpolated points a quarter sample apart (a windowed-sinc filter of
// 64 taps per phase, flat to 0.46 of the rate); wherever those come within 0.75 dB of the
// highest peak so far (more than the quarter-step grid can miss), the quarter around them is
// searched at 1/32 of a sample. So a steady tone near half the rate reads within 0.02 dB of its
// amplitude, while ordinary audio costs little more than the quarter-step pass.
class TruePeak
{
public:
    static constexpr int taps = 64;   // per phase
    static constexpr int phases = 32; // finest grid: 1/32 sample

    TruePeak();

    void add (const float* samples, int count);

    // Linear amplitude; the samples still in the filter count as followed by silence.
    float highest() const;

private:
    using Phase = std::array<float, taps>;

    float interpolate (int position, int phase) const noexcept;
    void refine (int position, int bestPhase) noexcept;
    void scanBuffered (int count);

    std::vector<Phase> table; // table[p][i]: weight of sample i of the window at offset p / phases
    std::vector<float> buffer;
    std::vector<float> quarter[3];
    std::vector<float> coarse; // per position: the highest of its middle sample and quarter points
    float peak = 0.0f;
    float reachGain = 0.0f; // the largest sum of weight magnitudes of any phase
};
