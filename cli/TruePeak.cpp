#include "cli/TruePeak.h"

#include <algorithm>
#include <cmath>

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

// out[m] = sum over i of weights[i] * in[m + i]: the one loop all the time goes into, built for
// the widest vector unit the machine has.
__attribute__ ((target_clones ("arch=x86-64-v4", "arch=x86-64-v3", "default"))) void
convolve (const float* in, const float* weights, float* out, int count)
{
    std::fill (out, out + count, 0.0f);
    for (int i = 0; i < TruePeak::taps; ++i)
    {
        const auto weight = weights[i];
        const auto* source = in + i;
        for (int m = 0; m < count; ++m)
            out[m] += weight * source[m];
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
    for (int q = 0; q < 3; ++q)
    {
        quarter[q].resize ((size_t)count);
        convolve (buffer.data() + 1, table[(size_t)((q + 1) * phases / 4)].data(), quarter[q].data(), count);
    }

    const auto* middle = buffer.data() + 1 + taps / 2 - 1;
    for (int m = 0; m < count; ++m)
    {
        const float points[] = { std::abs (middle[m]), std::abs (quarter[0][(size_t)m]),
                                 std::abs (quarter[1][(size_t)m]), std::abs (quarter[2][(size_t)m]) };
        const auto best = static_cast<int> (std::max_element (std::begin (points), std::end (points)) - points);
        peak = std::max (peak, points[best]);
        if (points[best] >= peak * searchMargin && points[best] > 0.0f)
            refine (m + 1, best * phases / 4);
    }
}

void TruePeak::add (const float* samples, int count)
{
    if (count <= 0)
        return;
    buffer.insert (buffer.end(), samples, samples + count);
    scanBuffered (count);
    buffer.erase (buffer.begin(), buffer.end() - history);
}

float TruePeak::highest() const
{
    auto flushed = *this;
    const std::vector<float> silence (taps, 0.0f);
    flushed.add (silence.data(), taps);
    return flushed.peak;
}
