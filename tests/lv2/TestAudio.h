#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

// The audio the LV2 tests hand to hosts and compare: a stereo float WAV at 48 kHz with bursts over
// a low tone, something for every section to act on, and the way both sides are read back.
namespace TestAudio
{
inline constexpr double sampleRate = 48000.0;

// The signal lasts `seconds`, with silentSeconds of silence before and after it.
void writeSignal (const juce::File& file, int seconds, int silentSeconds = 0);
juce::AudioBuffer<float> read (const juce::File& file);

// Runs a program to its end; an empty answer when it exited with 0, else what went wrong.
juce::String run (const juce::StringArray& command, int timeoutMs = 120000);

// The same for a program built for the target, which in a cross build runs under the emulator the test
// launcher names in $DRAVLEN_TARGET_EMULATOR.
juce::String runTarget (const juce::StringArray& command, int timeoutMs = 240000);

// The largest distance in float steps between a and b over b's frames [from, to) (to the end when to
// is negative), b's frames starting at offset in a; -1 when a is too short.
std::int64_t largestDistance (const juce::AudioBuffer<float>& a, int offset, const juce::AudioBuffer<float>& b,
                              int from, int to = -1);

// Where b's frame `at` lies in a (a recording that starts earlier): the first place from which 64
// frames of both channels match within one float step; -1 when there is none.
int findFrame (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int at);
} // namespace TestAudio
