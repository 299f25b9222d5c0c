/*
 * Builds damaged files and unusual WAV kinds and checks how the tool reads or refuses them.
 * overwrite loads a file, lets a change function edit its bytes, and writes them back; cutTo,
 * setChunkSize and wavBytes supply those edits and hand-made files. The parameterised cases cut or
 * scribble over a 2 s stereo WAV, AIFF or FLAC. They expect status 1, one error line naming the
 * promised length, and no output file. Two single tests cover a huge data chunk size and 64-bit
 * float versus encoded WAV.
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
void overwrite (const juce::File& file, std::function<void (juce::MemoryBlock&)> change)
{
    auto bytes = contentsOf (file);
    change (bytes);
    // An ASSERT in a void helper only returns from the helper; the calling test goes on.
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
}

void cutTo (juce::MemoryBlock& bytes, double fraction)
{
    // Keeps the leading fraction of the bytes, rounded down, so 0.6 of 1000 bytes keeps 600.
    bytes.setSize (static_cast<size_t> (static_cast<double> (bytes.getSize()) * fraction));
}

// The 32-bit size field that follows a chunk id.
void setChunkSize (juce::MemoryBlock& bytes, const char* id, juce::uint32 size)
{
    const auto text = std::string (static_cast<const char*> (bytes.getData()), bytes.getSize());
    // The id is found by a plain search of the raw bytes, and its first occurrence is used.
    const auto at = text.find (id);
    ASSERT_NE (at, std::string::npos);
    // The offset of 4 skips the id; the size is copied in the machine's own byte order.
    std::memcpy (static_cast<char*> (bytes.getData()) + at + 4, &size, 4);
}

// A WAV file of the given format tag and depth, written byte by byte, as other programs write them.
juce::MemoryBlock wavBytes (int formatTag, int bits, int numChannels, const std::vector<double>& interleaved)
{
    juce::MemoryOutputStream out;
    // For example, 100 values at 4 bits make 50 bytes.
    const auto dataBytes = static_cast<int> (interleaved.size()) * bits / 8;
    out.write ("RIFF", 4);
    // The RIFF size counts everything after its own field: the rest of the 44-byte header (36
    // bytes) plus the data.
    out.writeInt (36 + dataBytes);
    out.write ("WAVEfmt ", 8);
    // A 16-byte fmt chunk, with the rate fixed at 48000 and the byte rate and block align derived
    // from the depth.
    out.writeInt (16);
    out.writeShort (static_cast<short> (formatTag));
    out.writeShort (static_cast<short> (numChannels));
    out.writeInt (48000);
    out.writeInt (48000 * numChannels * bits / 8);
    out.writeShort (static_cast<short> (numChannels * bits / 8));
    out.writeShort (static_cast<short> (bits));
    out.write ("data", 4);
    out.writeInt (dataBytes);
    // Each value is written as an 8-byte double, which is the actual sample format only for 64-bit
    // files.
    for (const auto sample : interleaved)
        out.writeDouble (sample);
    out.setPosition (44 + dataBytes); // formats of other depths carry zeros here: only the header is read
    return out.getMemoryBlock();
}
} // namespace

// A file that holds less audio than its header promises is refused, saying how much it holds,
// rather than rendered with silence in place of what is missing.
struct DamageCase
{
    // Becomes the gtest name of the instance.
    std::string name;
    // The extension picks the format in writeAudio.
    std::string suffix;
    std::function<void (juce::MemoryBlock&)> damage;
};

class DamagedInput : public ::testing::TestWithParam<DamageCase>
{
protected:
    TemporaryFolder folder;
};

TEST_P (DamagedInput, IsRefusedSayingHowMuchCanBeRead)
{
    const auto& damageCase = GetParam();
    const auto input = folder / ("in" + damageCase.suffix);
    // 2 s at 44100 Hz makes 88200 frames, the figure the expected message quotes.
    writeAudio (input, testSignal (2, 44100.0, 2.0), 44100.0, 16);
    overwrite (input, damageCase.damage);

    const auto result = ToolProcess::run ({ input.getFullPathName().toStdString(), folder.path ("out.wav") });
    EXPECT_EQ (result.exitCode, 1);
    const auto lines = ToolProcess::lines (result.err);
    ASSERT_EQ (lines.size(), 1u) << result.err;
    EXPECT_NE (
        lines[0].find ("is cut short or damaged: its header promises 88200 samples (2.00 s), but only the first"),
        std::string::npos)
        << lines[0];
    // The folder holds only the input, so no output was left behind.
    EXPECT_EQ (namesIn (folder.get()), (std::vector<std::string>{ "in" + damageCase.suffix }));
}

INSTANTIATE_TEST_SUITE_P (
    Cases, DamagedInput,
    ::testing::Values (DamageCase{ "WavCutShort", ".wav", [] (auto& bytes) { cutTo (bytes, 0.6); } },
                       DamageCase{ "WavOneFrameShort", ".wav",
                                   [] (auto& bytes) { bytes.setSize (bytes.getSize() - 4); } },
                       DamageCase{ "AiffCutShort", ".aiff", [] (auto& bytes) { cutTo (bytes, 0.6); } },
                       DamageCase{ "FlacCutShort", ".flac", [] (auto& bytes) { cutTo (bytes, 0.6); } },
                       DamageCase{ "FlacDamagedFrames", ".flac",
                                   [] (auto& bytes)
                                   {
                                       // Overwrites 64 bytes in the middle of the file, so the
                                       // header stays intact.
                                       for (size_t i = bytes.getSize() / 2; i < bytes.getSize() / 2 + 64; ++i)
                                           bytes[i] = 0x55;
                                   } }),
    [] (const ::testing::TestParamInfo<DamageCase>& tested) { return tested.param.name; });

// A header claiming gigabytes of audio in a small file is refused at once.
TEST (DamagedInputHeader, ClaimingGigabytesIsRefused)
{
    TemporaryFolder folder;
    writeAudio (folder / "in.wav", testSignal (1, 44100.0, 0.5), 44100.0, 16);
    // The file really holds 0.5 s, which is 22050 frames, while its data size now claims almost 4
    // GiB.
    overwrite (folder / "in.wav", [] (auto& bytes) { setChunkSize (bytes, "data", 0xFFFFFF00u); });

    const auto result = ToolProcess::run ({ folder.path ("in.wav"), folder.path ("out.wav") });
    EXPECT_EQ (result.exitCode, 1);
    EXPECT_NE (result.err.find ("but only the first 22050 (0.50 s) can be read"), std::string::npos) << result.err;
}

// 64-bit floating-point WAV is read, converted to 32-bit float on the way; a WAV of a kind the
// renderer cannot read says exactly what it holds.
TEST (WavSampleKinds, DoublesAreReadAndOtherKindsNamed)
{
    TemporaryFolder folder;
    std::vector<double> interleaved;
    for (int i = 0; i < 4800; ++i)
        for (const auto channel : { 0.0, 1.0 })
            interleaved.push_back (0.5 * std::sin (0.01 * i + channel) + 1.0e-12);
    // Format tag 3 at 64 bits, two channels.
    const auto doubles = wavBytes (3, 64, 2, interleaved);
    ASSERT_TRUE ((folder / "doubles.wav").replaceWithData (doubles.getData(), doubles.getSize()));

    // With power off, the output is expected to equal each input double converted to float.
    const auto rendered = ToolProcess::run ({ "--quiet", "--set", std::string (ParameterIds::power) + "=off",
                                              folder.path ("doubles.wav"), folder.path ("out.wav") });
    ASSERT_EQ (rendered.exitCode, 0) << rendered.err;
    const auto output = readAudio (folder / "out.wav");
    EXPECT_TRUE (output.isFloat);
    ASSERT_EQ (output.samples.getNumSamples(), 4800);
    for (int i = 0; i < 4800; ++i)
        for (int channel = 0; channel < 2; ++channel)
            ASSERT_EQ (output.samples.getSample (channel, i),
                       static_cast<float> (interleaved[(size_t)(i * 2 + channel)]));

    // Format tag 2 at 4 bits, the pair the expected message names.
    const auto adpcm = wavBytes (2, 4, 2, std::vector<double> (100, 0.0));
    ASSERT_TRUE ((folder / "adpcm.wav").replaceWithData (adpcm.getData(), adpcm.getSize()));
    const auto refused = ToolProcess::run ({ folder.path ("adpcm.wav"), folder.path ("out2.wav") });
    EXPECT_EQ (refused.exitCode, 1);
    EXPECT_NE (refused.err.find ("is a WAV file of encoded (format 2, 4-bit) samples, which cannot be read"),
               std::string::npos)
        << refused.err;
}
