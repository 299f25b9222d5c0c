/*
 * Tests how the processor saves and restores its state as a blob: a little-endian magic number, a
 * byte length, the XML text and one zero byte. blobWith builds blobs by hand so the header can
 * disagree with the data, and documentOf reads the text back out. The fixture tests cover a fresh
 * save, clamping and defaulting of values, keeping unknown children, and a list of blobs that must
 * leave the state untouched. The stored-format test restores files from DRAVLEN_STORED_DIR and
 * must get exactly the same values.
 */
#include "core/DravlenProcessor.h"
#include "presets/PresetCodec.h"
#include "presets/PresetFiles.h"

#include <gtest/gtest.h>

namespace
{
// The space after the declaration is part of the expected bytes, since saved documents are
// compared whole.
const juce::String declaration = R"(<?xml version="1.0" encoding="UTF-8"?> )";

// Every parameter at its default, with children in alphabetical id order, exactly as a fresh
// instance must write them.
const juce::String freshDocument =
    declaration
    + R"(<Dravlen_2_Lite><PARAM id="gainId" value="0.0"/><PARAM id="multibandId" value="50.0"/>)"
      R"(<PARAM id="multibandPowerId" value="1.0"/><PARAM id="parallelId" value="50.0"/>)"
      R"(<PARAM id="parallelPowerId" value="1.0"/><PARAM id="powerId" value="1.0"/>)"
      R"(<PARAM id="transientsId" value="50.0"/><PARAM id="transientsPowerId" value="1.0"/></Dravlen_2_Lite>)";

// The length is written as given, not measured, so a test can declare more, fewer or negative
// bytes. writeInt stores both header fields little-endian, and zeroByte = false leaves off the
// terminator.
juce::MemoryBlock blobWith (juce::uint32 magic, juce::int32 length, const std::string& bytes, bool zeroByte = true)
{
    juce::MemoryOutputStream out;
    out.writeInt (static_cast<int> (magic));
    out.writeInt (length);
    out.write (bytes.data(), bytes.size());
    if (zeroByte)
        out.writeByte (0);
    return out.getMemoryBlock();
}

// A well-formed blob: the length is the text's UTF-8 byte count, and the terminator follows the
// text.
juce::MemoryBlock blobFor (const juce::String& xmlText)
{
    return blobWith (0x21324356, static_cast<juce::int32> (xmlText.getNumBytesAsUTF8()), xmlText.toStdString());
}

// A blob around bytes that need not be valid text.
juce::MemoryBlock bytesBlob (const std::string& bytes)
{
    return blobWith (0x21324356, static_cast<juce::int32> (bytes.size()), bytes);
}

std::string repeated (const std::string& bytes, int times)
{
    std::string result;
    for (int i = 0; i < times; ++i)
        result += bytes;
    return result;
}

// Skips the 8 header bytes and drops the final byte, so the blob must end with exactly one
// terminator.
juce::String documentOf (const juce::MemoryBlock& blob)
{
    return juce::String::fromUTF8 (static_cast<const char*> (blob.getData()) + 8,
                                   static_cast<int> (blob.getSize()) - 9);
}

class StateTest : public ::testing::Test
{
protected:
    // Returns only the XML text of a fresh save, with header and terminator stripped.
    juce::String saved()
    {
        juce::MemoryBlock blob;
        processor.getStateInformation (blob);
        return documentOf (blob);
    }

    void restore (const juce::MemoryBlock& blob)
    {
        processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    }
    float value (const char* id) { return processor.getParameterManager().getRawValue (id); }

    DravlenProcessor processor;
};
} // namespace

TEST_F (StateTest, FreshInstanceSavesTheDocumentByteForByte)
{
    // Starting with 26 bytes of other data shows that getStateInformation replaces the block's
    // contents rather than appending to them.
    juce::MemoryBlock blob ("junk that must be replaced", 26);
    processor.getStateInformation (blob);

    const auto* bytes = static_cast<const juce::uint8*> (blob.getData());
    ASSERT_GT (blob.getSize(), 9u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x21324356u);
    // The length field counts only the text: the total size minus 8 header bytes and 1 terminator.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), blob.getSize() - 9);
    EXPECT_EQ (bytes[blob.getSize() - 1], 0);
    EXPECT_EQ (documentOf (blob), freshDocument);
    EXPECT_EQ (blob.getSize() - 9, static_cast<size_t> (freshDocument.getNumBytesAsUTF8()));
}

TEST_F (StateTest, SaveHoldsAChangeMadeJustBeforeIt)
{
    processor.getParameterManager().setRawValue ("gainId", -6.0f);
    // A value is written with one decimal place, so -6 becomes "-6.0".
    EXPECT_TRUE (saved().contains (R"(<PARAM id="gainId" value="-6.0"/>)"));
}

TEST_F (StateTest, RoundTripIntoASecondInstance)
{
    auto& manager = processor.getParameterManager();
    manager.setRawValue ("transientsId", 75.0f);
    manager.setRawValue ("multibandPowerId", 0.0f);
    manager.setRawValue ("gainId", 12.5f);

    juce::MemoryBlock blob;
    processor.getStateInformation (blob);

    DravlenProcessor second;
    second.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    // Five of the eight ids are compared, including all three that were changed.
    for (const auto* id : { "powerId", "transientsId", "multibandPowerId", "gainId", "parallelId" })
        EXPECT_EQ (second.getParameterManager().getRawValue (id), manager.getRawValue (id)) << id;
}

TEST_F (StateTest, RestoreClampsSnapsAndDefaultsValues)
{
    restore (blobFor (R"(<Dravlen_2_Lite><PARAM id="transientsId" value="200"/><PARAM id="multibandId" value="60"/>)"
                      R"(<PARAM id="parallelId" value="abc"/><PARAM id="gainId"/></Dravlen_2_Lite>)"));

    // 200 lies above the range and comes back as 100, and 60 comes back as 50. Text that is no
    // number reads as 0 rather than as parallel's default of 50. A missing value attribute gives
    // gain's default of 0.
    EXPECT_EQ (value ("transientsId"), 100.0f);
    EXPECT_EQ (value ("multibandId"), 50.0f);
    EXPECT_EQ (value ("parallelId"), 0.0f);
    EXPECT_EQ (value ("gainId"), 0.0f);
}

TEST_F (StateTest, AbsurdNumbersAreClampedNotOverflowed)
{
    restore (blobFor (
        R"(<Dravlen_2_Lite><PARAM id="gainId" value="1e4333333333"/><PARAM id="transientsId" value="-1e-0433333333"/></Dravlen_2_Lite>)"));
    // An exponent far too large in either direction still lands inside the range: gain at its top
    // of 48, transients at 0.
    EXPECT_EQ (value ("gainId"), 48.0f);
    EXPECT_EQ (value ("transientsId"), 0.0f);
}

TEST_F (StateTest, MissingValueMeansTheDefault)
{
    // Gain starts at 10, so the result shows that the restore set the default instead of keeping
    // the old value. A child that is missing entirely keeps the old value instead.
    processor.getParameterManager().setRawValue ("gainId", 10.0f);
    restore (blobFor (R"(<Dravlen_2_Lite><PARAM id="gainId"/></Dravlen_2_Lite>)"));
    EXPECT_EQ (value ("gainId"), 0.0f);
}

TEST_F (StateTest, LowerCaseRootIsAcceptedAndWrittenBackAsSpelled)
{
    restore (blobFor (R"(<dravlen_2_lite><PARAM id="transientsId" value="25.0"/></dravlen_2_lite>)"));
    EXPECT_EQ (value ("transientsId"), 25.0f);
    // The saved document reuses the restored root's spelling.
    EXPECT_TRUE (saved().startsWith (declaration + "<dravlen_2_lite>"));
}

// Starts with an unknown child and lists the rest out of alphabetical order; gain is the only
// parameter left out.
const juce::String everythingButGain =
    R"(<PARAM id="mystery" value="7"/><PARAM id="transientsId" value="25.0"/>)"
    R"(<PARAM id="powerId" value="1.0"/><PARAM id="transientsPowerId" value="1.0"/>)"
    R"(<PARAM id="multibandId" value="50.0"/><PARAM id="multibandPowerId" value="1.0"/>)"
    R"(<PARAM id="parallelId" value="50.0"/><PARAM id="parallelPowerId" value="1.0"/>)";

TEST_F (StateTest, MissingChildIsAppendedWithIdOnlyAndUnknownChildKept)
{
    restore (blobFor ("<Dravlen_2_Lite>" + everythingButGain + "</Dravlen_2_Lite>"));

    const auto& state = processor.getParameterManager().parameters.state;
    // Eight restored children, plus one appended after all of them for gain, carrying only its id.
    ASSERT_EQ (state.getNumChildren(), 9);
    EXPECT_EQ (state.getChild (0).getProperty ("id").toString(), "mystery");
    const auto appended = state.getChild (8);
    EXPECT_EQ (appended.getProperty ("id").toString(), "gainId");
    EXPECT_FALSE (appended.hasProperty ("value"));

    // The save carries the gain's value all the same, so reopening the project restores it.
    EXPECT_EQ (saved(), declaration + "<Dravlen_2_Lite>" + everythingButGain
                            + R"(<PARAM id="gainId" value="0.0"/></Dravlen_2_Lite>)");
}

TEST_F (StateTest, ParameterMissingFromTheStateKeepsItsValue)
{
    processor.getParameterManager().setRawValue ("gainId", 3.0f);
    restore (blobFor ("<Dravlen_2_Lite>" + everythingButGain + "</Dravlen_2_Lite>"));

    // Gain keeps 3.0 because no child names it, while transients takes the restored 25.0.
    EXPECT_EQ (value ("gainId"), 3.0f);
    EXPECT_EQ (value ("transientsId"), 25.0f);
    EXPECT_EQ (saved(), declaration + "<Dravlen_2_Lite>" + everythingButGain
                            + R"(<PARAM id="gainId" value="3.0"/></Dravlen_2_Lite>)");
}

TEST_F (StateTest, UnusableBlobsChangeNothing)
{
    const juce::String good = R"(<Dravlen_2_Lite><PARAM id="gainId" value="-12.0"/></Dravlen_2_Lite>)";

    struct Case
    {
        const char* what;
        juce::MemoryBlock blob;
    };
    // Each blob must be refused as a whole. "bad magic" differs from the good magic by one, and
    // "truncated utf-8" ends on a lone lead byte with no terminator.
    const Case cases[] = {
        { "header only", blobWith (0x21324356, 0, {}, false) },
        { "zero length", blobWith (0x21324356, 0, good.toStdString()) },
        { "negative length", blobWith (0x21324356, -5, good.toStdString()) },
        { "bad magic", blobWith (0x21324357, (int)good.getNumBytesAsUTF8(), good.toStdString()) },
        { "not xml", blobFor ("this is not xml at all") },
        { "other root", blobFor (R"(<SomethingElse><PARAM id="gainId" value="-12.0"/></SomethingElse>)") },
        { "empty", juce::MemoryBlock() },
        // The framework's XML reader would never return from this one.
        { "processing instruction inside",
          blobFor (R"(<Dravlen_2_Lite><PARAM id="gainId" value="-12.0"/><?x y?>(</Dravlen_2_Lite>)") },
        // A multi-byte character cut off by the end of the data, and a byte no UTF-8 text holds.
        { "truncated utf-8",
          blobWith (0x21324356, (int)good.getNumBytesAsUTF8() + 1, good.toStdString() + "\xf0", false) },
        { "invalid utf-8",
          blobWith (0x21324356, 62, "<Dravlen_2_Lite><PARAM id=\"gainId\" value=\"-1\xff\"/></Dravlen_2_Lite>") },
        // Overlong pairs the framework's check lets through; its string copies then overran their buffers.
        { "overlong utf-8 after a space", bytesBlob (" " + repeated ("\xc1\xaf", 40)) },
        { "overlong utf-8 in a value",
          bytesBlob ("<Dravlen_2_Lite><PARAM id=\"gainId\" value=\"-12\xc1\xaf\"/></Dravlen_2_Lite>") },
        // The framework's XML reader ran past the end of the text on these entity references.
        { "entity cut short", bytesBlob ("<Dravlen_2_Lite>x&#########") },
        { "entity in a value", blobFor (R"(<Dravlen_2_Lite><PARAM id="gainId" value="-12&#48;"/></Dravlen_2_Lite>)") },
        { "encoded surrogate",
          bytesBlob ("<Dravlen_2_Lite><PARAM id=\"gainId\" value=\"-12\xed\xa0\x80\"/></Dravlen_2_Lite>") },
    };

    // A non-default gain, so a restore that fell back to defaults would show 0 instead of 6.
    processor.getParameterManager().setRawValue ("gainId", 6.0f);
    const auto before = saved();

    // All cases run against one processor, so each check also shows that earlier cases left
    // nothing behind.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        restore (c.blob);
        EXPECT_EQ (value ("gainId"), 6.0f);
        EXPECT_EQ (saved(), before);
    }
}

TEST_F (StateTest, LengthBeyondTheDataIsCutToTheData)
{
    const juce::String text = R"(<Dravlen_2_Lite><PARAM id="gainId" value="-12.0"/></Dravlen_2_Lite>)";
    // A declared length far beyond the data is cut to what is there, and the text is still read.
    restore (blobWith (0x21324356, 100000, text.toStdString()));
    EXPECT_EQ (value ("gainId"), -12.0f);
}

TEST_F (StateTest, TextEndsAtTheFirstZeroByte)
{
    const juce::String text = R"(<Dravlen_2_Lite><PARAM id="gainId" value="-12.0"/></Dravlen_2_Lite>)";
    auto blob = blobWith (0x21324356, text.getNumBytesAsUTF8() + 20,
                          (text + juce::String::repeatedString ("x", 20)).toStdString());
    // Offset 8 plus the text length is the first 'x'. Zeroing it ends the text there, so the
    // twenty bytes after it are ignored despite the declared length.
    static_cast<char*> (blob.getData())[8 + text.getNumBytesAsUTF8()] = 0;
    restore (blob);
    EXPECT_EQ (value ("gainId"), -12.0f);
}

// A state and a preset written by an earlier build. Hosts and users keep these for years, so every
// later build must read them back to the very same values. DRAVLEN_WRITE_STORED_FIXTURES=1 writes
// them anew from the running build; only ever do that when the stored formats are meant to change.
namespace
{
// Most of these differ from the defaults, so a restore that fell back to defaults would not pass.
const std::vector<std::pair<const char*, float>> storedValues{
    { "powerId", 1.0f },          { "transientsId", 75.0f }, { "transientsPowerId", 0.0f }, { "multibandId", 25.0f },
    { "multibandPowerId", 1.0f }, { "parallelId", 100.0f },  { "parallelPowerId", 0.0f },   { "gainId", -4.5f },
};

juce::File storedFixture (const char* name)
{
    // DRAVLEN_STORED_DIR is a compile-time path; the files are read from it even right after
    // writing them.
    return juce::File (DRAVLEN_STORED_DIR).getChildFile (name);
}
} // namespace

TEST (StoredFormats, EarlierStateAndPresetRestoreToTheSameValues)
{
    if (juce::SystemStats::getEnvironmentVariable ("DRAVLEN_WRITE_STORED_FIXTURES", {}) == "1")
    {
        DravlenProcessor writer;
        for (const auto& [id, value] : storedValues)
            writer.getParameterManager().setRawValue (id, value);

        juce::MemoryBlock blob;
        writer.getStateInformation (blob);
        ASSERT_TRUE (storedFixture ("state.bin").replaceWithData (blob.getData(), blob.getSize()));

        // The preset holds each parameter's normalised value as getValue returns it, keyed by
        // paramID.
        PresetValues values;
        for (const auto* parameter : writer.getParameters())
            if (const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (parameter))
                values.emplace_back (ranged->paramID, ranged->getValue());

        // write reports success with a false result, hence ASSERT_FALSE.
        ASSERT_FALSE (PresetFiles::write (storedFixture ("preset.zlm2").getFullPathName().toStdString(),
                                          PresetCodec::encode (values)));
    }

    juce::MemoryBlock blob;
    ASSERT_TRUE (storedFixture ("state.bin").loadFileAsData (blob));
    DravlenProcessor fromState;
    fromState.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));

    DravlenProcessor fromPreset;
    const auto presetText = PresetFiles::read (storedFixture ("preset.zlm2").getFullPathName().toStdString());
    ASSERT_TRUE (presetText.ok()) << presetText.error().message;
    // decode is told how many parameters the manager holds.
    const auto presetValues =
        PresetCodec::decode (presetText.value(), static_cast<size_t> (fromPreset.getParameterManager().size()));
    ASSERT_TRUE (presetValues.ok());
    fromPreset.getParameterManager().applySetting (presetValues.value());

    for (const auto& [id, value] : storedValues)
    {
        SCOPED_TRACE (id);
        // Exact equality: the state and the preset must each restore every stored value to the
        // same float.
        EXPECT_EQ (fromState.getParameterManager().getRawValue (id), value);
        EXPECT_EQ (fromPreset.getParameterManager().getRawValue (id), value);
    }
}
