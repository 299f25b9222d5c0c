/*
 * Runs the tool with loudness targets and true-peak ceilings on generated stereo signals and
 * checks what it writes. make renders each entry of signals into a buffer, and channel 1 is always
 * channel 0 scaled by 0.8. That buffer is written as a 24-bit WAV, and the tool's output is read
 * back. The output is then checked three ways: by the in-process LoudnessMeter, by ffmpeg's
 * ebur128 summary, and by a windowed-sinc true-peak reference. It is also checked against the JSON
 * or text summary that names which limit set the gain.
 */
#include "CliTestSupport.h"
#include "ToolProcess.h"

#include "measure/Loudness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <regex>

using namespace CliTesting;

namespace
{
constexpr double pi = 3.14159265358979323846;

// A named generator of one channel's sample at time t in seconds. The name also serves as the key
// make tests to swap in its pink-noise filter.
struct Signal
{
    const char* name;
    std::function<double (double t, std::minstd_rand& noise)> sample;
};

// Builds a fresh distribution on each call but draws from the caller's generator. Noisy signals
// therefore depend on the order and number of calls made per sample.
double white (std::minstd_rand& noise)
{
    return std::uniform_real_distribution<double> (-1.0, 1.0) (noise);
}

// Speech-like: a voice's harmonics at a wandering pitch in syllables, with pauses; drums: decaying
// low hits and noise bursts; pink noise by Kellet's filter; a plain sine.
const std::vector<Signal> signals{
    { "speech",
      [] (double t, std::minstd_rand&)
      {
          // A half-sine envelope over 0.18 s of each 0.25 s, but only within the first 1.6 s of
          // every 2 s. At t = 1.7 s, fmod (t, 2.0) is 1.7, which is 1.6 or more, so the voice
          // pauses for 0.4 s.
          const auto syllable =
              std::fmod (t, 0.25) < 0.18 && std::fmod (t, 2.0) < 1.6 ? std::sin (pi * std::fmod (t, 0.25) / 0.18) : 0.0;
          // The pitch swings between 110 and 170 Hz at 0.7 Hz, so the harmonics sweep rather than
          // sit on fixed frequencies.
          const auto pitch = 140.0 + 30.0 * std::sin (2.0 * pi * 0.7 * t);
          double voice = 0.0;
          // Twelve harmonics at 1/h amplitude give a bright, sawtooth-like voice.
          for (int h = 1; h <= 12; ++h)
              voice += std::sin (2.0 * pi * pitch * h * t) / h;
          return 0.3 * syllable * voice;
      } },
    { "drums",
      [] (double t, std::minstd_rand& noise)
      {
          // A 60 Hz hit decays with an 80 ms time constant from each 0.5 s beat. A noise burst
          // with a 20 ms decay falls 0.25 s after each beat, between the hits.
          const auto beat = std::fmod (t, 0.5);
          return 0.8 * std::exp (-beat / 0.08) * std::sin (2.0 * pi * 60.0 * beat)
                 + 0.3 * std::exp (-std::fmod (t + 0.25, 0.5) / 0.02) * white (noise);
      } },
    { "pink", [] (double, std::minstd_rand&) { return 0.0; } },
    { "sine", [] (double t, std::minstd_rand&) { return 0.2 * std::sin (2.0 * pi * 997.0 * t); } },
};

// The buffer length is rate * seconds, truncated: 44100 * 6 gives 264600 samples per channel.
juce::AudioBuffer<float> make (const Signal& signal, double rate, double seconds)
{
    juce::AudioBuffer<float> buffer (2, static_cast<int> (rate * seconds));
    // Re-seeded to 42 on every call, so the same signal, rate and length always give the same
    // buffer, noise included.
    std::minstd_rand noise (42);
    // State of the pink-noise filter's seven sections, zeroed so every render starts from rest.
    double b[7] = {};
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        auto value = signal.sample (i / rate, noise);
        // The pink lambda returns 0, so this branch replaces it. Here the filter draws its own
        // white sample from the shared generator.
        if (std::string (signal.name) == "pink")
        {
            const auto w = white (noise);
            b[0] = 0.99886 * b[0] + w * 0.0555179;
            b[1] = 0.99332 * b[1] + w * 0.0750759;
            b[2] = 0.96900 * b[2] + w * 0.1538520;
            b[3] = 0.86650 * b[3] + w * 0.3104856;
            b[4] = 0.55000 * b[4] + w * 0.5329522;
            b[5] = -0.7616 * b[5] - w * 0.0168980;
            value = 0.05 * (b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + w * 0.5362);
            // Updated after the sum on purpose: the sum uses the previous sample's value of this
            // term, which delays it by one sample.
            b[6] = w * 0.115926;
        }
        buffer.setSample (0, i, static_cast<float> (value));
        // The second channel is kept at 0.8 of the first, so the channels differ in level but not
        // in shape.
        buffer.setSample (1, i, static_cast<float> (0.8 * value));
    }
    return buffer;
}

// Measures the whole file in one add call, unlike the renderer, which sees blocks. The integrated
// value should not depend on how the samples were split.
double integratedLufs (const AudioFile& file)
{
    LoudnessMeter meter (file.samples.getNumChannels(), file.sampleRate);
    meter.add ({ file.samples.getArrayOfReadPointers(), file.samples.getNumChannels(), file.samples.getNumSamples() });
    return meter.integratedLufs();
}

// ffmpeg's EBU R128 filter's integrated loudness of a file, as its summary prints it.
double ffmpegLufs (const std::string& path)
{
    // Single quotes keep paths with spaces together. The 2>&1 merges stderr, where ffmpeg writes
    // its log and the filter's summary, into the pipe read below.
    const auto command = "ffmpeg -hide_banner -nostats -i '" + path + "' -af ebur128 -f null - 2>&1";
    std::string text;
    // If popen fails, the text stays empty, the search finds nothing and NAN comes back. Every
    // comparison with NAN is false, so the EXPECT_LE checks fail.
    if (auto* pipe = popen (command.c_str(), "r"))
    {
        char buffer[4096];
        while (const auto got = fread (buffer, 1, sizeof (buffer), pipe))
            text.append (buffer, got);
        pclose (pipe);
    }
    std::smatch match;
    // Matches the summary's "Integrated loudness:" heading, then the "I:" line on the next line,
    // and captures its signed number.
    const std::regex summary (R"(Integrated loudness:\s*\n\s*I:\s*(-?[0-9.]+) LUFS)");
    return std::regex_search (text, match, summary) ? std::stod (match[1]) : NAN;
}

// The band-limited reference: each channel interpolated at 1/32 sample by a 256-tap Hann-windowed
// sinc around its 64 largest samples, where a true peak lies.
double referenceTruePeakDb (const juce::AudioBuffer<float>& signal)
{
    double highest = 0.0;
    for (int channel = 0; channel < signal.getNumChannels(); ++channel)
    {
        const auto* x = signal.getReadPointer (channel);
        const auto n = signal.getNumSamples();
        std::vector<int> order (static_cast<size_t> (n));
        for (int i = 0; i < n; ++i)
            order[(size_t)i] = i;
        // Puts the indexes of the 64 largest magnitudes first, in order. This needs at least 64
        // samples per channel.
        std::partial_sort (order.begin(), order.begin() + 64, order.end(),
                           [x] (int a, int b) { return std::abs (x[a]) > std::abs (x[b]); });
        for (int k = 0; k < 64; ++k)
            for (int position = order[(size_t)k] - 2; position <= order[(size_t)k] + 1; ++position)
                for (int phase = 0; phase < 32; ++phase)
                {
                    const auto at = position + phase / 32.0;
                    double value = 0.0;
                    // The taps run from floor (at) - 127 to floor (at) + 128, which is 256 in all.
                    // Taps outside the buffer are skipped, so the signal counts as zero beyond its
                    // ends.
                    for (int i = static_cast<int> (at) - 127; i <= static_cast<int> (at) + 128; ++i)
                    {
                        if (i < 0 || i >= n)
                            continue;
                        const auto d = at - i;
                        // At d = 0 the sinc is 0/0, so its limit of 1 is used instead.
                        const auto sinc = std::abs (d) < 1e-12 ? 1.0 : std::sin (pi * d) / (pi * d);
                        // A Hann window that reaches zero at |d| = 129. This lies just past the
                        // farthest tap, so no tap is weighted by zero.
                        const auto window = 0.5 + 0.5 * std::cos (pi * d / 129.0);
                        value += x[i] * sinc * window;
                    }
                    highest = std::max (highest, std::abs (value));
                }
    }
    // Returns dBTP relative to full scale 1.0; an all-zero buffer gives minus infinity.
    return 20.0 * std::log10 (highest);
}
} // namespace

// The output's integrated loudness lands on the target within the gain's 0.1 dB steps, as the
// renderer measures it and as ffmpeg does, for varied signals at 44.1 and 96 kHz.
TEST (LoudnessTarget, BringsVariedSignalsToTheTarget)
{
    TemporaryFolder folder;
    for (const auto rate : { 44100.0, 96000.0 })
        for (const auto& signal : signals)
        {
            // A name such as "speech44100" keeps the input and output files of each rate and
            // signal apart in one folder.
            const auto name = std::string (signal.name) + std::to_string (static_cast<int> (rate));
            SCOPED_TRACE (name);
            writeAudio (folder / (name + ".wav"), make (signal, rate, 6.0), rate, 24);
            const auto output = folder.path (name + "-out.wav");
            const auto result =
                ToolProcess::run ({ "--json", "--float", "--loudness", "-16", folder.path (name + ".wav"), output });
            ASSERT_EQ (result.exitCode, 0) << result.err;

            // The gain moves in 0.1 dB steps, so the nearest step lands within 0.05 LU of the
            // target. The extra 0.0001 absorbs measurement rounding.
            EXPECT_LE (std::abs (integratedLufs (readAudio (juce::File (output))) + 16.0), 0.0501);
            // ffmpeg's own measurement may differ from the renderer's, so it gets a full step of
            // 0.1 LU, plus a hair for floating-point rounding.
            EXPECT_LE (std::abs (ffmpegLufs (output) + 16.0), 0.1 + 1.0e-9) << "ffmpeg reads " << ffmpegLufs (output);
            const auto parsed = juce::JSON::parse (juce::String (result.out));
            // The gain came from the loudness target and not from another limit, so the check
            // above truly tests the target.
            EXPECT_EQ (parsed["levelTarget"]["decidedBy"].toString(), "loudness target");
        }
}

// With a ceiling too, the lower of the two gains wins: a loud target on drums is held back by the
// true peak, which stays at or under the ceiling by a band-limited reference; the summary says
// which limit decided and by how much the other is missed.
TEST (LoudnessTarget, TruePeakCeilingHoldsBackALoudTarget)
{
    TemporaryFolder folder;
    writeAudio (folder / "drums.wav", make (signals[1], 44100.0, 6.0), 44100.0, 24);
    // Reaching -6 LUFS on these drums would push the true peak over -1.5 dBTP, so the ceiling must
    // decide the gain.
    const auto result = ToolProcess::run ({ "--json", "--float", "--loudness", "-6", "--true-peak-max", "-1.5",
                                            folder.path ("drums.wav"), folder.path ("out.wav") });
    ASSERT_EQ (result.exitCode, 0) << result.err;
    const auto parsed = juce::JSON::parse (juce::String (result.out));
    EXPECT_EQ (parsed["levelTarget"]["decidedBy"].toString(), "true-peak ceiling") << result.out;
    // A negative offset means the output ends up quieter than the target. A non-negative headroom
    // means the true peak stays at or under the ceiling.
    EXPECT_LT (static_cast<double> (parsed["levelTarget"]["loudnessOffTargetLu"]), 0.0);
    EXPECT_GE (static_cast<double> (parsed["levelTarget"]["truePeakUnderCeilingDb"]), 0.0);

    const auto written = readAudio (folder / "out.wav");
    const auto reference = referenceTruePeakDb (written.samples);
    // 0.02 dB above the ceiling is allowed for the gap between the renderer's true-peak meter and
    // this reference.
    EXPECT_LE (reference, -1.5 + 0.02) << "reference true peak";
    // Lying within 0.2 dB under the ceiling shows the gain was cut only as far as the ceiling
    // needed.
    EXPECT_GT (reference, -1.5 - 0.2) << "the ceiling, not more, decided the gain";

    // The same job without --json, to an output of its own, checks that the text summary also
    // names the deciding limit.
    const auto text = ToolProcess::run (
        { "--loudness", "-6", "--true-peak-max", "-1.5", folder.path ("drums.wav"), folder.path ("again.wav") });
    EXPECT_NE (text.out.find ("set by the true-peak ceiling"), std::string::npos) << text.out;
}

// A target the gain's -48 to 48 dB cannot reach is refused before anything is written; in a batch
// each file gets its own gain.
TEST (LoudnessTarget, RefusesWhatTheGainCannotReachAndSetsEachFileOfABatch)
{
    TemporaryFolder folder;
    // A 440 Hz sine of amplitude 0.001 reads about -60 LUFS. Reaching 0 LUFS would take roughly
    // +60 dB, beyond the gain's 48 dB.
    juce::AudioBuffer<float> quiet (2, 44100 * 3);
    for (int i = 0; i < quiet.getNumSamples(); ++i)
        for (int channel = 0; channel < 2; ++channel)
            quiet.setSample (channel, i, static_cast<float> (1.0e-3 * std::sin (2.0 * pi * 440.0 * i / 44100.0)));
    writeAudio (folder / "quiet.wav", quiet, 44100.0, 24);
    // Names taken before the refused run. An unchanged list shows no output, partial or not, was
    // left behind.
    const auto before = namesIn (folder.get());

    const auto refused =
        ToolProcess::run ({ "--json", "--loudness", "0", folder.path ("quiet.wav"), folder.path ("out.wav") });
    // Exit code 1 marks a refused job.
    EXPECT_EQ (refused.exitCode, 1);
    EXPECT_NE (refused.err.find ("cannot reach the loudness target"), std::string::npos) << refused.err;
    EXPECT_EQ (namesIn (folder.get()), before);

    writeAudio (folder / "loud.wav", make (signals[3], 44100.0, 4.0), 44100.0, 24);
    writeAudio (folder / "soft.wav", make (signals[0], 44100.0, 4.0), 44100.0, 24);
    // Two inputs rendered into one output folder with one target. The sine is far louder than the
    // speech-like signal, so a single shared gain could not bring both to -20 LUFS.
    const auto batch = ToolProcess::run ({ "-q", "--float", "--loudness", "-20", "-o", folder.path ("out"),
                                           folder.path ("loud.wav"), folder.path ("soft.wav") });
    ASSERT_EQ (batch.exitCode, 0) << batch.err;
    // Outputs keep their input's file name under the -o folder, and each must land within half a
    // gain step of -20 LUFS.
    for (const auto* name : { "out/loud.wav", "out/soft.wav" })
        EXPECT_LE (std::abs (integratedLufs (readAudio (folder / name)) + 20.0), 0.0501) << name;
}
