/*
 * Tests the 32-bit integer AIFF writer. Each case writes known integer samples and then checks
 * every header field at its byte offset. It runs outside tools on the file, compares their decodes
 * and the renderer's own with the written integers, and reopens the file to read its rate. A
 * second test gives the writer a size one short of what the data needs and expects the block write
 * to fail.
 */
#include "audiofile/Aiff32Writer.h"

#include "CaseNames.h"
#include "JuceScratchFolder.h"
#include "Words32Samples.h"

#include <gtest/gtest.h>

namespace
{
juce::uint32 bigEndian32 (const juce::MemoryBlock& bytes, size_t at)
{
    const auto* b = static_cast<const unsigned char*> (bytes.getData()) + at;
    // AIFF stores numbers big-endian: the bytes 00 00 00 12 give 18.
    return (juce::uint32)b[0] << 24 | (juce::uint32)b[1] << 16 | (juce::uint32)b[2] << 8 | b[3];
}

juce::uint16 bigEndian16 (const juce::MemoryBlock& bytes, size_t at)
{
    const auto* b = static_cast<const unsigned char*> (bytes.getData()) + at;
    return static_cast<juce::uint16> (b[0] << 8 | b[1]);
}

std::string idAt (const juce::MemoryBlock& bytes, size_t at)
{
    // Each chunk id is four ASCII bytes, compared as they are.
    return std::string (static_cast<const char*> (bytes.getData()) + at, 4);
}

struct Aiff32Case
{
    std::string name;
    int numChannels = 0;
    int frames = 0;
    double sampleRate = 0.0;
    std::string extendedRate; // the COMM chunk's 80-bit rate, as hex
};

class Aiff32 : public ::testing::TestWithParam<Aiff32Case>
{
protected:
    // Each test gets its own scratch folder.
    JuceScratchFolder folder;
};
} // namespace

// A 32-bit integer AIFF file is FORM, COMM and SSND with the right sizes, counts and exact rate;
// sox and ffmpeg read it without a warning, and they and the renderer's own reader decode exactly
// the integers written, the extremes too.
TEST_P (Aiff32, HeaderIsCompleteAndEveryReaderAgrees)
{
    const auto& tested = GetParam();
    const auto file = folder / "out.aiff";
    const auto words = Words32Samples::integers (tested.numChannels, tested.frames);
    {
        // The inner block ends the writer's life before the file is read back.
        auto writer = Aiff32Writer::create (file.createOutputStream(), tested.sampleRate, tested.numChannels);
        ASSERT_TRUE (Words32Samples::writeInBlocks (*writer, words));
    }

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    // Each sample takes 4 bytes: mono with 4567 frames gives 18268 bytes.
    const auto dataBytes = static_cast<juce::uint32> (tested.frames * tested.numChannels * 4);
    // The 54 header bytes are 12 for FORM, its size and its type, 26 for COMM (an 8-byte chunk
    // header and an 18-byte body) and 16 for the SSND chunk header, offset and block size.
    ASSERT_EQ (bytes.getSize(), 54u + dataBytes);
    EXPECT_EQ (idAt (bytes, 0), "FORM");
    // The FORM size leaves out its own id and size field, 8 bytes.
    EXPECT_EQ (bigEndian32 (bytes, 4), bytes.getSize() - 8);
    EXPECT_EQ (idAt (bytes, 8), "AIFF");
    EXPECT_EQ (idAt (bytes, 12), "COMM");
    // The COMM body holds the channels (2 bytes), frames (4), bits (2) and rate (10), 18 bytes in
    // all.
    EXPECT_EQ (bigEndian32 (bytes, 16), 18u);
    EXPECT_EQ (bigEndian16 (bytes, 20), tested.numChannels);
    EXPECT_EQ (bigEndian32 (bytes, 22), static_cast<juce::uint32> (tested.frames));
    EXPECT_EQ (bigEndian16 (bytes, 26), 32);
    // The 10 rate bytes at offsets 28 to 37, written as hex with no separators.
    EXPECT_EQ (juce::String::toHexString (static_cast<const char*> (bytes.getData()) + 28, 10, 0).toStdString(),
               tested.extendedRate);
    EXPECT_EQ (idAt (bytes, 38), "SSND");
    // The SSND size counts the 8 bytes of offset and block size as well as the samples.
    EXPECT_EQ (bigEndian32 (bytes, 42), dataBytes + 8);
    EXPECT_EQ (bigEndian32 (bytes, 46), 0u);
    EXPECT_EQ (bigEndian32 (bytes, 50), 0u);

    for (const auto& command : { "sox --i " + OutsideTools::quoted (file.getFullPathName().toStdString()),
                                 "sox " + OutsideTools::quoted (file.getFullPathName().toStdString()) + " -n" })
    {
        const auto checked = OutsideTools::run (command);
        EXPECT_EQ (checked.exitCode, 0) << command << "\n" << checked.output;
        // An exit code of 0 is not enough: any warning in the output also fails the case.
        EXPECT_EQ (checked.output.find ("WARN"), std::string::npos) << command << "\n" << checked.output;
    }
    Words32Samples::expectToolsAndOwnReaderDecode (file, words, tested.numChannels, true);

    auto opened = AudioFiles::openInput (file);
    ASSERT_TRUE (opened.succeeded()) << opened.getError();
    // The rate read back must equal the written one exactly.
    EXPECT_EQ (opened->reader->sampleRate, tested.sampleRate);
}

INSTANTIATE_TEST_SUITE_P (Cases, Aiff32,
                          ::testing::Values (Aiff32Case{ "Mono44100", 1, 4567, 44100.0, "400eac44000000000000" },
                                             Aiff32Case{ "Stereo48000", 2, 48000, 48000.0, "400ebb80000000000000" },
                                             Aiff32Case{ "Stereo8000", 2, 3001, 8000.0, "400bfa00000000000000" }),
                          CaseName{});

// AIFF's sizes are 32 bits: a write that would take the file past them is refused, so the file is
// never used with sizes that wrapped round.
TEST (Aiff32Size, RefusesAWritePastIt)
{
    JuceScratchFolder folder;
    const auto words = Words32Samples::integers (2, 2000);
    // The last argument is one less than 46 + 2000 * 8, the FORM size that 2000 stereo frames give
    // (the file size less 8, as checked above).
    auto writer = Aiff32Writer::create ((folder / "big.aiff").createOutputStream(), 48000.0, 2, 46 + 2000 * 8 - 1);
    // The write must be refused rather than go past that size.
    EXPECT_FALSE (Words32Samples::writeInBlocks (*writer, words));
}
