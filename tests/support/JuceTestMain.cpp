#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#if DRAVLEN_TEST_GUI
#include <juce_gui_basics/juce_gui_basics.h>
#endif

// The one test main of every suite that uses JUCE. The parameter tree's timers need a message
// manager, with this thread as the message thread; only the editor's suites need the GUI side
// (fonts, components, the desktop) initialised, so the others run where there is no display.
int main (int argc, char** argv)
{
#if DRAVLEN_TEST_GUI
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
#else
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
#endif

    ::testing::InitGoogleTest (&argc, argv);
    const auto result = RUN_ALL_TESTS();

#if ! DRAVLEN_TEST_GUI
    juce::MessageManager::deleteInstance();
#endif
    return result;
}
