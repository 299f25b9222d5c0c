/*
 * Checks that each user action in the editor reaches the host as one gesture. A recorder listens
 * to every processor parameter and logs begins, ends and value changes as strings holding the
 * parameter id. The fixture switches every section on, so all controls are live, and it drives
 * knobs and buttons with synthetic mouse and key events. Each case clears the log right before
 * acting and then matches it against the begin-values-end pattern.
 */
#include "EditorFixture.h"

#include <algorithm>
#include <iterator>

using namespace EditorTesting;

namespace
{
// What a host hears from the plug-in's parameters: gesture begins and ends and the values between.
class HostRecorder : private juce::AudioProcessorParameter::Listener
{
public:
    // Listeners are attached to every parameter here and detached in the destructor, so the
    // recorder must not outlive the processor.
    explicit HostRecorder (juce::AudioProcessor& processorToWatch)
        : processor (processorToWatch)
    {
        for (auto* parameter : processor.getParameters())
            parameter->addListener (this);
    }

    ~HostRecorder() override
    {
        for (auto* parameter : processor.getParameters())
            parameter->removeListener (this);
    }

    std::vector<juce::String> events;

private:
    juce::String idOf (int index) const
    {
        // Indices are mapped back to parameter ids through a cast to RangedAudioParameter, so log
        // entries read like "value" or "begin" followed by an id.
        return static_cast<juce::RangedAudioParameter*> (processor.getParameters()[index])->getParameterID();
    }

    void parameterValueChanged (int index, float) override { events.push_back ("value " + idOf (index)); }

    void parameterGestureChanged (int index, bool starting) override
    {
        events.push_back ((starting ? "begin " : "end ") + idOf (index));
    }

    juce::AudioProcessor& processor;
};

// Exactly one begin first and one end last, around at least one value change, all of parameter id.
::testing::AssertionResult isOneGesture (const std::vector<juce::String>& events, const juce::String& id)
{
    const auto count = [&events] (const juce::String& event)
    { return std::count (events.begin(), events.end(), event); };

    // For example, [begin g, value g, value g, end g] passes: 4 events, 2 values, 4 - 2. Any event
    // for another id makes the value count fall short.
    if (events.size() >= 3 && events.front() == "begin " + id && events.back() == "end " + id
        && count ("begin " + id) == 1 && count ("end " + id) == 1
        && count ("value " + id) == static_cast<long> (events.size()) - 2)
        return ::testing::AssertionSuccess();

    // On failure the whole log is listed, so the order of the stray events shows.
    auto failure = ::testing::AssertionFailure() << "not one gesture of " << id << ":";

    for (const auto& event : events)
        failure << " [" << event << "]";

    return failure;
}

class GestureTest : public EditorFixture
{
protected:
    // Every switch starts on, so no control is disabled and ignoring input.
    GestureTest() { switchEverythingOn(); }

    void switchEverythingOn()
    {
        for (const auto* id : { ParameterIds::power, ParameterIds::transientsPower, ParameterIds::multibandPower,
                                ParameterIds::parallelPower })
            set (id, 1.0f);
    }

    // Vertical drags from a fixed press point, each measured from the press. At least one distance
    // is needed, because the release is placed at the last one.
    void drag (Knob& knob, std::initializer_list<float> distances)
    {
        const juce::Point<float> start{ 75.0f, 60.0f };
        knob.mouseDown (mouseEvent (knob, start));

        for (const auto dy : distances)
            knob.mouseDrag (mouseEvent (knob, start.translated (0.0f, dy), start));

        // The release happens where the last drag ended, so it adds no movement of its own.
        knob.mouseUp (mouseEvent (knob, start.translated (0.0f, *std::prev (distances.end())), start));
    }

    void typeValue (Knob& knob, const juce::String& text)
    {
        const auto centre = knob.valueFieldArea.getCentre().toFloat();
        knob.mouseDoubleClick (mouseEvent (knob, centre, centre, 2));
        auto& field = *knob.getValueField();
        // There is no window to give focus, so the field is told directly that it gained focus, as
        // a click would.
        static_cast<juce::Component&> (field).focusGained (juce::Component::focusChangedByMouseClick);

        for (const auto character : text)
            field.keyPressed (juce::KeyPress (character, 0, character));

        // Return posts its notification to the queue, so the queue must be delivered before the
        // value reaches the parameter.
        field.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        deliverPostedMessages();
    }

    // Declared after the base class's processor, so the processor exists when the recorder
    // attaches.
    HostRecorder host{ processor };
};
} // namespace

TEST_F (GestureTest, EachUserChangeIsOneGestureAroundItsValues)
{
    const struct
    {
        const char* name;
        const char* id;
        std::function<void (DravlenEditor&)> act;
    } cases[]{
        { "knob drag", ParameterIds::transients,
          [this] (DravlenEditor& e) {
              drag (e.getTransientsControl(), { -5.0f, -20.0f, -40.0f, -35.0f });
          } },
        { "gain drag", ParameterIds::gain,
          [this] (DravlenEditor& e) {
              drag (e.getGainControl(), { 10.0f, 30.0f });
          } },
        { "switch click", ParameterIds::multibandPower,
          [] (DravlenEditor& e)
          {
              auto& button = e.getMultibandPowerButton();
              button.mouseDown (mouseEvent (button, { 10, 10 }));
              button.mouseUp (mouseEvent (button, { 10, 10 }));
          } },
        { "name click", ParameterIds::power,
          [] (DravlenEditor& e)
          {
              auto& button = e.getPluginNameButton();
              button.mouseDown (mouseEvent (button, { 20, 20 }));
          } },
        { "double-click reset", ParameterIds::parallel,
          [] (DravlenEditor& e)
          {
              auto& knob = e.getParallelControl();
              knob.mouseDoubleClick (mouseEvent (knob, { 75, 40 }, { 75, 40 }, 2));
              knob.mouseUp (mouseEvent (knob, { 75, 40 }, { 75, 40 }, 2));
          } },
        { "typed value", ParameterIds::gain, [this] (DravlenEditor& e) { typeValue (e.getGainControl(), "-7"); } },
    };

    // All cases share one editor, so switches and the parallel value are restored before each
    // case.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        switchEverythingOn();
        set (ParameterIds::parallel, 20.0f); // away from its default, so the reset changes it
        auto& e = editor();
        // The refresh makes the parallel knob show 20, so a reset to default is a real change.
        e.updateGuiFromProcessor();
        // Setup writes are discarded, so only the action's own events are judged.
        host.events.clear();

        c.act (e);

        EXPECT_TRUE (isOneGesture (host.events, c.id));
    }
}

TEST_F (GestureTest, APressWithoutMovementChangesNothingAndMakesNoGesture)
{
    auto& knob = editor().getTransientsControl();
    host.events.clear();

    // A press and release at the same point, with no drag in between, must log nothing at all.
    knob.mouseDown (mouseEvent (knob, { 75, 60 }));
    knob.mouseUp (mouseEvent (knob, { 75, 60 }));

    EXPECT_TRUE (host.events.empty());
}

TEST_F (GestureTest, ADragInterruptedByClosingTheWindowStillEnds)
{
    auto& knob = editor().getGainControl();
    knob.mouseDown (mouseEvent (knob, { 50, 50 }));
    knob.mouseDrag (mouseEvent (knob, { 50, 30 }, { 50, 50 }));
    // The editor is destroyed mid-drag with no release, and its teardown must still send the
    // gain's end.
    editorInstance.reset();

    ASSERT_FALSE (host.events.empty());
    EXPECT_EQ (host.events.back(), juce::String ("end ") + ParameterIds::gain);
}
