/*
 * Synthesises the demo's drum, bass and pad sounds sample by sample into zero-filled mono buffers,
 * then mixes them into a stereo buffer with place. Each sound's length is its duration times the
 * sample rate, rounded up. Envelopes are exponential decays from decay. Noise is drawn from the
 * caller's Random, so the order of calls fixes the result. Time is derived from the sample index,
 * so the same arguments and generator state give the same sound.
 */
#include "demo/DemoInstruments.h"

#include <cmath>

namespace DemoInstruments
{
namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;

Sound emptySound (double sampleRate, double seconds)
{
    // Rounded up, so a fractional sample count still gets its last sample.
    return Sound (static_cast<size_t> (std::ceil (sampleRate * seconds)), 0.0f);
}

double decay (double time, double timeConstant) noexcept
{
    // e^(-t/τ): 1 at time zero, about 0.37 after one time constant, about 0.05 after three.
    return std::exp (-time / timeConstant);
}

float whiteNoise (juce::Random& random) noexcept
{
    // Maps nextFloat's 0 to 1 onto -1 to 1.
    return random.nextFloat() * 2.0f - 1.0f;
}
} // namespace

Sound kick (double sampleRate)
{
    auto sound = emptySound (sampleRate, 0.5);
    double phase = 0.0;

    for (size_t i = 0; i < sound.size(); ++i)
    {
        const auto time = static_cast<double> (i) / sampleRate;
        // Starts at 148 Hz and falls towards 48 Hz with a 25 ms time constant.
        const auto frequency = 48.0 + 100.0 * decay (time, 0.025);
        // The phase is accumulated because the frequency changes every sample; sin(2π f t) with a
        // moving f would jump.
        phase += twoPi * frequency / sampleRate;
        sound[i] = static_cast<float> (std::sin (phase) * decay (time, 0.16));
    }

    return sound;
}

Sound snare (double sampleRate, juce::Random& random)
{
    auto sound = emptySound (sampleRate, 0.3);
    float smoothed = 0.0f;

    for (size_t i = 0; i < sound.size(); ++i)
    {
        const auto time = static_cast<double> (i) / sampleRate;
        const auto noise = whiteNoise (random);
        // A one-pole low-pass with coefficient 0.25. Subtracting it from the noise on the next
        // line leaves a high-pass.
        smoothed += 0.25f * (noise - smoothed);
        const auto bright = noise - smoothed; // the noise less its low end
        const auto body = std::sin (twoPi * 185.0 * time) * decay (time, 0.04);
        sound[i] = static_cast<float> (0.6 * body + 0.9 * bright * decay (time, 0.07));
    }

    return sound;
}

Sound hat (double sampleRate, juce::Random& random, bool open)
{
    const auto timeConstant = open ? 0.09 : 0.012;
    auto sound = emptySound (sampleRate, open ? 0.4 : 0.08);
    float previous = 0.0f, previousDifference = 0.0f;

    for (size_t i = 0; i < sound.size(); ++i)
    {
        const auto time = static_cast<double> (i) / sampleRate;
        const auto noise = whiteNoise (random);
        const auto difference = noise - previous;
        const auto secondDifference = difference - previousDifference; // twice differentiated: mostly highs
        previous = noise;
        previousDifference = difference;
        // The second difference of noise in -1 to 1 can reach 4 in magnitude, hence the 0.3.
        sound[i] = static_cast<float> (0.3 * secondDifference * decay (time, timeConstant));
    }

    return sound;
}

Sound bassNote (double sampleRate, double frequency, double seconds)
{
    auto sound = emptySound (sampleRate, seconds);
    const auto attack = 0.004, release = 0.025, drive = 1.8;

    for (size_t i = 0; i < sound.size(); ++i)
    {
        const auto time = static_cast<double> (i) / sampleRate;
        const auto phase = twoPi * frequency * time;
        // The fundamental plus the second and third harmonics at 0.35 and 0.15.
        const auto wave = std::sin (phase) + 0.35 * std::sin (2.0 * phase) + 0.15 * std::sin (3.0 * phase);
        // Dividing by tanh(drive) maps a wave of 1 to exactly 1, while louder peaks are squashed
        // towards it.
        const auto shaped = std::tanh (drive * wave) / std::tanh (drive);

        const auto rise = std::min (1.0, time / attack);
        // The rise and fall are linear ramps over the first 4 ms and the last 25 ms. Together with
        // body's decay towards 0.55, they shape the pluck.
        const auto fall = std::min (1.0, (seconds - time) / release);
        const auto body = 0.55 + 0.45 * decay (time, 0.08);
        sound[i] = static_cast<float> (shaped * body * rise * std::max (0.0, fall));
    }

    return sound;
}

Sound padChord (double sampleRate, const std::vector<double>& frequencies, double seconds, double detuneCents)
{
    constexpr int harmonics = 6;
    auto sound = emptySound (sampleRate, seconds);
    // Converts cents to a frequency ratio: 7 cents gives about 1.004.
    const auto detune = std::pow (2.0, detuneCents / 1200.0);
    const auto fade = 0.3;
    // Shares half of full scale among the notes, so a three-note chord gives each note 1/6. The
    // max avoids dividing by zero when the chord is empty.
    const auto level = 0.5 / static_cast<double> (std::max<size_t> (1, frequencies.size()));

    for (size_t i = 0; i < sound.size(); ++i)
    {
        const auto time = static_cast<double> (i) / sampleRate;
        double sum = 0.0;

        for (const auto frequency : frequencies)
            for (int k = 1; k <= harmonics; ++k)
                sum += std::sin (twoPi * frequency * detune * k * time) / k;

        // The lowest of 1, a 0.3 s fade-in and a 0.3 s fade-out.
        const auto envelope = std::min ({ 1.0, time / fade, std::max (0.0, (seconds - time) / fade) });
        sound[i] = static_cast<float> (sum * level * envelope);
    }

    return sound;
}

double noteFrequency (int midiNote) noexcept
{
    // Equal temperament from A4: note 69 is 440 Hz and note 57 is 220 Hz.
    return 440.0 * std::pow (2.0, (midiNote - 69) / 12.0);
}

void place (juce::AudioBuffer<float>& mix, const Sound& sound, int startSample, float gain, float pan)
{
    // Pan -1 gives angle 0 (left only), and 1 gives right only. Pan 0 gives 45 degrees, where both
    // channels get about 0.707. Because cos² + sin² = 1, the power stays constant.
    const auto angle = (static_cast<double> (pan) + 1.0) * juce::MathConstants<double>::pi / 4.0;
    const float channelGains[] = { gain * static_cast<float> (std::cos (angle)),
                                   gain * static_cast<float> (std::sin (angle)) };
    const auto available = std::max (0, mix.getNumSamples() - startSample);
    // Clips the sound to what fits. A start at or past the end leaves zero, and the next check
    // returns.
    const auto length = std::min (static_cast<int> (sound.size()), available);

    if (length <= 0 || startSample < 0)
        return;

    // Only the first two channels are written; a mono mix gets only the left gain.
    for (int channel = 0; channel < std::min (2, mix.getNumChannels()); ++channel)
        mix.addFrom (channel, startSample, sound.data(), length, channelGains[channel]);
}
} // namespace DemoInstruments
