#pragma once

#include "core/DravlenProcessor.h"
#include "core/ParameterTable.h"
#include "presets/PresetCodec.h"
#include "presets/PresetLibrary.h"
#include "presets/PresetResult.h"

#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace PresetTesting
{
using TemporaryFolder = ::ScratchFolder;

std::string readFile (const std::string& path);
bool exists (const std::string& path);
using ::namesIn;

const std::vector<std::string>& allIds();

using Values = std::map<std::string, float>;

// The text of a preset file with the given first lines and entries.
std::string presetText (const std::vector<std::pair<std::string, std::string>>& entries, const std::string& count = "8",
                        const std::string& firstLine = "Dravlen2Lite");

// The entries of a preset text, decoded for a plug-in of eight parameters; fails the test when the
// text is refused.
PresetValues decoded (const std::string& text);

// One processor and a preset folder, with the glue the editor and the renderer use: a file is read,
// decoded and applied, and the current values encoded and written. Refusals are recorded.
class PresetFixture : public ::testing::Test
{
protected:
    ParameterManager& parameters() { return processor.getParameterManager(); }

    // Reads, decodes and applies the file; answers whether anything was applied. A foreign file's
    // refusal is recorded in errors, an unreadable file's is not.
    bool load (const std::string& path);

    // Writes the current values to path; answers the error when the file was not written.
    std::optional<PresetError> save (const std::string& path);

    // The current values in the preset file format.
    std::string currentText();

    Values values();
    Values defaults();
    void set (const Values& rawValues);

    // A setting far from the defaults in every parameter, so a reset or a change shows.
    void setAwayFromDefaults();

    TemporaryFolder folder;
    DravlenProcessor processor;
    std::vector<PresetError> errors;
};
} // namespace PresetTesting
