#include "audiofile/Wav32Writer.h"
#include "audiofile/AudioFiles.h"

#include "CaseNames.h"
#include "JuceScratchFolder.h"
#include "OutsideTools.h"
#include "Words32Samples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>

using OutsideTools::quoted;

namespace
{
struct Chunk
{
    juce::int64 start = 0; // of the chunk's contents
    juce::uint32 size = 0;
};

// Every chunk of a RIFF or RF64 file by id, and the form's own id.
std::map<std::string, Chunk> chunksOf (const juce::MemoryBlock& bytes, std::string& form)
{
    std::map<std::string, Chunk> chunks;
    const auto* b = static_cast<const char*> (bytes.getData());
    form.assign (b, 4);
    for (size_t at = 12; at + 8 <= bytes.getSize();)
    {
        juce::uint32 size = 0;
        std::memcpy (&size, b + at + 4, 4);
        chunks[std::string (b + at, 4)] = { static_cast<juce::int64> (at + 8), size };
        if (std::string (b + at, 4) == "data")
            break;
        at += 8 + size + (size & 1);
    }
    return chunks;
}

template <typename Value> Value valueAt (const juce::MemoryBlock& bytes, juce::int64 at)
{
    Value value{};
    std::memcpy (&value, static_cast<const char*> (bytes.getData()) + at, sizeof (value));
    return value;
}

struct Wav32Case
{
    std::string name;
    Wav32Writer::Word word = Wav32Writer::Word::floatingPoint;
    int numChannels = 0;
    int frames = 0;
    juce::uint64 riffLimit = Wav32Writer::largestRiffSize;
    bool rf64 = false;
};

class FloatWav : public ::testing::TestWithParam<Wav32Case>
{
protected:
    JuceScratchFolder folder;
};

class IntegerWav : public ::testing::TestWithParam<Wav32Case>
{
protected:
    JuceScratchFolder folder;
};

// Every chunk the header must have and the sizes in RIFF or ds64; the format chunk's position.
juce::int64 checkRiffOrRf64 (const juce::MemoryBlock& bytes, const Wav32Case& tested,
                             std::map<std::string, Chunk>& chunks)
{
    std::string form;
    chunks = chunksOf (bytes, form);
    const auto dataBytes = static_cast<juce::uint64> (tested.frames * tested.numChannels * 4);
    EXPECT_EQ (form, tested.rf64 ? "RF64" : "RIFF");
    if (! (chunks.count ("fmt ") && chunks.count ("data")))
    {
        ADD_FAILURE() << "no fmt or data chunk";
        return 0;
    }
    if (tested.rf64)
    {
        EXPECT_TRUE (chunks.count ("ds64"));
        const auto ds64 = chunks["ds64"].start;
        EXPECT_EQ (valueAt<juce::uint32> (bytes, 4), 0xFFFFFFFFu);
        EXPECT_EQ (valueAt<juce::uint64> (bytes, ds64), bytes.getSize() - 8);
        EXPECT_EQ (valueAt<juce::uint64> (bytes, ds64 + 8), dataBytes);
        EXPECT_EQ (valueAt<juce::uint64> (bytes, ds64 + 16), static_cast<juce::uint64> (tested.frames));
        EXPECT_EQ (chunks["data"].size, 0xFFFFFFFFu);
    }
    else
    {
        EXPECT_EQ (valueAt<juce::uint32> (bytes, 4), bytes.getSize() - 8);
        EXPECT_EQ (chunks["data"].size, dataBytes);
    }
    EXPECT_EQ (static_cast<juce::uint64> (chunks["data"].start) + dataBytes, bytes.getSize());
    return chunks["fmt "].start;
}

// sox reads the file without a word of warning (it reads no RF64 at all, so only RIFF).
void expectSoxReadsWithoutWarning (const std::string& path)
{
    for (const auto& command : { "sox --i " + quoted (path), "sox " + quoted (path) + " -n" })
    {
        const auto checked = OutsideTools::run (command);
        EXPECT_EQ (checked.exitCode, 0) << command << "\n" << checked.output;
        EXPECT_EQ (checked.output.find ("WARN"), std::string::npos) << command << "\n" << checked.output;
    }
}
} // namespace

// A float WAV file carries the 18-byte format chunk and the fact chunk that samples other than
// integers need, sox reads it without a warning, and ffmpeg and the renderer's own reader decode
// exactly the samples written. Past RIFF's sizes the file is RF64 with its counts in ds64.
TEST_P (FloatWav, HeaderIsCompleteAndEveryReaderAgrees)
{
    const auto& tested = GetParam();
    const auto file = folder / "out.wav";
    const auto samples = Words32Samples::floats (tested.numChannels, tested.frames);
    {
        auto writer =
            Wav32Writer::create (file.createOutputStream(), 44100.0, tested.numChannels, tested.word, tested.riffLimit);
        ASSERT_TRUE (Words32Samples::writeInBlocks (*writer, samples));
    }

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    std::map<std::string, Chunk> chunks;
    const auto fmt = checkRiffOrRf64 (bytes, tested, chunks);
    ASSERT_TRUE (chunks.count ("fmt ") && chunks.count ("fact"));

    EXPECT_EQ (chunks["fmt "].size, 18u);
    EXPECT_EQ (valueAt<juce::uint16> (bytes, fmt), 3); // IEEE float
    EXPECT_EQ (valueAt<juce::uint16> (bytes, fmt + 2), tested.numChannels);
    EXPECT_EQ (valueAt<juce::uint16> (bytes, fmt + 14), 32);
    EXPECT_EQ (valueAt<juce::uint16> (bytes, fmt + 16), 0); // cbSize: no extension
    EXPECT_EQ (chunks["fact"].size, 4u);
    // In RF64 the frame count is ds64's, and fact says to look there.
    EXPECT_EQ (valueAt<juce::uint32> (bytes, chunks["fact"].start),
               tested.rf64 ? 0xFFFFFFFFu : static_cast<juce::uint32> (tested.frames));

    const auto path = file.getFullPathName().toStdString();
    if (! tested.rf64)
        expectSoxReadsWithoutWarning (path);

    const auto decoded = OutsideTools::decodeWithFfmpeg (path, folder.path() + "/decoded.f32");
    ASSERT_EQ (decoded.numChannels, tested.numChannels) << decoded.problem;
    ASSERT_EQ (decoded.interleaved.size(), static_cast<size_t> (tested.frames * tested.numChannels));

    auto opened = AudioFiles::openInput (file);
    ASSERT_TRUE (opened.succeeded()) << opened.getError();
    juce::AudioBuffer<float> readBack (tested.numChannels, tested.frames);
    ASSERT_EQ (opened->reader->lengthInSamples, tested.frames);
    ASSERT_TRUE (opened->reader->read (readBack.getArrayOfWritePointers(), tested.numChannels, 0, tested.frames));

    for (int i = 0; i < tested.frames; ++i)
        for (int channel = 0; channel < tested.numChannels; ++channel)
        {
            const auto written = samples.getSample (channel, i);
            ASSERT_EQ (decoded.interleaved[(size_t)(i * tested.numChannels + channel)], written) << "ffmpeg, " << i;
            ASSERT_EQ (readBack.getSample (channel, i), written) << "own reader, " << i;
        }
}

INSTANTIATE_TEST_SUITE_P (Cases, FloatWav,
                          ::testing::Values (Wav32Case{ "Mono", Wav32Writer::Word::floatingPoint, 1, 4567 },
                                             Wav32Case{ "Stereo", Wav32Writer::Word::floatingPoint, 2, 48000 },
                                             Wav32Case{ "StereoPastTheRiffLimit", Wav32Writer::Word::floatingPoint, 2,
                                                        3001, 20000, true }),
                          CaseName{});

// A 32-bit integer WAV file has the extensible format chunk that PCM deeper than 16 bits calls for
// (all 32 bits valid, the speakers of mono or stereo, PCM) and no fact chunk; sox and ffmpeg read
// it without a warning, and they and the renderer's own reader decode exactly the integers written,
// the extremes too. Past RIFF's sizes the file is RF64 with its counts in ds64.
TEST_P (IntegerWav, HeaderIsExtensiblePcmAndEveryReaderAgrees)
{
    const auto& tested = GetParam();
    const auto file = folder / "out.wav";
    const auto words = Words32Samples::integers (tested.numChannels, tested.frames);
    {
        auto writer =
            Wav32Writer::create (file.createOutputStream(), 48000.0, tested.numChannels, tested.word, tested.riffLimit);
        ASSERT_TRUE (Words32Samples::writeInBlocks (*writer, words));
    }

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    std::map<std::string, Chunk> chunks;
    const auto fmt = checkRiffOrRf64 (bytes, tested, chunks);
    ASSERT_GT (fmt, 0);
    EXPECT_EQ (chunks.count ("fact"), 0u);
    EXPECT_EQ (chunks["fmt "].size, 40u);
    EXPECT_EQ (valueAt<juce::uint16> (bytes, fmt), 0xFFFE); // WAVE_FORMAT_EXTENSIBLE
    EXPECT_EQ (valueAt<juce::uint16> (bytes, fmt + 2), tested.numChannels);
    EXPECT_EQ (valueAt<juce::uint32> (bytes, fmt + 4), 48000u);
    EXPECT_EQ (valueAt<juce::uint32> (bytes, fmt + 8), 48000u * 4u * static_cast<juce::uint32> (tested.numChannels));
    EXPECT_EQ (valueAt<juce::uint16> (bytes, fmt + 12), 4 * tested.numChannels);
    EXPECT_EQ (valueAt<juce::uint16> (bytes, fmt + 14), 32);
    EXPECT_EQ (valueAt<juce::uint16> (bytes, fmt + 16), 22);
    EXPECT_EQ (valueAt<juce::uint16> (bytes, fmt + 18), 32); // valid bits
    EXPECT_EQ (valueAt<juce::uint32> (bytes, fmt + 20), tested.numChannels == 1 ? 0x4u : 0x3u);
    const unsigned char pcmSubtype[16] = { 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                           0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71 };
    EXPECT_EQ (std::memcmp (static_cast<const char*> (bytes.getData()) + fmt + 24, pcmSubtype, 16), 0);

    const auto path = file.getFullPathName().toStdString();
    if (! tested.rf64)
        expectSoxReadsWithoutWarning (path);
    Words32Samples::expectToolsAndOwnReaderDecode (file, words, tested.numChannels, ! tested.rf64);
}

INSTANTIATE_TEST_SUITE_P (Cases, IntegerWav,
                          ::testing::Values (Wav32Case{ "Mono", Wav32Writer::Word::integer, 1, 4567 },
                                             Wav32Case{ "Stereo", Wav32Writer::Word::integer, 2, 48000 },
                                             Wav32Case{ "StereoPastTheRiffLimit", Wav32Writer::Word::integer, 2, 3001,
                                                        20000, true }),
                          CaseName{});
