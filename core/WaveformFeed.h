#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

// Turns the audio of each block into waveform points for the editor and hands them over without a
// lock: the audio thread pushes, the editor's timer drains. A point is the lowest and highest mid
// value (every channel summed and halved) over about 40 ms, each lifted by a signed square root so
// that quiet passages stay visible. Points that find the ring full (no editor open) are dropped.
class WaveformFeed
{
public:
    struct Point
    {
        float low, high;
    };

    // How many points a display shows, and how many the ring holds for a slow reader.
    static constexpr int pointsShown = 125;
    static constexpr int capacity = 512;

    // The single-precision 0.04 is part of the display's timing: 44100 Hz gives 1763 samples, not 1764.
    static constexpr int samplesPerPoint (double sampleRate) noexcept
    {
        return juce::jmax (1, static_cast<int> (sampleRate * static_cast<double> (0.04f)));
    }

    // Before the audio thread starts; begins a fresh point.
    void prepare (double sampleRate) noexcept;

    // Audio thread.
    void push (const juce::AudioBuffer<float>& block) noexcept;

    // Reader thread: hands each waiting point to take (Point), oldest first; answers how many.
    template <typename Take> int drain (Take&& take)
    {
        const auto scope = ring.read (ring.getNumReady());

        for (int i = 0; i < scope.blockSize1; ++i)
            take (points[static_cast<size_t> (scope.startIndex1 + i)]);
        for (int i = 0; i < scope.blockSize2; ++i)
            take (points[static_cast<size_t> (scope.startIndex2 + i)]);

        return scope.blockSize1 + scope.blockSize2;
    }

    // Reader thread: throws away every waiting point.
    void discardWaiting()
    {
        drain ([] (Point) {});
    }

private:
    void addMidValue (float mid) noexcept;

    juce::AbstractFifo ring{ capacity };
    std::array<Point, capacity> points{};
    int pointLength = samplesPerPoint (44100.0);
    int samplesInPoint = 0;
    float low = 0.0f, high = 0.0f;
};
