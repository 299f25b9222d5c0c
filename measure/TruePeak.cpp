#include "measure/TruePeak.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The window's history: the filter reaches half its length either side, plus one sample either
// side for a search that crosses into the neighbouring interval.
constexpr int history = TruePeak::taps + 1;
constexpr double kaiserBeta = 7.0;
constexpr float searchMargin = 0.917f; // -0.75 dB: more than a quarter-step grid misses (0.69 dB)

double besselI0 (double x)
{
    double sum = 1.0, term = 1.0;
    for (int k = 1; k < 50; ++k)
    {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
    }
    return sum;
}

// The band-limited weight of a sample at distance t (in samples) from the point wanted.
double kernel (double t)
{
    constexpr double half = TruePeak::taps / 2.0;
    if (std::abs (t) >= half)
        return 0.0;
    const auto ratio = t / half;
    const auto window = besselI0 (kaiserBeta * std::sqrt (1.0 - ratio * ratio)) / besselI0 (kaiserBeta);
    const auto sinc = t == 0.0 ? 1.0 : std::sin (M_PI * t) / (M_PI * t);
    return sinc * window;
}

constexpr int lanes = 16; // outputs computed together, held in registers
using Lanes = float __attribute__ ((vector_size (lanes * sizeof (float))));

// On x86-64 the loop below is also built for AVX2 and AVX-512 and the loader picks the widest the
// machine has; elsewhere the compiler's vectors for the target serve as they are.
#if defined(__x86_64__)
#define DRAVLEN_WIDEST_VECTOR_UNIT __attribute__ ((target_clones ("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#else
#define DRAVLEN_WIDEST_VECTOR_UNIT
#endif

// For every position m: the three quarter points (out[q][m] = sum over i of weights[q][i] *
// in[m + i]) and the highest magnitude of those and the middle sample. The one loop all the time
// goes into, built for the widest vector unit the machine has. `in` holds count rounded up to
// whole lanes plus a window's worth of samples.
DRAVLEN_WIDEST_VECTOR_UNIT void quarterPoints (const float* in, const float* const* weights, float* const* out,
                                               float* highest, int count)
{
    for (int m = 0; m < count; m += lanes)
    {
        Lanes first = {}, second = {}, third = {}, samples, middle;
        for (int i = 0; i < TruePeak::taps; ++i)
        {
            std::memcpy (&samples, in + m + i, sizeof (Lanes));
            first += weights[0][i] * samples;
            second += weights[1][i] * samples;
            third += weights[2][i] * samples;
        }
        std::memcpy (out[0] + m, &first, sizeof (Lanes));
        std::memcpy (out[1] + m, &second, sizeof (Lanes));
        std::memcpy (out[2] + m, &third, sizeof (Lanes));
        std::memcpy (&middle, in + m + TruePeak::taps / 2 - 1, sizeof (Lanes));
        middle = middle < 0.0f ? -middle : middle;
        first = first < 0.0f ? -first : first;
        second = second < 0.0f ? -second : second;
        third = third < 0.0f ? -third : third;
        first = first > second ? first : second;
        third = third > middle ? third : middle;
        const Lanes most = first > third ? first : third;
        std::memcpy (highest + m, &most, sizeof (Lanes));
    }
}
} // namespace

TruePeak::TruePeak()
    : table (phases)
    , buffer (history, 0.0f)
{
    // Window i of position m covers samples m .. m + taps - 1; its point lies between samples
    // m + taps/2 - 1 and m + taps/2, at offset p / phases after the first.
    for (int p = 0; p < phases; ++p)
        for (int i = 0; i < taps; ++i)
            table[(size_t)p][(size_t)i] = static_cast<float> (
                kernel (static_cast<double> (i - (taps / 2 - 1)) - static_cast<double> (p) / phases));

    for (const auto& weights : table)
    {
        float sum = 0.0f;
        for (const auto weight : weights)
            sum += std::abs (weight);
        reachGain = std::max (reachGain, sum * 1.001f);
    }
}

float TruePeak::interpolate (int position, int phase) const noexcept
{
    if (phase < 0)
        return interpolate (position - 1, phase + phases);
    if (phase >= phases)
        return interpolate (position + 1, phase - phases);

    const auto& weights = table[(size_t)phase];
    const auto* samples = buffer.data() + position;
    float sum = 0.0f;
    for (int i = 0; i < taps; ++i)
        sum += weights[(size_t)i] * samples[i];
    return std::abs (sum);
}

void TruePeak::refine (int position, int bestPhase) noexcept
{
    constexpr int reach = phases / 4;
    for (int offset = -reach + 1; offset < reach; ++offset)
        if (offset % (phases / 4) != 0)
            peak = std::max (peak, interpolate (position, bestPhase + offset));
}

// The positions 1 .. count of the buffer: each the interval after its window's middle sample.
void TruePeak::scanBuffered (int count)
{
    // No point can exceed the loudest sample its windows reach times the filter's largest sum of
    // magnitudes; a quiet stretch under a peak already found needs no interpolation at all.
    float loudest = 0.0f;
    for (const auto sample : buffer)
        loudest = std::max (loudest, std::abs (sample));
    if (loudest * reachGain < peak * searchMargin)
        return;

    const auto rounded = (count + lanes - 1) / lanes * lanes;
    for (auto& points : quarter)
        points.resize ((size_t)rounded);
    coarse.resize ((size_t)rounded);

    const float* weights[] = { table[phases / 4].data(), table[phases / 2].data(), table[3 * phases / 4].data() };
    float* out[] = { quarter[0].data(), quarter[1].data(), quarter[2].data() };
    quarterPoints (buffer.data() + 1, weights, out, coarse.data(), rounded);

    // Most blocks lie well below the peak so far: only the others are looked at point by point.
    const auto blockHighest = *std::max_element (coarse.begin(), coarse.begin() + count);
    if (blockHighest < peak * searchMargin || blockHighest == 0.0f)
        return;

    const auto* middle = buffer.data() + 1 + taps / 2 - 1;
    for (int m = 0; m < count; ++m)
    {
        if (coarse[(size_t)m] < peak * searchMargin)
            continue;
        const float points[] = { std::abs (middle[m]), std::abs (quarter[0][(size_t)m]),
                                 std::abs (quarter[1][(size_t)m]), std::abs (quarter[2][(size_t)m]) };
        const auto best = static_cast<int> (std::max_element (std::begin (points), std::end (points)) - points);
        peak = std::max (peak, points[best]);
        refine (m + 1, best * phases / 4);
    }
}

void TruePeak::add (const float* samples, int count)
{
    if (count <= 0)
        return;
    buffer.insert (buffer.end(), samples, samples + count);
    buffer.resize (buffer.size() + lanes, 0.0f); // what the last whole lanes read past the end
    scanBuffered (count);
    buffer.erase (buffer.end() - lanes, buffer.end());
    buffer.erase (buffer.begin(), buffer.end() - history);
}

float TruePeak::highest() const
{
    auto flushed = *this;
    const std::vector<float> silence (taps, 0.0f);
    flushed.add (silence.data(), taps);
    return flushed.peak;
}
