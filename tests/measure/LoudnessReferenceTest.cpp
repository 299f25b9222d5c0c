#include "measure/Loudness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <random>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;

// Feeds the meter in blocks of an awkward size, so that nothing relies on block boundaries.
std::unique_ptr<LoudnessMeter> measure (const std::vector<std::vector<float>>& channels, double rate)
{
    auto meter = std::make_unique<LoudnessMeter> (static_cast<int> (channels.size()), rate);
    const auto length = static_cast<int> (channels[0].size());
    for (int start = 0; start < length; start += 333)
    {
        const auto count = std::min (333, length - start);
        std::vector<const float*> pointers;
        for (const auto& channel : channels)
            pointers.push_back (channel.data() + start);
        meter->add ({ pointers.data(), static_cast<int> (channels.size()), count });
    }
    return meter;
}

// The reference true peak: the signal interpolated at 32 points per sample by a long windowed
// sinc (256 taps, Kaiser beta 12), evaluated everywhere, in double.
double referenceTruePeakDb (const std::vector<float>& x)
{
    constexpr int half = 128, points = 32;
    const auto bessel = [] (double v)
    {
        double sum = 1.0, term = 1.0;
        for (int k = 1; k < 60; ++k)
        {
            term *= (v / (2.0 * k)) * (v / (2.0 * k));
            sum += term;
        }
        return sum;
    };
    std::vector<std::vector<double>> weights (points, std::vector<double> (2 * half));
    for (int p = 0; p < points; ++p)
        for (int j = -half + 1; j <= half; ++j)
        {
            const auto t = static_cast<double> (j) - static_cast<double> (p) / points;
            const auto ratio = t / half;
            const auto window =
                std::abs (ratio) < 1.0 ? bessel (12.0 * std::sqrt (1.0 - ratio * ratio)) / bessel (12.0) : 0.0;
            weights[(size_t)p][(size_t)(j + half - 1)] = (t == 0.0 ? 1.0 : std::sin (pi * t) / (pi * t)) * window;
        }

    double highest = 0.0;
    const auto length = static_cast<int> (x.size());
    for (int n = -half; n < length + half; ++n)
        for (int p = 0; p < points; ++p)
        {
            double sum = 0.0;
            for (int j = std::max (-half + 1, -n); j <= half && n + j < length; ++j)
                sum += weights[(size_t)p][(size_t)(j + half - 1)] * x[(size_t)(n + j)];
            highest = std::max (highest, std::abs (sum));
        }
    return 20.0 * std::log10 (highest);
}

struct PeakCase
{
    std::string name;
    std::function<float (int)> sample; // at 44.1 kHz
    int length;
};

class TruePeakAccuracy : public ::testing::TestWithParam<PeakCase>
{
};

float fadedSine (int i, int length, double frequency, double amplitude, double phase)
{
    const auto edge = std::min (i, length - 1 - i) / 220.0;
    const auto fade = edge >= 1.0 ? 1.0 : 0.5 - 0.5 * std::cos (pi * edge);
    return static_cast<float> (fade * amplitude * std::sin (2.0 * pi * frequency * i / 44100.0 + phase));
}

// Drum-like hits: a sharp attack to near full scale, then a decaying low tone and noise.
float hits (int i)
{
    const auto start = i / 2205 * 2205;
    const auto t = (i - start) / 44100.0;
    std::minstd_rand noise (static_cast<unsigned> (i) + 1u);
    const auto white = std::uniform_real_distribution<double> (-1.0, 1.0) (noise);
    const auto body = std::sin (2.0 * pi * (150.0 + 40.0 * (start / 2205 % 3)) * t + 1.3) + 0.6 * white;
    return static_cast<float> (0.62 * std::exp (-t / 0.012) * body);
}

float square (int i, double period, double offset)
{
    return std::fmod (i + offset, period) < period / 2.0 ? 1.0f : -1.0f;
}
} // namespace

// Within 0.1 dB of the long reference on what matters: hits, tones a quarter and nearly half the
// rate, full-scale squares (whose band-limited form overshoots full scale).
TEST_P (TruePeakAccuracy, IsWithinATenthOfADecibelOfABandLimitedReference)
{
    const auto& peakCase = GetParam();
    std::vector<float> x ((size_t)peakCase.length);
    for (int i = 0; i < peakCase.length; ++i)
        x[(size_t)i] = peakCase.sample (i);

    const auto reference = referenceTruePeakDb (x);
    const auto measured = measure ({ x }, 44100.0)->truePeakDbtp();
    EXPECT_NEAR (measured, reference, 0.1);

    const auto samplePeak = 20.0
                            * std::log10 (std::abs (*std::max_element (
                                x.begin(), x.end(), [] (float a, float b) { return std::abs (a) < std::abs (b); })));
    RecordProperty ("overSamplePeakDb", std::to_string (reference - samplePeak));
}

INSTANTIATE_TEST_SUITE_P (
    Cases, TruePeakAccuracy,
    ::testing::Values (
        PeakCase{ "DrumLikeHits", hits, 8820 },
        PeakCase{ "SineNearAQuarterOfTheRate", [] (int i) { return fadedSine (i, 6000, 11000.0, 0.5, 0.3); }, 6000 },
        PeakCase{ "SineNearHalfTheRate", [] (int i) { return fadedSine (i, 6000, 20000.0, 0.5, 0.7); }, 6000 },
        PeakCase{ "FullScaleSquare1kHz", [] (int i) { return square (i, 44.1, 0.37); }, 4410 },
        PeakCase{ "FullScaleSquareQuarterRate", [] (int i) { return square (i, 4.0, 1.0); }, 4000 },
        PeakCase{ "FullScaleSquare441Hz", [] (int i) { return square (i, 100.0, 0.0); }, 4410 }),
    [] (const ::testing::TestParamInfo<PeakCase>& tested) { return tested.param.name; });

namespace
{
// BS.1770's K-weighting at 48 kHz with the coefficients the standard tabulates, in direct form.
std::vector<double> kWeighted (const std::vector<float>& x)
{
    const double shelf[5] = { 1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241,
                              0.73248077421585 };
    const double highPass[5] = { 1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621 };
    std::vector<double> y (x.begin(), x.end());
    for (const auto* c : { shelf, highPass })
    {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (auto& v : y)
        {
            const auto out = c[0] * v + c[1] * x1 + c[2] * x2 - c[3] * y1 - c[4] * y2;
            x2 = x1;
            x1 = v;
            y2 = y1;
            y1 = out;
            v = out;
        }
    }
    return y;
}

double toLufs (double power)
{
    return -0.691 + 10.0 * std::log10 (power);
}

// EBU Tech 3342: short-term loudness (3 s windows) every 100 ms once a window is whole, gated at
// -70 LUFS and 20 LU below the power mean of what passed, then the 95th minus the 10th percentile.
double referenceRange (const std::vector<float>& left, const std::vector<float>& right)
{
    const auto l = kWeighted (left), r = kWeighted (right);
    std::vector<double> shortTerm;
    for (size_t end = 144000; end <= l.size(); end += 4800)
    {
        double sum = 0.0;
        for (size_t i = end - 144000; i < end; ++i)
            sum += l[i] * l[i] + r[i] * r[i];
        shortTerm.push_back (sum / 144000.0);
    }

    std::vector<double> passed;
    std::copy_if (shortTerm.begin(), shortTerm.end(), std::back_inserter (passed),
                  [] (double p) { return toLufs (p) > -70.0; });
    const auto gate = toLufs (std::accumulate (passed.begin(), passed.end(), 0.0) / passed.size()) - 20.0;
    std::vector<double> loudness;
    for (const auto p : passed)
        if (toLufs (p) > gate)
            loudness.push_back (toLufs (p));
    std::sort (loudness.begin(), loudness.end());
    const auto percentile = [&] (double f) { return loudness[(size_t)std::lround (f * (loudness.size() - 1))]; };
    return percentile (0.95) - percentile (0.10);
}

struct RangeCase
{
    std::string name;
    std::vector<std::pair<double, double>> segments; // seconds, peak amplitude of a 1 kHz tone
};

class LoudnessRange : public ::testing::TestWithParam<RangeCase>
{
};
} // namespace

// The loudness range follows Tech 3342 with ten short-term values a second: a steady tone has
// none, a loud onset barely counts, steps count as far as their share of the time.
TEST_P (LoudnessRange, IsTech3342sFromShortTermLoudnessEveryTenthOfASecond)
{
    std::vector<float> left, right;
    for (const auto& [seconds, amplitude] : GetParam().segments)
        for (int i = 0; i < static_cast<int> (seconds * 48000.0); ++i)
        {
            const auto t = static_cast<double> (left.size()) / 48000.0;
            left.push_back (static_cast<float> (amplitude * std::sin (2.0 * pi * 1000.0 * t)));
            right.push_back (static_cast<float> (amplitude * std::sin (2.0 * pi * 1000.0 * t + 0.5)));
        }

    const auto reference = referenceRange (left, right);
    EXPECT_NEAR (measure ({ left, right }, 48000.0)->rangeLu(), reference, 0.1) << "reference " << reference;
}

INSTANTIATE_TEST_SUITE_P (Cases, LoudnessRange,
                          ::testing::Values (RangeCase{ "SteadyFiveSeconds", { { 5.0, 0.1 } } },
                                             RangeCase{ "LoudOnset", { { 0.5, 0.8 }, { 6.0, 0.05 } } },
                                             RangeCase{ "Steps",
                                                        { { 4.0, 0.3 }, { 4.0, 0.1 }, { 4.0, 0.03 }, { 4.0, 0.2 } } },
                                             RangeCase{ "QuietTail", { { 8.0, 0.3 }, { 4.0, 0.0001 } } }),
                          [] (const ::testing::TestParamInfo<RangeCase>& tested) { return tested.param.name; });

// A tone steady for five seconds has no loudness range (one value a second made it 3 LU).
TEST (LoudnessRangeOfASteadyTone, IsZero)
{
    std::vector<float> tone;
    for (int i = 0; i < 5 * 48000; ++i)
        tone.push_back (static_cast<float> (0.1 * std::sin (2.0 * pi * 997.0 * i / 48000.0)));
    EXPECT_NEAR (measure ({ tone, tone }, 48000.0)->rangeLu(), 0.0, 0.05);
}
