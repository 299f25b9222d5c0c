/*
 * Turns each preset file named on the command line into the values the plug-in would hold after
 * loading it, then writes the bundle's three Turtle files from those values and a fresh
 * processor's parameter table. A preset is decoded against the parameter count, applied through
 * the parameter manager, and read back in table order, so each value lines up with the table entry
 * it is written beside. The three files are written in turn, and the first one that fails stops
 * the rest.
 */
#include "core/DravlenProcessor.h"
#include "lv2/TurtleWriter.h"
#include "presets/PresetCodec.h"
#include "presets/PresetFiles.h"

#include <filesystem>
#include <fstream>
#include <iostream>

// Build step: writes the bundle's Turtle files from the parameter table and the factory presets.
// Usage: dravlen-lv2-turtle BUNDLE_FOLDER BINARY_NAME PRESET_FILE...
namespace
{
// A preset's values as the plug-in's own preset button leaves them: loaded through the parameters,
// so every value is clamped and snapped exactly as there.
bool readPreset (const std::filesystem::path& path, TurtleWriter::Preset& preset)
{
    const auto text = PresetFiles::read (path.string());
    if (! text.ok())
    {
        std::cerr << path << ": " << text.error().message << "\n";
        return false;
    }

    DravlenProcessor processor;
    auto& parameters = processor.getParameterManager();
    // The decoder is told how many parameters exist, so a preset whose values do not fit that
    // count is reported with its path and skipped as a failure.
    const auto values = PresetCodec::decode (text.value(), static_cast<std::size_t> (parameters.size()));
    if (! values.ok())
    {
        std::cerr << path << ": " << values.error().message << "\n";
        return false;
    }

    parameters.applySetting (values.value());
    preset.label = path.stem().string();
    // The raw values are read in parameter-table order, the same order TurtleWriter::presets is
    // given the table in.
    for (const auto& data : processor.getParameterTable())
        preset.values.push_back (parameters.getRawValue (data.id));
    return true;
}

bool writeFile (const std::filesystem::path& path, const std::string& text)
{
    // Truncation means a rerun replaces an older file completely rather than leaving stale text
    // after a shorter one.
    std::ofstream out (path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    // The check comes after close, so an error raised while the last buffered text is flushed is
    // caught as well.
    if (! out)
        std::cerr << path << ": cannot be written\n";
    return static_cast<bool> (out);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::cerr << "usage: dravlen-lv2-turtle BUNDLE_FOLDER BINARY_NAME PRESET_FILE...\n";
        return 2;
    }

    // The processors made below need a message thread to exist.
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();

    const std::filesystem::path bundle = argv[1];
    const std::string binary = argv[2];

    std::vector<TurtleWriter::Preset> presets;
    for (auto i = 3; i < argc; ++i)
        if (presets.emplace_back(); ! readPreset (argv[i], presets.back()))
            return 1;

    const auto table = DravlenProcessor().getParameterTable();
    // The && chain stops at the first file that cannot be written; the status is then 1.
    const auto written = writeFile (bundle / "manifest.ttl", TurtleWriter::manifest (binary, presets))
                         && writeFile (bundle / "dravlen2lite.ttl", TurtleWriter::plugin (table, binary))
                         && writeFile (bundle / "presets.ttl", TurtleWriter::presets (table, presets));

    juce::MessageManager::deleteInstance();
    return written ? 0 : 1;
}
