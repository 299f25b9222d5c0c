#include "audiofile/AudioFiles.h"

#include "CaseNames.h"
#include "JuceScratchFolder.h"
#include "OutsideTools.h"

#include <gtest/gtest.h>

using OutsideTools::quoted;

namespace
{
constexpr int seconds = 1;
constexpr double rate = 44100.0;
constexpr auto tone = "aevalsrc=0.5*sin(440*2*PI*t)|0.3*sin(660*2*PI*t)+0.2*sin(50*2*PI*t):s=44100:d=1";

// A FLAC file made by ffmpeg: to a file, whose header it completes with the length, or to a pipe,
// which leaves the length unknown.
juce::File flacByFfmpeg (const JuceScratchFolder& folder, const std::string& sampleFormat, bool throughPipe)
{
    const auto file = folder / "in.flac";
    const auto path = quoted (file.getFullPathName().toStdString());
    const auto made =
        OutsideTools::run ("ffmpeg -nostdin -v error -y -f lavfi -i '" + std::string (tone) + "' -sample_fmt "
                           + sampleFormat + " -c:a flac " + (throughPipe ? "-f flac - > " + path : path));
    EXPECT_EQ (made.exitCode, 0) << made.output;
    return file;
}

// The frame count a FLAC file's header declares (STREAMINFO's 36 bits of total samples).
juce::int64 declaredFrames (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    const auto* b = static_cast<const unsigned char*> (bytes.getData());
    juce::int64 total = b[21] & 0x0F;
    for (int i = 22; i < 26; ++i)
        total = (total << 8) | b[i];
    return total;
}

struct FlacCase
{
    std::string name;
    std::string sampleFormat;
    bool throughPipe = false;
    juce::int64 declared = 0; // the header's length: 0 when the writer could not know it
};

class FlacReading : public ::testing::TestWithParam<FlacCase>
{
protected:
    JuceScratchFolder folder;
};
} // namespace

// A FLAC file's length is its header's when it declares one, counted when it does not, and its
// samples come out exactly as ffmpeg decodes them.
TEST_P (FlacReading, LengthAndSamplesAreFfmpegs)
{
    const auto& tested = GetParam();
    const auto file = flacByFfmpeg (folder, tested.sampleFormat, tested.throughPipe);
    ASSERT_EQ (declaredFrames (file), tested.declared);
    const auto reference =
        OutsideTools::decodeWithFfmpeg (file.getFullPathName().toStdString(), folder.path() + "/reference.f32");
    ASSERT_EQ (reference.numChannels, 2) << reference.problem;
    ASSERT_EQ (reference.interleaved.size(), static_cast<size_t> (2 * seconds * rate));

    auto opened = AudioFiles::openInput (file);
    ASSERT_TRUE (opened.succeeded()) << opened.getError();
    auto& reader = *opened->reader;
    ASSERT_EQ (reader.lengthInSamples, static_cast<juce::int64> (seconds * rate));
    ASSERT_EQ (reader.numChannels, 2u);

    // Read in blocks that do not line up with FLAC's frames, as the renderer's block size may not.
    constexpr int block = 1000;
    juce::AudioBuffer<float> samples (2, block);
    for (juce::int64 at = 0; at < reader.lengthInSamples; at += block)
    {
        const auto count = static_cast<int> (std::min<juce::int64> (block, reader.lengthInSamples - at));
        ASSERT_TRUE (reader.read (samples.getArrayOfWritePointers(), 2, at, count)) << "at " << at;
        for (int i = 0; i < count; ++i)
            for (int channel = 0; channel < 2; ++channel)
                ASSERT_EQ (samples.getSample (channel, i), reference.interleaved[(size_t)((at + i) * 2 + channel)])
                    << "sample " << at + i << ", channel " << channel;
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, FlacReading,
                          ::testing::Values (FlacCase{ "Declared16", "s16", false, 44100 },
                                             FlacCase{ "Declared24", "s32", false, 44100 },
                                             FlacCase{ "Unknown16", "s16", true, 0 },
                                             FlacCase{ "Unknown24", "s32", true, 0 }),
                          CaseName{});

// A cut-short FLAC file opens at the length its header declares, with nothing decoded ahead; the
// read that reaches the cut fails, and the failure says how much came out whole.
TEST (FlacDamage, CutShortFailsWhereTheCutIs)
{
    JuceScratchFolder folder;
    const auto file = flacByFfmpeg (folder, "s16", false);
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize() * 6 / 10));

    auto opened = AudioFiles::openInput (file);
    ASSERT_TRUE (opened.succeeded()) << opened.getError();
    auto& reader = *opened->reader;
    ASSERT_EQ (reader.lengthInSamples, 44100);

    constexpr int block = 512;
    juce::AudioBuffer<float> samples (2, block);
    juce::int64 failedAt = -1;
    for (juce::int64 at = 0; at < reader.lengthInSamples && failedAt < 0; at += block)
        if (! reader.read (samples.getArrayOfWritePointers(), 2, at,
                           static_cast<int> (std::min<juce::int64> (block, reader.lengthInSamples - at))))
            failedAt = at;
    ASSERT_GT (failedAt, 0);
    ASSERT_LT (failedAt, 44100);

    const auto message = AudioFiles::readFailure (file, reader, failedAt);
    const auto prefix = "INPUT \"" + file.getFullPathName()
                        + "\" is cut short or damaged: its header promises 44100 samples (1.00 s), but only the first ";
    ASSERT_TRUE (message.startsWith (prefix)) << message;
    const auto whole = message.substring (prefix.length()).getLargeIntValue();
    EXPECT_GE (whole, failedAt);
    EXPECT_LT (whole, failedAt + block);
}
