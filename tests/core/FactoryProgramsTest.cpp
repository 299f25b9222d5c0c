#include "core/DravlenProcessor.h"

#include <gtest/gtest.h>

namespace
{
// Two presets that differ from the defaults and from each other in every amount and the gain.
std::vector<FactoryPrograms::Program> twoPrograms()
{
    return { { "Soft", { { "transientsId", 0.25f }, { "gainId", 0.25f } } },
             { "Loud", { { "transientsId", 1.0f }, { "parallelPowerId", 0.0f }, { "gainId", 0.75f } } } };
}

juce::MemoryBlock stateOf (DravlenProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

// Runs blocks of 32 frames at 48 kHz for the given seconds of audio.
void runAudio (DravlenProcessor& processor, double seconds)
{
    juce::AudioBuffer<float> buffer (2, 32);
    juce::MidiBuffer midi;

    for (int block = 0; block < juce::roundToInt (seconds * 48000.0 / 32.0); ++block)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
    }
}

class FactoryProgramList : public ::testing::Test
{
protected:
    // A host runs a plug-in as soon as it is inserted, before anyone can choose a program.
    FactoryProgramList()
    {
        processor.prepareToPlay (48000.0, 32);
        runAudio (processor, 0.001);
    }

    float raw (const char* id) { return processor.getParameterManager().getRawValue (id); }

    DravlenProcessor processor{ {}, twoPrograms() };
};
} // namespace

TEST (FactoryPrograms, WithoutPresetsTheHostSeesOneUnnamedProgram)
{
    DravlenProcessor processor;
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "");

    const auto before = stateOf (processor);
    processor.setCurrentProgram (0);
    processor.setCurrentProgram (5);
    EXPECT_EQ (stateOf (processor), before);
}

TEST_F (FactoryProgramList, NamesThePresetsInOrder)
{
    EXPECT_EQ (processor.getNumPrograms(), 2);
    EXPECT_EQ (processor.getProgramName (0), "Soft");
    EXPECT_EQ (processor.getProgramName (1), "Loud");
    EXPECT_EQ (processor.getProgramName (2), "");
    EXPECT_EQ (processor.getProgramName (-1), "");
}

// The same parameter changes as loading a preset file from the editor: named parameters take their
// value, the others their default; the saved state is byte for byte the same.
TEST_F (FactoryProgramList, ChoosingOneSetsTheParametersAsLoadingThePresetDoes)
{
    processor.getParameterManager().setRawValue ("multibandId", 100.0f);
    processor.setCurrentProgram (1);
    EXPECT_EQ (processor.getCurrentProgram(), 1);

    DravlenProcessor loadedByButton;
    loadedByButton.getParameterManager().applySetting (twoPrograms()[1].normalisedValues);

    EXPECT_EQ (raw ("transientsId"), 100.0f);
    EXPECT_EQ (raw ("parallelPowerId"), 0.0f);
    EXPECT_EQ (raw ("multibandId"), 50.0f);
    EXPECT_EQ (stateOf (processor), stateOf (loadedByButton));
}

TEST_F (FactoryProgramList, ChoosingTheCurrentProgramAgainKeepsLaterEdits)
{
    processor.setCurrentProgram (1);
    processor.getParameterManager().setRawValue ("gainId", -6.0f);

    processor.setCurrentProgram (1);
    EXPECT_FLOAT_EQ (raw ("gainId"), -6.0f);
}

TEST_F (FactoryProgramList, AnIndexOutOfRangeChangesNothing)
{
    const auto before = stateOf (processor);
    processor.setCurrentProgram (2);
    processor.setCurrentProgram (-1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (stateOf (processor), before);
}

// A host that restores a project and then sends the program it remembers: the restored values stay,
// whether the instance is the one that saved or a fresh one, and the program becomes current.
TEST_F (FactoryProgramList, AProgramSentRightAfterARestoreKeepsTheRestoredValues)
{
    processor.setCurrentProgram (1);
    processor.getParameterManager().setRawValue ("gainId", -6.0f);
    const auto saved = stateOf (processor);

    for (const auto sameInstance : { true, false })
    {
        SCOPED_TRACE (sameInstance ? "same instance" : "fresh instance");
        DravlenProcessor fresh{ {}, twoPrograms() };
        auto& restoring = sameInstance ? processor : fresh;

        restoring.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
        restoring.setCurrentProgram (1);

        EXPECT_EQ (stateOf (restoring), saved);
        EXPECT_EQ (restoring.getCurrentProgram(), 1);
    }
}

// Ardour restoring a project sends the program it remembers to the fresh instance first and then
// restores the state: the program must not take effect either.
TEST (FactoryPrograms, AProgramSentBeforeAnyAudioOnlyBecomesCurrent)
{
    DravlenProcessor processor{ {}, twoPrograms() };
    processor.prepareToPlay (48000.0, 32);

    processor.setCurrentProgram (1);
    EXPECT_EQ (processor.getParameterManager().getRawValue ("transientsId"), 50.0f);
    EXPECT_EQ (processor.getCurrentProgram(), 1);

    runAudio (processor, 0.001);
    processor.setCurrentProgram (0);
    EXPECT_EQ (processor.getParameterManager().getRawValue ("transientsId"), 25.0f);
}

// A host that restores, starts playing and then sends its program (Ardour's order) is still the host.
TEST_F (FactoryProgramList, AProgramSentAfterAMomentOfAudioIsStillHeld)
{
    const auto saved = stateOf (processor);
    processor.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    runAudio (processor, 0.5);

    processor.setCurrentProgram (1);
    EXPECT_EQ (raw ("transientsId"), 50.0f);
    EXPECT_EQ (processor.getCurrentProgram(), 1);
}

// Seconds of audio after the restore, a program chosen is the user's choice and applies.
TEST_F (FactoryProgramList, AProgramChosenLaterApplies)
{
    const auto saved = stateOf (processor);
    processor.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    runAudio (processor, FactoryPrograms::holdSeconds + 0.1);

    processor.setCurrentProgram (1);
    EXPECT_EQ (raw ("transientsId"), 100.0f);
}

// Only the first program change after a restore is held: a second one is the user's.
TEST_F (FactoryProgramList, OnlyTheFirstChangeAfterARestoreIsHeld)
{
    const auto saved = stateOf (processor);
    processor.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));

    processor.setCurrentProgram (1);
    EXPECT_EQ (raw ("transientsId"), 50.0f);
    processor.setCurrentProgram (0);
    EXPECT_EQ (raw ("transientsId"), 25.0f);
}

// A blob the processor refuses restores nothing, so it holds nothing back either.
TEST_F (FactoryProgramList, ARefusedStateHoldsNothingBack)
{
    const char notAState[] = "not a state of this plug-in";
    processor.setStateInformation (notAState, sizeof (notAState));

    processor.setCurrentProgram (1);
    EXPECT_EQ (raw ("transientsId"), 100.0f);
}
