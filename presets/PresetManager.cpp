/*
 * Connects a parameter manager to preset files. It lists the preset files below a folder, loads
 * one of them into the parameters, steps to the next or previous one, and renders and saves the
 * current values. createList counts the matching files in one scan and fills a list of that size
 * in a second scan. step and loadPresetInternal read that list and set currentPresetPath and
 * labelText. A file holds the product name, an entry count, then one id line and one value line
 * per entry.
 */
#include "presets/PresetManager.h"

#include "presets/DirectoryScan.h"
#include "presets/FileReplacement.h"
#include "presets/PresetFormat.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>

namespace
{
std::string asFolder (std::string folder)
{
    // "a" becomes "a/", and an empty folder stays empty.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';

    return folder;
}

bool isFolder (const std::string& path)
{
    struct stat status = {};
    return stat (path.c_str(), &status) == 0 && S_ISDIR (status.st_mode);
}

void showNativeError (const std::string& title, const std::string& message)
{
    // The box is shown asynchronously with no callback, so the call returns at once.
    juce::NativeMessageBox::showAsync (juce::MessageBoxOptions()
                                           .withIconType (juce::MessageBoxIconType::WarningIcon)
                                           .withTitle (juce::String::fromUTF8 (title.c_str()))
                                           .withMessage (juce::String::fromUTF8 (message.c_str()))
                                           .withButton ("OK"),
                                       nullptr);
}
} // namespace

PresetManager::PresetManager (ParameterManager& parameterManager, std::string folder)
    : manager (&parameterManager)
    , presetFolder (asFolder (std::move (folder)))
    , showError (showNativeError)
{
    // The list exists from construction on.
    createList();
}

void PresetManager::createList()
{
    int count = 0;
    // Two scans are made: this one counts and fillList fills. The folder can change between them.
    findListSize (presetFolder, count);

    presetCount = count;
    // Every slot starts empty, so a file that vanished between the scans leaves an empty string in
    // its place.
    presetList.assign (static_cast<size_t> (presetCount), std::string());

    int index = 0;
    fillList (presetFolder, presetList, index);
}

void PresetManager::findListSize (std::string folder, int& count) const
{
    DirectoryScan::forEachFile (folder,
                                [&] (const std::string&, const std::string& name)
                                {
                                    if (isCorrectSuffix (name))
                                        ++count;
                                });
}

// Files that appeared since the count are dropped; places of files that vanished stay empty.
void PresetManager::fillList (std::string folder, std::vector<std::string>& list, int& index) const
{
    // capacity keeps the index inside the list when files appeared between the scans.
    const auto capacity = std::min (presetCount, static_cast<int> (list.size()));

    DirectoryScan::forEachFile (folder,
                                [&] (const std::string& path, const std::string& name)
                                {
                                    if (index < capacity && isCorrectSuffix (name))
                                        list[static_cast<size_t> (index++)] = path;
                                });
}

// The dot is not part of the test, and the case must match.
bool PresetManager::isCorrectSuffix (std::string name) const
{
    return name.size() >= suffix.size() && name.compare (name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The file name without the suffix and the character before it (taken to be the dot).
std::string PresetManager::getLabelText (std::string path) const
{
    const auto length = static_cast<long long> (path.size());
    // last is the index of the character before the dot, computed in signed arithmetic so a short
    // path gives a negative value instead of wrapping. With a four-character suffix,
    // "p/bright.abcd" gives 13 - 4 - 2 = 7. The slash found is at 1, so the label is "bright".
    const auto last = length - static_cast<long long> (suffix.size()) - 2;

    if (last < 0)
        return {};

    const auto slash = path.rfind ('/', static_cast<size_t> (last));
    const auto first = slash == std::string::npos ? size_t{ 0 } : slash + 1;
    return path.substr (first, static_cast<size_t> (last + 1) - first);
}

bool PresetManager::loadPresetInternal (std::string path)
{
    // Empty slots and folders are refused before opening, and no message is shown for them.
    if (path.empty() || isFolder (path))
        return false;

    std::ifstream in (path, std::ios::binary);

    if (!in.is_open())
        return false;

    // The first line must equal the product name exactly, once its carriage return is removed.
    if (PresetFormat::readLine (in) != productName)
    {
        in.close();

        if (showError)
            showError ("Error", "This is not a " + productName + " preset!");

        return false;
    }

    // A count of 0 or below sends every parameter back to its default.
    const auto entries = PresetFormat::parseEntryCount (PresetFormat::readLine (in));
    // This is the same order renderPreset writes, so positions line up in files saved here.
    const auto parameters = parametersInHostOrder();

    // Entries are matched by id; only a short file is taken to cover the first positions of the
    // host order, and everything after them returns to its default.
    for (int position = 0; position < parameters.size(); ++position)
    {
        // Each importParam call consumes two lines, whether or not the id matches. A file shorter
        // than its count reads empty lines at its end, and importParam skips them.
        if (position < entries)
            importParam (in);
        else
            parameters[position]->setValueNotifyingHost (parameters[position]->getDefaultValue());
    }

    in.close();
    // labelText changes only after a successful load.
    labelText = getLabelText (path);
    return true;
}

void PresetManager::importParam (std::istream& in)
{
    const auto id = PresetFormat::readLine (in);
    const auto valueText = PresetFormat::readLine (in);

    // No parameter id holds bytes that are not UTF-8, and the framework must not be handed them.
    if (id.empty() || !juce::CharPointer_UTF8::isValidString (id.c_str(), static_cast<int> (id.size())))
        return;

    // An id that no parameter has is ignored.
    if (auto* parameter = manager->parameters.getParameter (juce::String::fromUTF8 (id.c_str())))
        parameter->setValueNotifyingHost (PresetFormat::parseValue (valueText));
}

void PresetManager::previousPreset()
{
    step (-1);
}

void PresetManager::nextPreset()
{
    step (1);
}

// The current preset is found by its shown name, not its path, so stepping also continues after a
// preset of the same name was loaded from elsewhere.
void PresetManager::step (int direction)
{
    if (presetCount <= 0 || presetList.empty())
        return;

    // last is limited by both presetCount and the list's size.
    const auto last = std::min (presetCount, static_cast<int> (presetList.size())) - 1;
    int target = direction > 0 ? 0 : last;

    if (!currentPresetPath.empty())
    {
        const auto currentName = getLabelText (currentPresetPath);
        int found = -1;

        for (int i = 0; i <= last && found < 0; ++i)
            if (getLabelText (presetList[static_cast<size_t> (i)]) == currentName)
                found = i;

        if (found < 0)
            return;

        if (direction > 0)
            target = found == last ? 0 : found + 1;
        else
            target = found == 0 ? last : found - 1;
    }

    // The path is recorded before the load, whatever the load answers.
    currentPresetPath = presetList[static_cast<size_t> (target)];
    loadPresetInternal (currentPresetPath);
}

bool PresetManager::savePreset (std::string path) const
{
    // Saving succeeds exactly when replaceFileContents answers no error.
    return ! FileReplacement::replaceFileContents (path, renderPreset()).has_value();
}

std::string PresetManager::renderPreset() const
{
    const auto parameters = parametersInHostOrder();

    // The header is the product name and then the number of parameters written.
    std::string text = productName + "\n" + std::to_string (parameters.size()) + "\n";

    for (const auto* parameter : parameters)
    {
        const auto raw = manager->getRawValue (parameter->paramID);
        // The value is clamped to 0..1, so a raw value outside its range is still written as a
        // normalised one.
        const auto normalised = juce::jlimit (0.0f, 1.0f, parameter->getNormalisableRange().convertTo0to1 (raw));

        text += parameter->paramID.toStdString() + "\n" + PresetFormat::formatValue (normalised) + "\n";
    }

    return text;
}

juce::Array<juce::RangedAudioParameter*> PresetManager::parametersInHostOrder() const
{
    juce::Array<juce::RangedAudioParameter*> result;

    // Only ranged parameters are kept, in the processor's order.
    for (auto* parameter : manager->parameters.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            result.add (ranged);

    return result;
}
