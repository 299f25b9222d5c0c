// The renderer's parts called directly, for what the tool's output shows only indirectly.
#include "audiofile/AudioFiles.h"
#include "cli/CommandLine.h"
#include "cli/Report.h"
#include "core/ParameterTable.h"
#include "demo/DemoSignal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
// One case of the parse test: the text typed after --set, whether parse must accept it, and the
// value it must then hold. The value is unused for refused cases.
struct TypedValue
{
    std::string assignment;
    bool accepted;
    float value;
};
} // namespace

TEST (ParameterSettingsParse, ReadsWholeNumbersAndSwitchWordsOnly)
{
    const auto table = createParameterTable();
    const std::string gain = ParameterIds::gain;
    const std::string power = ParameterIds::power;
    const auto& powerData = *ParameterText::find (table, power);
    // The switch's words come from its own valueToText at the range's two ends. The test follows
    // whatever text the table gives for on and off instead of fixing it.
    const auto on = powerData.valueToText (powerData.range.end).toStdString();
    const auto off = powerData.valueToText (powerData.range.start).toStdString();

    // Accepted are an optional sign, a leading dot and an exponent, as in 1e1 read as 10. The
    // switch takes its words or the number 1. Refused are empty text and surrounding space. So are
    // a decimal comma, hex, nan, inf, and 1e300, which overflows a float. Also refused are the
    // switch's word in other case, the number 2 for the switch, an empty id and an id missing its
    // last letter.
    const TypedValue cases[] = {
        { gain + "=-3.5", true, -3.5f },
        { gain + "=+2", true, 2.0f },
        { gain + "=1e1", true, 10.0f },
        { gain + "=.5", true, 0.5f },
        { power + "=" + on, true, powerData.range.end },
        { power + "=" + off, true, powerData.range.start },
        { power + "=1", true, 1.0f },
        { gain + "=", false, 0.0f },
        { gain + "= 3", false, 0.0f },
        { gain + "=3 ", false, 0.0f },
        { gain + "=3,5", false, 0.0f },
        { gain + "=0x10", false, 0.0f },
        { gain + "=nan", false, 0.0f },
        { gain + "=inf", false, 0.0f },
        { gain + "=1e300", false, 0.0f },
        { power + "=ON", false, 0.0f },
        { power + "=2", false, 0.0f },
        { "=3", false, 0.0f },
        { gain.substr (0, gain.size() - 1) + "=3", false, 0.0f },
    };

    for (const auto& typed : cases)
    {
        SCOPED_TRACE (typed.assignment);
        const auto setting = ParameterSettings::parse (typed.assignment, table);
        // ASSERT ends this case on a wrong verdict, so the dereference below never reads a failed
        // setting. Refusals must carry a non-empty message.
        ASSERT_EQ (setting.succeeded(), typed.accepted) << setting.getError();
        if (typed.accepted)
            EXPECT_EQ (setting->value, typed.value);
        else
            EXPECT_TRUE (setting.getError().isNotEmpty());
    }
}

TEST (ParameterSettingsParse, StoredValueSnapsToTheStep)
{
    const auto table = createParameterTable();
    for (const auto& data : table)
    {
        SCOPED_TRACE (data.id);
        const auto step = data.range.interval;
        // Values snap to the nearest step counted from the range's start. With start 0 and step 1,
        // 0.4 gives 0 and 0.6 gives 1, and a value 0.3 step short of the end rounds up to the end.
        EXPECT_FLOAT_EQ (ParameterText::storedValue (data, data.range.start + step * 0.4f), data.range.start);
        EXPECT_FLOAT_EQ (ParameterText::storedValue (data, data.range.start + step * 0.6f), data.range.start + step);
        EXPECT_FLOAT_EQ (ParameterText::storedValue (data, data.range.end - step * 0.3f), data.range.end);
        EXPECT_FLOAT_EQ (ParameterText::storedValue (data, data.range.end), data.range.end);
    }
}

TEST (ProgressBarLine, FillsInProportionAndClamps)
{
    struct Case
    {
        double fraction;
        int filled;
        const char* percent;
    };
    for (const auto& c : { Case{ 0.0, 0, "  0%" }, Case{ 0.5, 20, " 50%" }, Case{ 0.999, 39, " 99%" },
                           Case{ 1.0, 40, "100%" }, Case{ 1.5, 40, "100%" }, Case{ -1.0, 0, "  0%" } })
    {
        SCOPED_TRACE (c.fraction);
        // Each line is 47 characters with 40 fill positions and ends in a four-character
        // percentage. Both are floored, not rounded: 0.999 fills 39 and reads 99%, while 1.5 and
        // -1.0 clamp to full and empty.
        const auto line = ProgressBar::line (c.fraction);
        EXPECT_EQ (line.length(), 47);
        EXPECT_EQ (line.retainCharacters ("#").length(), c.filled);
        EXPECT_TRUE (line.endsWith (c.percent)) << line;
    }
}

TEST (DemoSignalShape, StereoSecondsOfMusicWithLoudAndQuietParts)
{
    const auto signal = DemoSignal::generate();
    ASSERT_EQ (signal.getNumChannels(), 2);
    // The sample count is the rate times the length, truncated to an int.
    EXPECT_EQ (signal.getNumSamples(), static_cast<int> (DemoSignal::sampleRate * DemoSignal::lengthSeconds));
    EXPECT_GE (DemoSignal::lengthSeconds, 8.0);
    EXPECT_LE (DemoSignal::lengthSeconds, 10.0);

    const auto peak = signal.getMagnitude (0, signal.getNumSamples());
    EXPECT_GT (peak, 0.25f); // some headroom, but far from silence
    EXPECT_LT (peak, 1.0f);

    // Not one channel copied into both.
    auto difference = signal;
    // Channel 1 is subtracted from channel 0 of the copy, so that channel holds their difference.
    // An RMS above 0.01 rules out identical channels.
    difference.addFrom (0, 0, signal, 1, 0, signal.getNumSamples(), -1.0f);
    EXPECT_GT (difference.getRMSLevel (0, 0, signal.getNumSamples()), 0.01f);

    // Real dynamics: the loudest and the quietest tenth of a second (before the ending fades) lie
    // far apart.
    const auto window = static_cast<int> (DemoSignal::sampleRate / 10);
    float loudest = 0.0f, quietest = 1.0f;
    // Tenth-of-a-second windows of channel 0 are stepped through up to 8 s, the least length the
    // shape test allows, so the closing fade never counts as quiet. A ratio over 12 dB means the
    // loudest RMS is more than about 3.98 times the quietest.
    for (int start = 0; start + window < static_cast<int> (8.0 * DemoSignal::sampleRate); start += window)
    {
        const auto level = signal.getRMSLevel (0, start, window);
        loudest = std::max (loudest, level);
        quietest = std::min (quietest, level);
    }
    EXPECT_GT (20.0f * std::log10 (loudest / quietest), 12.0f);
}

TEST (DemoSignalShape, IsTheSameEveryTime)
{
    const auto first = DemoSignal::generate();
    const auto second = DemoSignal::generate();
    // Compared with memcmp rather than float equality, so the two runs must agree to the last bit,
    // down to the sign of a zero.
    for (int channel = 0; channel < first.getNumChannels(); ++channel)
        EXPECT_EQ (std::memcmp (first.getReadPointer (channel), second.getReadPointer (channel),
                                sizeof (float) * (size_t)first.getNumSamples()),
                   0);
}

// The demo is one signal, the same on every machine and every compiler: its samples' bits hashed, against
// the hash of the first release's demo.
TEST (DemoSignalShape, IsTheSameOnEveryMachine)
{
    const auto signal = DemoSignal::generate();
    // The float's bits, not its value, are hashed, so any bit-level difference between platforms
    // shows. All of channel 0 is hashed before channel 1, and that order is part of the expected
    // hash.
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (int channel = 0; channel < signal.getNumChannels(); ++channel)
        for (int i = 0; i < signal.getNumSamples(); ++i)
        {
            std::uint32_t bits = 0;
            const auto sample = signal.getSample (channel, i);
            std::memcpy (&bits, &sample, sizeof bits);
            hash = (hash ^ bits) * 1099511628211ull;
        }

    EXPECT_EQ (hash, 0xeb430df9d8095e43ull);
}

TEST (BufferReaderRead, ServesTheSamplesAndSilenceBeyondThem)
{
    juce::AudioBuffer<float> samples (2, 10);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 10; ++i)
            samples.setSample (channel, i, static_cast<float> (channel * 100 + i + 1));

    BufferReader reader (samples, 48000.0);
    EXPECT_EQ (reader.lengthInSamples, 10);
    EXPECT_EQ (reader.numChannels, 2u);

    juce::AudioBuffer<float> read (2, 6);
    // Asks for 6 samples from position 7 of a 10-sample buffer. Samples 7 to 9 are real, and the
    // last 3 must come back as zeros while read still reports success.
    ASSERT_TRUE (reader.read (read.getArrayOfWritePointers(), 2, 7, 6));
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ (read.getSample (channel, i), i < 3 ? samples.getSample (channel, 7 + i) : 0.0f)
                << channel << " " << i;
}
