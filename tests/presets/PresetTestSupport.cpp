/*
 * Helpers shared by the preset tests: file reading and existence checks, preset text built line by
 * line, and a fixture that wires one processor's parameters to PresetFiles and PresetCodec. load
 * and save take the same route as real use: the file is read, decoded against the parameter count,
 * and applied, or the current values are encoded and written. Decode refusals are collected in
 * errors, and a read failure is not.
 */
#include "PresetTestSupport.h"

#include "editor/PresetActions.h"
#include "presets/PresetFiles.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace PresetTesting
{
std::string readFile (const std::string& path)
{
    // The file is opened in binary mode so bytes come back unchanged. A file that cannot be opened
    // gives an empty string.
    std::ifstream in (path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

bool exists (const std::string& path)
{
    struct stat status = {};
    // lstat does not follow links, so a dangling link still counts as existing.
    return lstat (path.c_str(), &status) == 0;
}

const std::vector<std::string>& allIds()
{
    // The eight parameter ids in the order used when reading and comparing values.
    static const std::vector<std::string> ids{ ParameterIds::power,           ParameterIds::transients,
                                               ParameterIds::transientsPower, ParameterIds::multiband,
                                               ParameterIds::multibandPower,  ParameterIds::parallel,
                                               ParameterIds::parallelPower,   ParameterIds::gain };
    return ids;
}

std::string presetText (const std::vector<std::pair<std::string, std::string>>& entries, const std::string& count,
                        const std::string& firstLine)
{
    // The first line, the entry count, and then each id and value on lines of their own. The count
    // is passed as text, so it can disagree with the number of entries.
    auto text = firstLine + "\n" + count + "\n";

    for (const auto& [id, value] : entries)
        text += id + "\n" + value + "\n";

    return text;
}

PresetValues decoded (const std::string& text)
{
    // The text is decoded against the eight ids, and a refused text yields empty values after the
    // test is marked failed.
    const auto values = PresetCodec::decode (text, allIds().size());
    EXPECT_TRUE (values.ok()) << values.error().message;
    return values.ok() ? values.value() : PresetValues{};
}

bool PresetFixture::load (const std::string& path)
{
    const auto text = PresetFiles::read (path);

    // An unreadable file returns false without touching errors or the parameters.
    if (! text.ok())
        return false;

    // The expected entry count comes from the live parameter manager, not from allIds().
    const auto values = PresetCodec::decode (text.value(), static_cast<std::size_t> (parameters().size()));

    if (! values.ok())
    {
        errors.push_back (values.error());
        return false;
    }

    // Values are applied only after a successful decode, so a refused file changes nothing.
    parameters().applySetting (values.value());
    return true;
}

std::optional<PresetError> PresetFixture::save (const std::string& path)
{
    return PresetFiles::write (path, currentText());
}

std::string PresetFixture::currentText()
{
    return PresetCodec::encode (currentPresetValues (parameters()));
}

Values PresetFixture::values()
{
    Values result;

    // Values are read by raw value for each id in allIds(), so only those eight appear in the map.
    for (const auto& id : allIds())
        result[id] = parameters().getRawValue (id);

    return result;
}

Values PresetFixture::defaults()
{
    Values result;

    for (const auto& id : allIds())
        result[id] = parameters().getRawDefaultValue (id);

    return result;
}

void PresetFixture::set (const Values& rawValues)
{
    for (const auto& [id, value] : rawValues)
        parameters().setRawValue (id, value);
}

void PresetFixture::setAwayFromDefaults()
{
    // Every parameter is moved off its default so that a later reset or load shows as a change.
    set ({ { ParameterIds::power, 0.0f },
           { ParameterIds::transients, 100.0f },
           { ParameterIds::transientsPower, 0.0f },
           { ParameterIds::multiband, 0.0f },
           { ParameterIds::multibandPower, 0.0f },
           { ParameterIds::parallel, 75.0f },
           { ParameterIds::parallelPower, 0.0f },
           { ParameterIds::gain, -12.3f } });
}
} // namespace PresetTesting
