#pragma once

#include "presets/PresetCodec.h"
#include "presets/PresetLibrary.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Which preset the parameters hold, found by their values alone, so it is the same whoever set them:
// the editor, a host's program or preset menu, or a restored session. Values equal to a preset's
// name it; values changed since name the preset they were last equal to, marked as changed. Stepping
// goes on from that preset's place in the list. Created, used and destroyed on the message thread.
class CurrentPreset
{
public:
    // A parameter as a preset holds it: normalised, then clamped and snapped by this range.
    struct Parameter
    {
        juce::String id;
        juce::NormalisableRange<float> range;
        float defaultValue = 0.0f;
    };

    // A preset to compare with or to load. A preset built into the plug-in has no file.
    struct Preset
    {
        std::string name;
        std::string path;
        PresetValues values;
        // False for a listed file that could not be read as a preset: it is stepped onto, never named.
        bool readable = true;
    };

    // parameters in the host's order. The built-in presets stand after the library's files, each
    // only when no file has its name.
    CurrentPreset (std::vector<Parameter> parameters, PresetLibrary& library, std::vector<Preset> builtIn = {});

    // The parameters' current real values, in the host's order. Answers whether the shown name
    // changed. Called for every refresh of a window: unchanged values cost one comparison and one
    // look at the named preset's file, which the user may have rewritten meanwhile.
    bool update (const std::vector<float>& values);

    // The name to show: the preset's, with " *" when the values changed since. Before any preset
    // was named, the parameters' defaults count as "Default".
    std::string shownName() const;
    bool isModified() const noexcept { return modified; }

    // The user loaded (or saved) this preset: it is the one named from now on. Call update after
    // its values are applied.
    void loaded (Preset preset);

    // The named preset's name, empty before any; and naming the listed preset of that name again,
    // as a window reopened over the same values does. Call update afterwards.
    std::string namedPreset() const { return named.has_value() ? named->preset.name : std::string(); }
    void resume (const std::string& presetName);

    // The preset after (direction > 0) or before the named one in the list, wrapping at both ends;
    // without a named preset, the first or the last. A preset that could not be loaded still counts
    // as the place to step on from, until the values change. None when the list is empty or the
    // named preset, loaded from elsewhere, has no namesake in it.
    std::optional<Preset> step (int direction);
    // The step's preset could not be loaded; the next step goes on from its place.
    void stepFailed (const Preset& preset);

    // Lists the library's presets again and reads their values.
    void rescan();

    static constexpr const char* modifiedMark = " *";

private:
    struct FileStamp
    {
        std::int64_t modified = 0;
        std::int64_t size = -1;
        bool operator== (const FileStamp& other) const noexcept
        {
            return modified == other.modified && size == other.size;
        }
    };

    // A preset with the real values its load gives the parameters, for comparing.
    struct Known
    {
        Preset preset;
        std::vector<float> values;
    };

    Known know (Preset preset) const;
    Preset read (const std::string& name, const std::string& path) const;
    bool holds (const Known& known) const;
    void name (Known known);
    void refreshNamedFromDisk();

    std::vector<Parameter> parameters;
    PresetLibrary& library;
    std::vector<Preset> builtIn;
    std::vector<Known> listed;
    std::vector<float> current;
    Known defaults;
    std::optional<Known> named;
    FileStamp namedStamp;
    std::optional<std::size_t> failedStep;
    bool modified = false;
    bool stale = true;
};
