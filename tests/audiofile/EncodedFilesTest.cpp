#include "audiofile/AudioFiles.h"

#include "CaseNames.h"
#include "JuceScratchFolder.h"
#include "OutsideTools.h"

#include <gtest/gtest.h>

#include <cmath>

using OutsideTools::quoted;

namespace
{
constexpr int rate = 48000;
constexpr int frames = rate * 2;

// Two different tones over a slow sweep, loud enough that every encoder keeps them.
constexpr auto sourceSignal = "aevalsrc=0.4*sin(440*2*PI*t)+0.2*sin(2*PI*(50+400*t)*t)|0.3*sin(660*2*PI*t)"
                              "+0.1*sin(3000*2*PI*t):s=48000:d=2";

enum class Decoding
{
    exact, // integer or floating-point samples: every sample equal to ffmpeg's
    lossy  // a decoder of our own choosing against ffmpeg's: the same length, the same signal
};

struct EncodedCase
{
    std::string name;
    std::string suffix;
    std::string make; // a command line; {signal} is the source, {pcm} a 24-bit WAV of it, {out} the file
    Decoding decoding = Decoding::exact;
    unsigned int outputBits = 0;
    bool soxDecodes = false; // the reference decode is sox's: ffmpeg reads RIFX wrongly or not at all
};

std::string ffmpegMaking (const std::string& options)
{
    return "ffmpeg -nostdin -v error -y -f lavfi -i '{signal}' " + options + " {out}";
}

std::string filled (std::string text, const std::string& key, const std::string& value)
{
    for (auto at = text.find (key); at != std::string::npos; at = text.find (key, at + value.size()))
        text.replace (at, key.size(), value);
    return text;
}

struct Comparison
{
    double correlation = 0.0;
    double levelDifferenceDb = 0.0;
};

// How alike two equally long interleaved signals are: the normalised correlation and the
// difference of their RMS levels.
Comparison compare (const std::vector<float>& ours, const std::vector<float>& reference)
{
    double cross = 0.0, ourPower = 0.0, referencePower = 0.0;
    for (size_t i = 0; i < ours.size(); ++i)
    {
        cross += static_cast<double> (ours[i]) * reference[i];
        ourPower += static_cast<double> (ours[i]) * ours[i];
        referencePower += static_cast<double> (reference[i]) * reference[i];
    }
    return { cross / std::sqrt (ourPower * referencePower), 10.0 * std::log10 (ourPower / referencePower) };
}

const std::vector<EncodedCase> lossless{
    EncodedCase{ "AlawWav", ".wav", ffmpegMaking ("-c:a pcm_alaw"), Decoding::exact, 16 },
    EncodedCase{ "MulawWav", ".wav", ffmpegMaking ("-c:a pcm_mulaw"), Decoding::exact, 16 },
    EncodedCase{ "AlawAiffC", ".aifc", ffmpegMaking ("-c:a pcm_alaw -f aiff"), Decoding::exact, 16 },
    EncodedCase{ "MulawAiffC", ".aifc", ffmpegMaking ("-c:a pcm_mulaw -f aiff"), Decoding::exact, 16 },
    EncodedCase{ "Wave64Int16", ".w64", ffmpegMaking ("-c:a pcm_s16le -f w64"), Decoding::exact, 16 },
    EncodedCase{ "Wave64Int24", ".w64", ffmpegMaking ("-c:a pcm_s24le -f w64"), Decoding::exact, 24 },
    EncodedCase{ "Wave64Float", ".w64", ffmpegMaking ("-c:a pcm_f32le -f w64"), Decoding::exact, 32 },
    EncodedCase{ "Rifx16", ".wav", "sox {pcm} -B -b 16 {out}", Decoding::exact, 16, true },
    EncodedCase{ "Rifx24", ".wav", "sox {pcm} -B -b 24 {out}", Decoding::exact, 24, true },
    EncodedCase{ "SunAu16", ".au", ffmpegMaking ("-c:a pcm_s16be -f au"), Decoding::exact, 16 },
    EncodedCase{ "CoreAudio24", ".caf", ffmpegMaking ("-c:a pcm_s24be -f caf"), Decoding::exact, 24 },
};

const std::vector<EncodedCase> lossy{
    EncodedCase{ "OggVorbis", ".ogg", ffmpegMaking ("-c:a libvorbis -q:a 6"), Decoding::lossy, 24 },
    EncodedCase{ "Opus", ".opus", ffmpegMaking ("-c:a libopus -b:a 192k"), Decoding::lossy, 24 },
    EncodedCase{ "Mp3", ".mp3", ffmpegMaking ("-c:a libmp3lame -b:a 256k"), Decoding::lossy, 24 },
};

// The case's file, made by its command from the source signal.
juce::File made (const JuceScratchFolder& folder, const EncodedCase& tested)
{
    const auto file = folder / ("in" + tested.suffix);
    const auto pcm = folder.path() + "/source.wav";
    const auto source = OutsideTools::run ("ffmpeg -nostdin -v error -y -f lavfi -i '" + std::string (sourceSignal)
                                           + "' -c:a pcm_s24le " + quoted (pcm));
    EXPECT_EQ (source.exitCode, 0) << source.output;
    const auto command = filled (filled (filled (tested.make, "{signal}", sourceSignal), "{pcm}", quoted (pcm)),
                                 "{out}", quoted (file.getFullPathName().toStdString()));
    const auto run = OutsideTools::run (command);
    EXPECT_EQ (run.exitCode, 0) << command << "\n" << run.output;
    return file;
}

class EncodedFiles : public ::testing::TestWithParam<EncodedCase>
{
protected:
    JuceScratchFolder folder;
};
} // namespace

// Files of the containers and encodings our own reader leaves to libsndfile are read: lossless
// ones exactly as ffmpeg decodes them, lossy ones to the same length and signal as ffmpeg's decode.
TEST_P (EncodedFiles, ReadAsFfmpegDecodesThem)
{
    const auto& tested = GetParam();
    const auto file = made (folder, tested);
    const auto path = file.getFullPathName().toStdString();

    const auto scratch = folder.path() + "/reference.f32";
    const auto reference = tested.soxDecodes ? OutsideTools::decodeWithSox (path, scratch)
                                             : OutsideTools::decodeWithFfmpeg (path, scratch);
    ASSERT_EQ (reference.numChannels, 2) << reference.problem;
    const auto referenceLength = static_cast<int> (reference.interleaved.size() / 2);

    auto opened = AudioFiles::openInput (file);
    ASSERT_TRUE (opened.succeeded()) << opened.getError();
    auto& reader = *opened->reader;
    EXPECT_EQ (reader.numChannels, 2u);
    EXPECT_EQ (reader.sampleRate, rate);
    EXPECT_EQ (reader.bitsPerSample, tested.outputBits);

    const auto length = static_cast<int> (reader.lengthInSamples);
    juce::AudioBuffer<float> samples (2, length);
    for (int at = 0; at < length; at += 4096) // in blocks, as the renderer reads
    {
        float* const block[] = { samples.getWritePointer (0, at), samples.getWritePointer (1, at) };
        ASSERT_TRUE (reader.read (block, 2, at, std::min (4096, length - at))) << at;
    }
    std::vector<float> ours;
    for (int i = 0; i < length; ++i)
        for (int channel = 0; channel < 2; ++channel)
            ours.push_back (samples.getSample (channel, i));

    if (tested.decoding == Decoding::exact)
    {
        ASSERT_EQ (length, frames);
        ASSERT_EQ (referenceLength, frames);
        for (size_t i = 0; i < ours.size(); ++i)
            ASSERT_EQ (ours[i], reference.interleaved[i]) << "frame " << i / 2 << ", channel " << i % 2;
        return;
    }

    // Both decoders drop the encoder's priming and padding as the stream's own header tells them,
    // so the lengths agree with the source's; what each decoder computes differs in rounding only.
    EXPECT_EQ (length, frames);
    ASSERT_EQ (referenceLength, length);
    const auto alike = compare (ours, reference.interleaved);
    EXPECT_GT (alike.correlation, 0.9999);
    EXPECT_LT (std::abs (alike.levelDifferenceDb), 0.01);
}

INSTANTIATE_TEST_SUITE_P (Lossless, EncodedFiles, ::testing::ValuesIn (lossless), CaseName{});
INSTANTIATE_TEST_SUITE_P (Lossy, EncodedFiles, ::testing::ValuesIn (lossy), CaseName{});

// A file of these containers cut short is refused, as any other input is, rather than rendered
// shorter than its header says. (A lossy stream declares no length of its audio to check against.)
class CutShortFiles : public EncodedFiles
{
};

TEST_P (CutShortFiles, AreRefused)
{
    const auto& tested = GetParam();
    const auto file = made (folder, tested);
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize() * 6 / 10));

    const auto opened = AudioFiles::openInput (file);
    ASSERT_FALSE (opened.succeeded());
    // libsndfile refuses some containers cut short outright (CAF): "..., or it is damaged".
    EXPECT_TRUE (opened.getError().contains ("is cut short or damaged") || opened.getError().contains ("it is damaged"))
        << opened.getError();
}

INSTANTIATE_TEST_SUITE_P (Lossless, CutShortFiles, ::testing::ValuesIn (lossless), CaseName{});
