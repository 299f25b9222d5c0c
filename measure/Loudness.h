#pragma once

#include "measure/SampleBlock.h"
#include "measure/TruePeak.h"

#include <vector>

// Loudness of a whole signal as EBU R128 measures it, fed block by block: ITU-R BS.1770
// K-weighting, the mean square of every 100 ms, from which come the gated integrated loudness
// (400 ms blocks), the short-term loudness every 100 ms (3 s windows, kept for the plot) and the
// loudness range of EBU Tech 3342 (short-term values of whole windows, gated). True peak per
// channel by TruePeak.
class LoudnessMeter
{
public:
    static constexpr double shortTermStepSeconds = 0.1;

    LoudnessMeter (int numChannels, double sampleRate);

    void add (const SampleBlock& block);

    // LUFS, LU and dBTP; minus infinity where silence gives no reading (the range reads 0).
    double integratedLufs() const;
    double rangeLu() const;
    double truePeakDbtp() const;

    // LUFS, one value per step, over the three seconds up to it (less at the start).
    const std::vector<double>& shortTermLufs() const noexcept { return shortTerm; }

private:
    // The two biquads of the K-weighting, designed for the sample rate, run in double.
    struct Biquad
    {
        double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    };
    struct FilterState
    {
        double state[4] = {}; // the shelf's two, then the high-pass's two
    };

    void addFrames (const SampleBlock& block, int start, int count);
    void closeStep();

    Biquad shelf, highPass;
    std::vector<FilterState> filters;
    std::vector<TruePeak> truePeaks;
    double channelWeight; // a mono signal is heard from both speakers: counted twice
    int stepFrames;
    int framesInStep = 0;
    double stepSum = 0.0;          // weighted squares summed over the channels
    std::vector<double> stepPower; // mean square of every whole 100 ms step
    std::vector<double> shortTerm;
};
