/*
 * Builds WAV, RF64, AIFF and AIFC files byte by byte and checks that the tool reads each to the
 * exact stereo samples they hold. It also checks that damaged headers are refused and that a
 * power-off render returns integer input unchanged. Bytes appends fields in a chosen byte order;
 * samples() encodes the shared four frames; wavFormat, wav, rf64 and aiff put chunks around them.
 * Each LayoutCase pairs one builder with a file name, a tolerance and the note the summary must
 * print, and InputLayouts runs the tool on every case.
 */
#include "CliTestSupport.h"
#include "ToolProcess.h"

#include "core/ParameterTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

using namespace CliTesting;

namespace
{
// Switching the power off leaves the samples untouched, so the output can be compared to the
// frames directly.
const std::string powerOff = std::string (ParameterIds::power) + "=off";

// Bytes of a file as other programs lay them out, built chunk by chunk.
class Bytes
{
public:
    // Writes exactly four bytes, so the argument must hold at least four characters; every method
    // returns the builder so calls chain.
    Bytes& text (const char* fourBytes)
    {
        out.write (fourBytes, 4);
        return *this;
    }
    Bytes& u16 (int value, bool bigEndian)
    {
        // Only the low 16 bits are written; writeShort is little-endian, so bigEndian picks the
        // other byte order.
        bigEndian ? out.writeShortBigEndian (static_cast<short> (value)) : out.writeShort (static_cast<short> (value));
        return *this;
    }
    Bytes& u32 (juce::uint32 value, bool bigEndian)
    {
        bigEndian ? out.writeIntBigEndian (static_cast<int> (value)) : out.writeInt (static_cast<int> (value));
        return *this;
    }
    Bytes& raw (const std::vector<unsigned char>& bytes)
    {
        out.write (bytes.data(), bytes.size());
        return *this;
    }
    // An AIFF header's 80-bit extended float of a whole-numbered rate.
    Bytes& extended (double rate)
    {
        // frexp gives rate = mantissa * 2^exponent with the mantissa in [0.5, 1), while the
        // extended format stores 1.f * 2^(E - 16383). Hence E = 16383 + exponent - 1: for 44100 =
        // 0.6729 * 2^16 that is 16398.
        int exponent = 0;
        const auto mantissa = std::frexp (rate, &exponent);
        u16 (16383 + exponent - 1, true);
        // Scaling the mantissa by 2^64 puts its leading bit in the top bit, which is the explicit
        // integer bit the extended format keeps. High word first.
        const auto bits = static_cast<juce::uint64> (std::ldexp (mantissa, 64));
        u32 (static_cast<juce::uint32> (bits >> 32), true);
        return u32 (static_cast<juce::uint32> (bits), true);
    }
    // Returns a copy of everything written so far.
    juce::MemoryBlock block() const { return out.getMemoryBlock(); }

private:
    juce::MemoryOutputStream out;
};

// Four stereo frames with both full scales, zero and small steps; what each layout encodes.
const std::vector<std::vector<double>> frames{
    { 32767.0 / 32768.0, -1.0 }, { 0.0, 1.0 / 32768.0 }, { -0.5, 0.25 }, { -1.0 / 32768.0, 12345.0 / 32768.0 }
};

// Encodes the frames at a given width, order and type, channel by channel within each frame. All
// frames are multiples of 1/32768, so 16, 24 and 32-bit integers and both floats hold them
// exactly.
std::vector<unsigned char> samples (int bytes, bool bigEndian, bool isFloat)
{
    std::vector<unsigned char> data;
    for (const auto& frame : frames)
        for (const auto value : frame)
        {
            juce::uint64 bits = 0;
            // Four float bytes carry the bits of a single; eight carry the double itself.
            if (isFloat && bytes == 4)
            {
                const auto single = static_cast<float> (value);
                juce::uint32 word = 0;
                std::memcpy (&word, &single, 4);
                bits = word;
            }
            else if (isFloat)
                std::memcpy (&bits, &value, 8);
            else
                bits = static_cast<juce::uint64> (static_cast<juce::int64> (std::ldexp (value, bytes * 8 - 1)));
            // Integers are value * 2^(width - 1), truncated toward zero. At 16 bits -1.0 gives
            // -32768 and 32767/32768 gives 32767. At 8 bits 1/32768 truncates to 0 and 12345/32768
            // to 48, which is why that case allows 1/128.
            for (int i = 0; i < bytes; ++i)
                data.push_back (static_cast<unsigned char> (bits >> (8 * (bigEndian ? bytes - 1 - i : i))));
        }
    return data;
}

Bytes& wavFormat (Bytes& bytes, int tag, int bits)
{
    // Block align and byte rate follow from two channels at bits / 8 bytes each, for example 4 and
    // 176400 for 16 bits.
    const auto align = 2 * bits / 8;
    return bytes.text ("fmt ")
        .u32 (16, false)
        .u16 (tag, false)
        .u16 (2, false)
        .u32 (44100, false)
        .u32 (44100u * static_cast<juce::uint32> (align), false)
        .u16 (align, false)
        .u16 (bits, false);
}

juce::MemoryBlock wav (int tag, int bits, juce::uint32 dataSize, bool listFirst = false)
{
    Bytes bytes;
    // The RIFF size equals dataSize when that is 0 or all ones, so both fields give no length.
    // Otherwise it is a fixed 100, whatever the file's length.
    bytes.text ("RIFF").u32 (dataSize == 0 || dataSize == 0xFFFFFFFFu ? dataSize : 100, false).text ("WAVE");
    if (listFirst)
        bytes.text ("LIST").u32 (5, false).raw ({ 'I', 'N', 'F', 'O', 'x', 0 }); // odd size, one pad byte
    // The callers pass a dataSize equal to the sample bytes, for example 4 frames * 2 channels * 2
    // bytes = 16, or one of the two no-length values.
    wavFormat (bytes, tag, bits).text ("data").u32 (dataSize, false);
    auto data = samples (bits / 8, false, tag == 3);
    // XOR with 0x80 moves two's complement to offset binary: -128 becomes 0x00 and 0 becomes 0x80.
    if (bits == 8) // unsigned, 128 for zero
        for (auto& byte : data)
            byte ^= 0x80;
    return bytes.raw (data).block();
}

juce::MemoryBlock wav16 (juce::uint32 dataSize, bool listFirst = false)
{
    return wav (1, 16, dataSize, listFirst);
}

juce::MemoryBlock rf64()
{
    Bytes bytes;
    // In RF64 the 32-bit RIFF and data sizes are all ones; the real sizes come from ds64.
    bytes.text ("RF64").u32 (0xFFFFFFFFu, false).text ("WAVE");
    // ds64 holds 28 bytes: a 64-bit RIFF size of 0, a 64-bit data size of 16 as two little-endian
    // words, and a 64-bit frame count of 4. It then closes with a table length of 0.
    bytes.text ("ds64").u32 (28, false).u32 (0, false).u32 (0, false).u32 (16, false).u32 (0, false);
    bytes.u32 (4, false).u32 (0, false).u32 (0, false);
    wavFormat (bytes, 1, 16).text ("data").u32 (0xFFFFFFFFu, false);
    return bytes.raw (samples (2, false, false)).block();
}

juce::MemoryBlock aiff (const char* compression, int bits, bool soundFirst = false, bool extraChunk = false)
{
    // Rounds widths up to whole bytes, so a 12-bit file stores each sample in two bytes.
    const auto bytesPerSample = (bits + 7) / 8;
    // Only fl32 and fl64 start with f; only sowt stores samples little-endian.
    const auto isFloat = compression[0] == 'f' || compression[0] == 'F';
    const auto littleEndian = std::string (compression) == "sowt";
    const auto data = samples (bytesPerSample, ! littleEndian, isFloat);
    const auto isAifc = std::string (compression) != "AIFF";

    Bytes comm;
    // COMM is 18 bytes in AIFF (channels, frames, bits and a 10-byte rate). AIFC adds 6 bytes: the
    // four-character compression type and a two-byte empty name.
    comm.text ("COMM").u32 (isAifc ? 24 : 18, true).u16 (2, true).u32 (4, true).u16 (bits, true).extended (44100.0);
    if (isAifc)
        comm.text (compression).raw ({ 0, 0 }); // an empty name
    Bytes sound;
    // SSND's size counts its offset and block size words, both 0, before the sample bytes.
    sound.text ("SSND").u32 (static_cast<juce::uint32> (8 + data.size()), true).u32 (0, true).u32 (0, true).raw (data);

    Bytes bytes;
    // The FORM size is a fixed 1000, not the file's length, so reading depends on the chunk sizes.
    bytes.text ("FORM").u32 (1000, true).text (isAifc ? "AIFC" : "AIFF");
    if (isAifc)
        bytes.text ("FVER").u32 (4, true).u32 (0xA2805140u, true);
    if (extraChunk)
        bytes.text ("ANNO").u32 (3, true).raw ({ 'h', 'i', '!', 0 });
    // soundFirst swaps the order so that SSND comes before COMM.
    const auto first = soundFirst ? sound.block() : comm.block();
    const auto second = soundFirst ? comm.block() : sound.block();
    bytes.raw ({ static_cast<const unsigned char*> (first.getData()),
                 static_cast<const unsigned char*> (first.getData()) + first.getSize() });
    bytes.raw ({ static_cast<const unsigned char*> (second.getData()),
                 static_cast<const unsigned char*> (second.getData()) + second.getSize() });
    return bytes.block();
}

struct LayoutCase
{
    std::string name;
    std::string fileName;
    std::function<juce::MemoryBlock()> bytes;
    // Used as the EXPECT_NEAR tolerance, so 0 demands the exact value.
    double quantum; // the exactness the layout's sample type allows
    // Empty means the summary must contain no note at all.
    std::string note;
};

class InputLayouts : public ::testing::TestWithParam<LayoutCase>
{
protected:
    TemporaryFolder folder;
};
} // namespace

// Every chunk order and sample type other programs write is read to the exact samples it holds;
// a header that gives no length is read to the end of the file, and the summary says so.
TEST_P (InputLayouts, AreReadToTheExactSamples)
{
    const auto& layoutCase = GetParam();
    const auto bytes = layoutCase.bytes();
    const auto input = folder / layoutCase.fileName;
    ASSERT_TRUE (input.replaceWithData (bytes.getData(), bytes.getSize()));

    // --float writes a float output, so no requantisation blurs the comparison with the frames.
    const auto result = ToolProcess::run (
        { "--float", "--set", powerOff, input.getFullPathName().toStdString(), folder.path ("out.wav") });
    ASSERT_EQ (result.exitCode, 0) << result.err;
    // A readable layout must produce nothing on stderr, warnings included.
    EXPECT_EQ (result.err, "");
    if (layoutCase.note.empty())
        EXPECT_EQ (result.out.find ("note:"), std::string::npos) << result.out;
    else
        EXPECT_NE (result.out.find ("note: " + layoutCase.note), std::string::npos) << result.out;

    const auto output = readAudio (folder / "out.wav");
    ASSERT_EQ (output.samples.getNumChannels(), 2);
    // Every builder stores four frames, so any other length means the header or the chunk walk was
    // read wrongly.
    ASSERT_EQ (output.samples.getNumSamples(), static_cast<int> (frames.size()));
    EXPECT_EQ (output.sampleRate, 44100.0);
    for (size_t i = 0; i < frames.size(); ++i)
        for (int channel = 0; channel < 2; ++channel)
            EXPECT_NEAR (output.samples.getSample (channel, static_cast<int> (i)), frames[i][(size_t)channel],
                         layoutCase.quantum)
                << "frame " << i << " channel " << channel;
}

// Each case's name becomes its test name, so names must be unique and valid identifiers.
// AifcNamedAif puts an AIFC body under an .aif name.
INSTANTIATE_TEST_SUITE_P (
    Cases, InputLayouts,
    ::testing::Values (
        LayoutCase{ "Wav16", "in.wav", [] { return wav16 (16); }, 0.0, "" },
        LayoutCase{ "WavListChunkOfOddSizeFirst", "in.wav", [] { return wav16 (16, true); }, 0.0, "" },
        LayoutCase{ "Wav8BitUnsigned", "in.wav", [] { return wav (1, 8, 8); }, 1.0 / 128.0, "" },
        LayoutCase{ "Wav24", "in.wav", [] { return wav (1, 24, 24); }, 0.0, "" },
        LayoutCase{ "WavDouble", "in.wav", [] { return wav (3, 64, 64); }, 0.0, "" },
        LayoutCase{ "WavSizesZero", "in.wav", [] { return wav16 (0); }, 0.0, "the header gives no length (0)" },
        LayoutCase{ "WavSizesAllOnes", "in.wav", [] { return wav16 (0xFFFFFFFFu); }, 0.0,
                    "the header gives no length (0xFFFFFFFF)" },
        LayoutCase{ "Rf64", "in.wav", [] { return rf64(); }, 0.0, "" },
        LayoutCase{ "Aiff16", "in.aif", [] { return aiff ("AIFF", 16); }, 0.0, "" },
        LayoutCase{ "AiffSoundBeforeFormat", "in.aiff", [] { return aiff ("AIFF", 16, true, true); }, 0.0, "" },
        LayoutCase{ "Aiff12Bit", "in.aiff", [] { return aiff ("AIFF", 12); }, 0.0, "" },
        LayoutCase{ "AifcNone", "in.aifc", [] { return aiff ("NONE", 16); }, 0.0, "" },
        LayoutCase{ "AifcSowt", "in.aifc", [] { return aiff ("sowt", 16, false, true); }, 0.0, "" },
        LayoutCase{ "AifcIn24", "in.aifc", [] { return aiff ("in24", 24); }, 0.0, "" },
        LayoutCase{ "AifcIn32", "in.aifc", [] { return aiff ("in32", 32); }, 0.0, "" },
        LayoutCase{ "AifcFl32", "in.aifc", [] { return aiff ("fl32", 32); }, 0.0, "" },
        LayoutCase{ "AifcFl64", "in.aifc", [] { return aiff ("fl64", 64, true); }, 0.0, "" },
        LayoutCase{ "AifcNamedAif", "in.aif", [] { return aiff ("sowt", 16); }, 0.0, "" }),
    [] (const ::testing::TestParamInfo<LayoutCase>& tested) { return tested.param.name; });

// A chunk before the audio that claims more bytes than the file holds hides where the audio is:
// the file is refused and nothing is written, in either container.
TEST (InputLayoutDamage, AChunkRunningPastTheEndIsRefused)
{
    TemporaryFolder folder;
    // Takes the bytes by value and overwrites a 32-bit size with 100000 in the container's byte
    // order.
    const auto overrun = [] (juce::MemoryBlock bytes, size_t sizeAt, bool bigEndian)
    {
        const juce::uint32 size = 100000;
        const auto word = bigEndian ? juce::ByteOrder::swapIfLittleEndian (size) : size;
        std::memcpy (static_cast<char*> (bytes.getData()) + sizeAt, &word, 4);
        return bytes;
    };
    const std::vector<std::pair<std::string, juce::MemoryBlock>> cases{
        { "in.aiff", overrun (aiff ("AIFF", 16, false, true), 16, true) },  // ANNO before COMM
        { "in.aifc", overrun (aiff ("NONE", 16, false, false), 16, true) }, // FVER
        { "in.wav", overrun (wav16 (16, true), 16, false) },                // LIST
    };

    for (const auto& [name, bytes] : cases)
    {
        SCOPED_TRACE (name);
        ASSERT_TRUE ((folder / name).replaceWithData (bytes.getData(), bytes.getSize()));
        const auto result = ToolProcess::run ({ folder.path (name), folder.path ("out.wav") });
        EXPECT_EQ (result.exitCode, 1);
        EXPECT_NE (result.err.find ("chunk claims 100000 bytes, but only"), std::string::npos) << result.err;
        EXPECT_FALSE ((folder / "out.wav").exists());
        (folder / name).deleteFile();
    }
}

// With the power off the output is the input, sample for sample, in every integer format:
// both full scales included.
TEST (PowerOff, NullsAgainstTheInputInEveryIntegerFormat)
{
    TemporaryFolder folder;
    const std::vector<std::pair<std::string, int>> formats{ { "wav", 8 },   { "wav", 16 },  { "wav", 24 },
                                                            { "aiff", 8 },  { "aiff", 16 }, { "aiff", 24 },
                                                            { "flac", 16 }, { "flac", 24 } };

    for (const auto& [suffix, bits] : formats)
    {
        SCOPED_TRACE (suffix + " " + std::to_string (bits));
        const auto input = folder / ("in" + std::to_string (bits) + "." + suffix);
        const auto output = folder / ("out" + std::to_string (bits) + "." + suffix);
        // One step of the chosen depth in a 32-bit left-justified sample, for example 2^16 at 16
        // bits; masking with ~(step - 1) keeps only values that depth can hold.
        const auto step = 1u << (32 - bits);

        // Left-justified 32-bit integers, as the framework's readers and writers exchange them.
        std::vector<std::vector<int>> written (2, std::vector<int> (1000));
        // Seeding by the depth makes each format's samples the same on every run.
        juce::Random random (bits);
        for (auto& channel : written)
        {
            for (auto& sample : channel)
                sample = static_cast<int> (static_cast<juce::uint32> (random.nextInt()) & ~(step - 1));
            // Frames 0 to 3 force the largest positive value, the most negative value, zero and
            // one step into every file.
            channel[0] = static_cast<int> (0x80000000u - step);
            channel[1] = static_cast<int> (0x80000000u);
            channel[2] = 0;
            channel[3] = static_cast<int> (step);
        }
        const int* channels[] = { written[0].data(), written[1].data() };
        {
            juce::AudioFormatManager manager;
            manager.registerBasicFormats();
            auto* format = manager.findFormatForFileExtension (suffix);
            std::unique_ptr<juce::AudioFormatWriter> writer (
                format->createWriterFor (input.createOutputStream().release(), 44100.0, 2, bits, {}, 0));
            ASSERT_NE (writer, nullptr);
            ASSERT_TRUE (writer->write (channels, 1000));
        }

        const auto result = ToolProcess::run ({ "--quiet", "--set", powerOff, input.getFullPathName().toStdString(),
                                                output.getFullPathName().toStdString() });
        ASSERT_EQ (result.exitCode, 0) << result.err;

        juce::AudioFormatManager manager;
        manager.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (manager.createReaderFor (output));
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (static_cast<int> (reader->bitsPerSample), bits);
        std::vector<std::vector<int>> read (2, std::vector<int> (1000));
        int* readChannels[] = { read[0].data(), read[1].data() };
        // Reads 1000 frames from the file's start into the start of both buffers.
        ASSERT_TRUE (reader->readSamples (readChannels, 2, 0, 0, 1000));
        EXPECT_EQ (read, written);
    }
}

// A rate no recording has (here an infinite one in the AIFF header's extended float) is refused
// with the rate named, not handed to the meters and the processor.
TEST (InputLayoutDamage, AnImpossibleSampleRateIsRefused)
{
    TemporaryFolder folder;
    auto bytes = aiff ("AIFF", 16);
    // Offset 28 follows FORM header 12 + COMM id and size 8 + channels 2 + frames 4 + bits 2, so
    // these two bytes are the start of the extended rate.
    bytes[28] = static_cast<char> (0x7F); // the rate's sign and exponent: all ones
    bytes[29] = static_cast<char> (0xFF);
    ASSERT_TRUE ((folder / "in.aiff").replaceWithData (bytes.getData(), bytes.getSize()));

    const auto result = ToolProcess::run ({ folder.path ("in.aiff"), folder.path ("out.wav") });
    EXPECT_EQ (result.exitCode, 1);
    EXPECT_NE (result.err.find ("Hz can be rendered"), std::string::npos) << result.err;
    EXPECT_FALSE ((folder / "out.wav").exists());
}
