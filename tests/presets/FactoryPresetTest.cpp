/*
 * Checks the factory presets that ship with the product, read from the folder named by
 * DRAVLEN_FACTORY_PRESET_FOLDER: how many there are and that their names are distinct, the exact
 * layout of each file, that loading and saving one gives back the same bytes, and that the values
 * make sense. The loading checks go through PresetFixture's load, values and defaults on a real
 * processor.
 */
#include "PresetTestSupport.h"

#include <sstream>

using namespace PresetTesting;

namespace
{
const std::string factoryFolder = DRAVLEN_FACTORY_PRESET_FOLDER;

// getline drops each '\n', and a last line without one is still collected.
std::vector<std::string> linesOf (const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in (text);

    for (std::string line; std::getline (in, line);)
        lines.push_back (line);

    return lines;
}

class FactoryPresets : public PresetFixture
{
protected:
    const PresetLibrary factory{ factoryFolder };
};
} // namespace

TEST_F (FactoryPresets, ThereAreSixToTenWithDistinctNames)
{
    EXPECT_GE (factory.files().size(), 6u);
    EXPECT_LE (factory.files().size(), 10u);

    std::vector<std::string> names;
    for (const auto& path : factory.files())
        names.push_back (PresetLibrary::labelFor (path));

    // After sorting, any duplicate names sit next to each other, so adjacent_find reaches the end
    // only when all names are distinct.
    std::sort (names.begin(), names.end());
    EXPECT_EQ (std::adjacent_find (names.begin(), names.end()), names.end());
    EXPECT_NE (std::find (names.begin(), names.end(), "Default"), names.end());
}

TEST_F (FactoryPresets, EachIsAWellFormedPresetOfAllEightParameters)
{
    for (const auto& path : factory.files())
    {
        SCOPED_TRACE (path);
        const auto text = readFile (path);
        const auto lines = linesOf (text);

        // 18 lines: the product line, the count line and an id line plus a value line for each of
        // the eight parameters.
        ASSERT_EQ (lines.size(), 18u);
        EXPECT_EQ (text.back(), '\n');
        EXPECT_EQ (text.find ('\r'), std::string::npos);
        EXPECT_EQ (lines[0], "Dravlen2Lite");
        EXPECT_EQ (lines[1], "8");

        std::vector<std::string> ids;
        // Ids sit on every second line from the third line on, after the product and count lines.
        for (size_t line = 2; line < lines.size(); line += 2)
            ids.push_back (lines[line]);

        EXPECT_EQ (ids, allIds()) << "entries in the host's order";
    }
}

// Loading and writing back gives the same bytes only when every value is one the parameter can hold
// (amounts in quarters, gain in tenths of a decibel) and is written in the product's own number format.
TEST_F (FactoryPresets, EachLoadsCleanlyAndWritesBackIdentically)
{
    for (const auto& path : factory.files())
    {
        SCOPED_TRACE (path);
        // Moving the values away first means the written-back text can only equal the file if the
        // load set every value.
        setAwayFromDefaults();
        ASSERT_TRUE (load (path));
        EXPECT_TRUE (errors.empty());
        EXPECT_EQ (currentText(), readFile (path));
    }
}

TEST_F (FactoryPresets, SettingsAreSensible)
{
    for (const auto& path : factory.files())
    {
        SCOPED_TRACE (path);
        ASSERT_TRUE (load (path));
        const auto loaded = values();

        EXPECT_EQ (loaded.at ("powerId"), 1.0f) << "a preset that bypasses everything is no preset";
        EXPECT_GE (loaded.at ("gainId"), -12.0f);
        EXPECT_LE (loaded.at ("gainId"), 6.0f);

        // The preset called Default must hold exactly the parameters' default values, not just
        // sensible ones.
        if (PresetLibrary::labelFor (path) == "Default")
        {
            EXPECT_EQ (loaded, defaults());
        }
    }
}
