#include "presets/CurrentPreset.h"

#include "presets/PresetFiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace
{
// What a file's stat says of its content: a rewrite changes the time or the size.
template <typename Stamp> Stamp stampOf (const std::string& path)
{
    struct stat status = {};

    if (path.empty() || stat (path.c_str(), &status) != 0)
        return {};

    return { static_cast<std::int64_t> (status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec,
             static_cast<std::int64_t> (status.st_size) };
}

// Two snapped values are at least one step apart; anything closer is one value read twice.
bool sameValue (float a, float b, const juce::NormalisableRange<float>& range) noexcept
{
    const auto step = range.interval > 0.0f ? range.interval : (range.end - range.start) * 1.0e-5f;
    return std::abs (a - b) <= step * 0.25f;
}
} // namespace

CurrentPreset::CurrentPreset (std::vector<Parameter> parametersInOrder, PresetLibrary& presetLibrary,
                              std::vector<Preset> builtInPresets)
    : parameters (std::move (parametersInOrder))
    , library (presetLibrary)
    , builtIn (std::move (builtInPresets))
{
    defaults = know ({ "Default", {}, {}, true });
    rescan();
}

// The value each parameter takes when the preset is loaded: a parameter the preset does not name
// takes its default, an id named twice its last value, and each is clamped and snapped by its range.
CurrentPreset::Known CurrentPreset::know (Preset preset) const
{
    std::vector<float> values;

    for (const auto& parameter : parameters)
    {
        const auto& range = parameter.range;
        auto normalised = range.convertTo0to1 (range.snapToLegalValue (parameter.defaultValue));

        for (const auto& [id, value] : preset.values)
            if (id == parameter.id)
                normalised = std::isfinite (value) ? value : 0.0f;

        values.push_back (range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalised))));
    }

    return { std::move (preset), std::move (values) };
}

CurrentPreset::Preset CurrentPreset::read (const std::string& presetName, const std::string& path) const
{
    const auto text = PresetFiles::read (path);
    const auto values =
        text.ok() ? PresetCodec::decode (text.value(), parameters.size()) : PresetResult<PresetValues> (text.error());

    if (! values.ok())
        return { presetName, path, {}, false };

    return { presetName, path, values.value(), true };
}

void CurrentPreset::rescan()
{
    library.rescan();
    listed.clear();
    failedStep.reset();

    std::set<std::string> names;

    for (const auto& path : library.files())
    {
        auto presetName = PresetLibrary::labelFor (path);
        names.insert (presetName);
        listed.push_back (know (read (presetName, path)));
    }

    for (const auto& preset : builtIn)
        if (names.insert (preset.name).second)
            listed.push_back (know (preset));

    stale = true;
}

bool CurrentPreset::holds (const Known& known) const
{
    if (! known.preset.readable || known.values.size() != current.size())
        return false;

    for (std::size_t i = 0; i < current.size(); ++i)
        if (! sameValue (current[i], known.values[i], parameters[i].range))
            return false;

    return true;
}

void CurrentPreset::name (Known known)
{
    namedStamp = stampOf<FileStamp> (known.preset.path);
    named = std::move (known);
    stale = true;
}

// A user may rewrite the named preset's file meanwhile; its name then stands for what it holds now.
void CurrentPreset::refreshNamedFromDisk()
{
    if (! named.has_value() || named->preset.path.empty())
        return;

    const auto stamp = stampOf<FileStamp> (named->preset.path);

    if (stamp == namedStamp)
        return;

    namedStamp = stamp;
    const auto reread = read (named->preset.name, named->preset.path);

    // A file that vanished or turned foreign keeps the values it was named for.
    if (! reread.readable)
        return;

    named = know (reread);
    stale = true;

    for (auto& known : listed)
        if (known.preset.path == named->preset.path)
            known = *named;
}

bool CurrentPreset::update (const std::vector<float>& values)
{
    if (values != current)
    {
        current = values;
        failedStep.reset();
        stale = true;
    }

    refreshNamedFromDisk();

    if (! stale)
        return false;

    stale = false;
    const auto before = shownName();

    if (named.has_value() && holds (*named))
    {
        modified = false;
    }
    else if (const auto match =
                 std::find_if (listed.begin(), listed.end(), [this] (const Known& k) { return holds (k); });
             match != listed.end())
    {
        name (*match);
        stale = false;
        modified = false;
    }
    else
    {
        modified = named.has_value() || ! holds (defaults);
    }

    return shownName() != before;
}

std::string CurrentPreset::shownName() const
{
    return (named.has_value() ? named->preset.name : std::string ("Default")) + (modified ? modifiedMark : "");
}

void CurrentPreset::loaded (Preset preset)
{
    failedStep.reset();
    name (know (std::move (preset)));
}

void CurrentPreset::resume (const std::string& presetName)
{
    const auto found = std::find_if (listed.begin(), listed.end(),
                                     [&presetName] (const Known& k) { return k.preset.name == presetName; });

    if (found != listed.end() && found->preset.readable)
        name (*found);
}

std::optional<CurrentPreset::Preset> CurrentPreset::step (int direction)
{
    if (listed.empty())
        return std::nullopt;

    const auto last = listed.size() - 1;
    auto from = failedStep;

    // The named preset's place is that of the first listed preset of its name, so stepping also
    // goes on after a preset of the same name was loaded from elsewhere.
    if (! from.has_value() && named.has_value())
    {
        const auto found = std::find_if (listed.begin(), listed.end(),
                                         [this] (const Known& k) { return k.preset.name == named->preset.name; });

        if (found == listed.end())
            return std::nullopt;

        from = static_cast<std::size_t> (found - listed.begin());
    }

    if (! from.has_value())
        return listed[direction > 0 ? 0 : last].preset;

    if (direction > 0)
        return listed[*from == last ? 0 : *from + 1].preset;

    return listed[*from == 0 ? last : *from - 1].preset;
}

void CurrentPreset::stepFailed (const Preset& preset)
{
    const auto found = std::find_if (listed.begin(), listed.end(),
                                     [&preset] (const Known& k)
                                     { return k.preset.path == preset.path && k.preset.name == preset.name; });

    if (found != listed.end())
        failedStep = static_cast<std::size_t> (found - listed.begin());
}
