#include <juce_gui_basics/juce_gui_basics.h>

// An empty framework window of the editor's size, doing nothing until it is killed: what any
// JUCE 7 window costs while idle, for scripts/editor-cpu.sh to set beside the Standalone's figure.
class EmptyWindowApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Empty JUCE window"; }
    const juce::String getApplicationVersion() override { return "1.0"; }

    void initialise (const juce::String&) override
    {
        window = std::make_unique<juce::DocumentWindow> (getApplicationName(), juce::Colours::black,
                                                         juce::DocumentWindow::allButtons);
        window->setSize (625, 395);
        window->setVisible (true);
    }

    void shutdown() override { window.reset(); }

private:
    std::unique_ptr<juce::DocumentWindow> window;
};

// The framework's application macro refuses plug-in code, which this links; this is what it expands to.
int main (int argc, char* argv[])
{
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase*
    { return new EmptyWindowApplication(); };
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}
