/*
 * Checks the engine's biquad designs against fixed coefficients, frequency-response magnitudes and
 * a reference design, and checks the four-band splitter's reconstruction, settling and channel
 * separation. Small factories build filters the way the engine configures them, and FilterCase
 * rows feed a parameterised suite that judges each design from its coefficients alone, without
 * running audio. The detector and band-split tests instead push signals through BiquadMemory and
 * BandSplit frame by frame or chunk by chunk, with filter state carried across calls as in the
 * engine.
 */
#include "TestSignals.h"

#include "engine/BandSplit.h"
#include "engine/EngineSettings.h"
#include "engine/FilterLowPassStereo.h"
#include "engine/FilterMono.h"
#include "oracle/Biquad.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <string>

using namespace dsp;

namespace
{
namespace settings = dsp::settings;

// Settings reach the coefficients only through calculateCoefficients, so that call runs before the
// rate is set; the rate tests rely on setSampleRate then giving coefficients for the new rate.
template <typename Filter> Filter makeMonoFilter (double frequency, double sampleRate = 44100.0)
{
    Filter filter;
    filter.setFrequency (frequency);
    filter.setQ (settings::sidechainQ);
    filter.calculateCoefficients();
    filter.setSampleRate (sampleRate);
    return filter;
}

FilterLowPassStereo makeStereoFilter (double frequency, double sampleRate = 44100.0)
{
    FilterLowPassStereo filter (frequency);
    filter.setSampleRate (sampleRate);
    return filter;
}

// Evaluates the transfer function on the unit circle, with z1 = e^(-jω) and ω =
// 2π·frequency/sampleRate, and returns |H|. a0 is not used: the denominator is taken as 1 +
// a1·z^-1 + a2·z^-2.
double magnitudeAt (const BiquadCoefficients& c, double frequency, double sampleRate)
{
    const auto z1 = std::polar (1.0, -2.0 * TestSignals::pi * frequency / sampleRate);
    const auto z2 = z1 * z1;
    return std::abs ((c.b0 + c.b1 * z1 + c.b2 * z2) / (1.0 + c.a1 * z1 + c.a2 * z2));
}

struct FilterCase
{
    const char* name;
    // Builds the design at the given rate, so one row can be checked at many rates.
    std::function<BiquadCoefficients (double sampleRate)> coefficientsAt;
    double frequency;
    // The resonance the bandwidth term gives: 1 / (2 sinh (ln 2 / (2 q))).
    double cornerMagnitude;
    // Given in the declaration order of BiquadCoefficients, since the struct is
    // aggregate-initialised.
    BiquadCoefficients expectedAt44k1;
};

// The resonance formula above, evaluated for q = 0.707, with the numerator constant being ln 2 /
// 2.
const double monoCornerMagnitude = 1.0 / (2.0 * std::sinh (0.3465735912322998 / 0.707));
const double stereoCornerMagnitude = 1.9608235380285122 / 2.0;

const FilterCase filterCases[] = {
    { "highPass49",
      [] (double rate) { return makeMonoFilter<FilterHighPassMono> (49.0, rate).getCoefficients(); },
      49.0,
      monoCornerMagnitude,
      { 1.00356095166, -1.99285480179, 0.992903367442, 0.996439542308, -1.99287908462, 0.996439542308 } },
    { "lowPass1000",
      [] (double rate) { return makeMonoFilter<FilterLowPassMono> (1000.0, rate).getCoefficients(); },
      1000.0,
      monoCornerMagnitude,
      { 1.07242745306, -1.84603157996, 0.864928013821, 0.00472410846587, 0.00944821693174, 0.00472410846587 } },
    { "stereoLowPass149",
      [] (double rate) { return makeStereoFilter (149.0, rate).getCoefficients(); },
      149.0,
      stereoCornerMagnitude,
      { 1.01082571065, -1.97813463741, 0.978580460447, 0.000111455758886, 0.000222911517772, 0.000111455758886 } },
    { "stereoLowPass1041",
      [] (double rate) { return makeStereoFilter (1041.0, rate).getCoefficients(); },
      1041.0,
      stereoCornerMagnitude,
      { 1.07536332589, -1.83941762517, 0.859836533238, 0.00510472701783, 0.0102094540357, 0.00510472701783 } },
    { "stereoLowPass3000",
      [] (double rate) { return makeStereoFilter (3000.0, rate).getCoefficients(); },
      3000.0,
      stereoCornerMagnitude,
      { 1.21140667105, -1.5024436185, 0.650973242757, 0.0371324060638, 0.0742648121277, 0.0371324060638 } },
};

class FilterDesign : public ::testing::TestWithParam<FilterCase>
{
};

TEST_P (FilterDesign, CoefficientsAtFortyFourPointOneKilohertzToTwelveDigits)
{
    const auto& c = GetParam();
    const auto actual = c.coefficientsAt (44100.0);
    const auto& expected = c.expectedAt44k1;

    // Each coefficient is checked separately, and the streamed name tells which one failed.
    EXPECT_TRUE (TestSignals::agreesToSignificantDigits (actual.a0, expected.a0, 12)) << "a0";
    EXPECT_TRUE (TestSignals::agreesToSignificantDigits (actual.a1, expected.a1, 12)) << "a1";
    EXPECT_TRUE (TestSignals::agreesToSignificantDigits (actual.a2, expected.a2, 12)) << "a2";
    EXPECT_TRUE (TestSignals::agreesToSignificantDigits (actual.b0, expected.b0, 12)) << "b0";
    EXPECT_TRUE (TestSignals::agreesToSignificantDigits (actual.b1, expected.b1, 12)) << "b1";
    EXPECT_TRUE (TestSignals::agreesToSignificantDigits (actual.b2, expected.b2, 12)) << "b2";
}

// The corner stays at the same frequency in Hz, with the same resonance, at every host rate.
TEST_P (FilterDesign, CornerKeepsItsFrequencyAndResonanceAtEveryRate)
{
    const auto& c = GetParam();

    // Each rate's design is evaluated at the same corner in Hz, so a corner that moved with the
    // rate would change the magnitude measured there.
    for (const double rate : { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        EXPECT_NEAR (magnitudeAt (c.coefficientsAt (rate), c.frequency, rate), c.cornerMagnitude, 1e-9);
    }

    // One octave below the corner, the 44.1 kHz and 96 kHz designs must agree within 0.1 dB, a
    // looser check than the 1e-9 used at the corner itself.
    const double octaveBelowAt44k1 = magnitudeAt (c.coefficientsAt (44100.0), c.frequency / 2.0, 44100.0);
    const double octaveBelowAt96k = magnitudeAt (c.coefficientsAt (96000.0), c.frequency / 2.0, 96000.0);
    EXPECT_NEAR (TestSignals::decibels (octaveBelowAt96k), TestSignals::decibels (octaveBelowAt44k1), 0.1);
}

// Runs each row of filterCases as its own test, named after its name field.
INSTANTIATE_TEST_SUITE_P (EngineFilters, FilterDesign, ::testing::ValuesIn (filterCases),
                          TestSignals::nameOfCase<FilterDesign::ParamType>);

bool sameCoefficients (const BiquadCoefficients& a, const BiquadCoefficients& b)
{
    // Compares exactly, so any recalculation that changes even the last bit of a field shows up.
    return a.a0 == b.a0 && a.a1 == b.a1 && a.a2 == b.a2 && a.b0 == b.b0 && a.b1 == b.b1 && a.b2 == b.b2;
}

TEST (FilterBaseMono, NewSettingsTakeEffectOnlyWhenCoefficientsAreRecalculated)
{
    const auto reference = makeMonoFilter<FilterLowPassMono> (1000.0);
    auto changed = makeMonoFilter<FilterLowPassMono> (1000.0);
    // The new frequency and Q on their own must leave the coefficients equal to those of the
    // untouched reference.
    changed.setFrequency (4000.0);
    changed.setQ (2.0);
    EXPECT_TRUE (sameCoefficients (changed.getCoefficients(), reference.getCoefficients()));

    changed.calculateCoefficients();
    EXPECT_FALSE (sameCoefficients (changed.getCoefficients(), reference.getCoefficients()));
}

// The detector's filter pair run as the transient section runs it: a constant input leaves nothing.
TEST (SidechainDetector, ConstantInputSettlesToZero)
{
    // The signal goes through the high-pass first and then the low-pass, each with its own
    // BiquadMemory. A constant 0.8 held for a second at 44.1 kHz must come out below 1e-12, so the
    // pair must pass no DC at all.
    const auto highPass = makeMonoFilter<FilterHighPassMono> (settings::sidechainHighPassHz).getCoefficients();
    const auto lowPass = makeMonoFilter<FilterLowPassMono> (settings::sidechainLowPassHz).getCoefficients();
    BiquadMemory high, low;
    double out = 1.0;

    for (int i = 0; i < 44100; ++i)
        out = low.next<&dsp::guardSinglePrecision> (lowPass, high.next<&dsp::guardSinglePrecision> (highPass, 0.8));

    EXPECT_LT (std::abs (out), 1e-12);
}

BandSplit makeEngineBandSplit()
{
    return { settings::crossoverLowHz, settings::crossoverMidHz, settings::crossoverHighHz };
}

// Splits frames frames of signal (i) chunk by chunk, as the multiband section does, and hands each frame's
// input and bands to look (i, left, right, bandsLeft, bandsRight).
template <typename Signal, typename Look> void splitInChunks (long frames, Signal&& signal, Look&& look)
{
    // One BandSplit lives across every chunk, so its filter memories carry over from one chunk to
    // the next, as they do in the engine.
    auto split = makeEngineBandSplit();
    const auto& math = vectorMathFor (bestSimdPath());
    ChunkBuffer left, right;
    BandSplit::ChunkBands bandsLeft, bandsRight;

    for (long first = 0; first < frames; first += chunkFrames)
    {
        // Every chunk holds chunkFrames frames, except possibly the last, which takes whatever is
        // left.
        const int n = static_cast<int> (std::min<long> (chunkFrames, frames - first));

        for (int i = 0; i < n; ++i)
            signal (first + i, left[i], right[i]);

        // The bands come back four per frame, with band 0 lowest, so frame i's bands start at
        // values + 4·i.
        split.split (left, right, n, bandsLeft, bandsRight, math);

        for (int i = 0; i < n; ++i)
            look (first + i, left[i], right[i], bandsLeft.values + 4 * i, bandsRight.values + 4 * i);
    }
}

double sumOfBands (const double* bands)
{
    // Adds in a fixed order, lowest band first, so the sum rounds the same way on every call.
    return ((bands[0] + bands[1]) + bands[2]) + bands[3];
}

TEST (BandSplit, UntouchedBandsAddUpToTheInput)
{
    TestSignals::Noise noise (1.0);
    splitInChunks (
        44100,
        [&] (long, double& left, double& right)
        {
            left = noise();
            right = 0.25 * noise();
        },
        [] (long i, double left, double right, const double* bandsLeft, const double* bandsRight)
        {
            // Each input sample must be rebuilt from its four bands to within 1e-15 on both
            // channels. The right channel runs at a quarter of the level and uses its own noise
            // draws.
            ASSERT_NEAR (sumOfBands (bandsLeft), left, 1e-15) << "frame " << i;
            ASSERT_NEAR (sumOfBands (bandsRight), right, 1e-15) << "frame " << i;
        });
}

TEST (BandSplit, ConstantInputSettlesIntoTheLowestBand)
{
    // Holds the left bands of the final frame, because the look callback overwrites it on every
    // frame.
    double last[4] = {};
    splitInChunks (
        44100,
        [] (long, double& left, double& right)
        {
            left = 0.6;
            right = 0.0;
        },
        [&] (long, double, double, const double* bandsLeft, const double*) { std::copy_n (bandsLeft, 4, last); });

    // After a second of constant 0.6, the whole value sits in band 0 and the other three bands are
    // zero to within 1e-12.
    EXPECT_NEAR (last[0], 0.6, 1e-12);
    EXPECT_NEAR (last[1], 0.0, 1e-12);
    EXPECT_NEAR (last[2], 0.0, 1e-12);
    EXPECT_NEAR (last[3], 0.0, 1e-12);
}

// Each crossover keeps one memory per channel: silence on one channel stays silence whatever the other carries.
TEST (BandSplit, ChannelsDoNotInteract)
{
    TestSignals::Noise noise (1.0);
    splitInChunks (
        4096,
        [&] (long, double& left, double& right)
        {
            left = noise();
            right = 0.0;
        },
        [] (long i, double, double, const double*, const double* bandsRight)
        {
            for (int band = 0; band < 4; ++band)
                ASSERT_EQ (bandsRight[band], 0.0) << "frame " << i << ", band " << band;
        });
}
} // namespace

namespace
{
// Below 0.4 of the rate a corner keeps the coefficients the product always had, bit for bit; at and above
// it the corner is held there, so the poles stay inside the unit circle (|a2| < 1, |a1| < 1 + a2) where the
// unheld design would put them on it or outside.
TEST (BiquadDesign, HoldsCornersBelowFourTenthsOfTheRate)
{
    const struct
    {
        double frequency;
        double sampleRate;
    } cases[] = { { 3000.0, 44100.0 }, { 3000.0, 7501.0 }, { 1000.0, 2600.0 }, { 49.0, 1000.0 },   { 3000.0, 7500.0 },
                  { 3000.0, 5500.0 },  { 1000.0, 2000.0 }, { 3000.0, 4000.0 }, { 1041.0, 1000.0 }, { 20.0, 768000.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.frequency) + " Hz at " + std::to_string (c.sampleRate) + " Hz");
        // For example, 3000 Hz at 7501 Hz stays unheld, since 0.4 · 7501 = 3000.4. 3000 Hz at 7500
        // Hz sits exactly on the limit and is held, and 1041 Hz at 1000 Hz is held at 400 Hz.
        const bool held = c.frequency >= 0.4 * c.sampleRate;
        const auto lowPass = dsp::makeLowPassCoefficients (c.frequency, 0.7071067811865476, c.sampleRate);
        const auto highPass = dsp::makeHighPassCoefficients (c.frequency, 0.707, c.sampleRate);

        for (const auto& coefficients : { lowPass, highPass })
        {
            // The stability triangle for the denominator, checked for both the low-pass and the
            // high-pass design.
            EXPECT_LT (std::abs (coefficients.a2), 1.0);
            EXPECT_LT (std::abs (coefficients.a1), 1.0 + coefficients.a2);
        }

        // The reference design is built at the requested corner and again at 0.4 of the rate. The
        // engine's low-pass must equal whichever of the two applies, exactly.
        const auto asBefore = oracle::makeLowPassCoefficients (c.frequency, 0.7071067811865476, c.sampleRate);
        const auto atLimit = oracle::makeLowPassCoefficients (0.4 * c.sampleRate, 0.7071067811865476, c.sampleRate);
        const auto& expected = held ? atLimit : asBefore;
        EXPECT_EQ (lowPass.a1, expected.a1);
        EXPECT_EQ (lowPass.a2, expected.a2);
        EXPECT_EQ (lowPass.b0, expected.b0);
        EXPECT_EQ (lowPass.b1, expected.b1);
    }
}
} // namespace
