/*
 * Builds the three Turtle documents of the bundle as strings: the manifest, the plug-in with its
 * ports and editor, and the factory presets. Each document starts with the same prefix block.
 * Ports are written in PortLayout index order inside one lv2:port list, each opened with "[" and
 * joined with "] , [", so the helpers below write only a port's properties and leave the brackets
 * to the caller. Preset URIs come from presetUri in both the manifest and the presets file, so the
 * two name the same subjects.
 */
#include "lv2/TurtleWriter.h"

#include "core/ParameterText.h"
#include "lv2/Lv2Uris.h"
#include "lv2/MeterPorts.h"
#include "lv2/PortLayout.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace
{
// Written at the top of every document, so each file parses on its own.
const char* const prefixes = "@prefix doap:  <http://usefulinc.com/ns/doap#> .\n"
                             "@prefix foaf:  <http://xmlns.com/foaf/0.1/> .\n"
                             "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
                             "@prefix opts:  <http://lv2plug.in/ns/ext/options#> .\n"
                             "@prefix pprop: <http://lv2plug.in/ns/ext/port-props#> .\n"
                             "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
                             "@prefix rdf:   <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
                             "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
                             "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                             "@prefix ui:    <http://lv2plug.in/ns/extensions/ui#> .\n"
                             "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
                             "@prefix urid:  <http://lv2plug.in/ns/ext/urid#> .\n\n";

// A Turtle decimal with as many places as the parameter's step has, so values read back exactly.
std::string number (float value, float step)
{
    // The small offset absorbs float error: a step of 0.01f gives -log10 of about 2.0000000097,
    // which would round up to 3 places without it and gives 2 with it; a step of 0.5 gives 1
    // place, and any step of 1 or more also gives 1, so 3 is written "3.0".
    const auto places = step >= 1.0f ? 1 : static_cast<int> (std::ceil (-std::log10 (step) - 1e-6));
    char text[64];
    std::snprintf (text, sizeof (text), "%.*f", places, static_cast<double> (value));
    // No negative zero in the text.
    return std::string (text) == "-0.0" ? "0.0" : text;
}

std::string quoted (const juce::String& text)
{
    // Backslashes are doubled before quotes are escaped, so the backslashes added in front of
    // quotes are not doubled again.
    return "\"" + text.replace ("\\", "\\\\").replace ("\"", "\\\"").toStdString() + "\"";
}

int stepCount (const ParameterManager::ParamData& data)
{
    return ParameterManager::stepCount (data.range);
}

// Only a label of "%" or "dB" (any case) maps to an LV2 unit; any other label writes no units
// line.
const char* unitOf (const ParameterManager::ParamData& data)
{
    if (data.label == "%")
        return "units:pc";
    if (data.label.equalsIgnoreCase ("dB"))
        return "units:db";
    return nullptr;
}

// Every property line ends in " ;" except the last, which ends the port with a plain newline; the
// caller then writes the closing bracket, so each early return below must leave a line without a
// semicolon.
void writeControlPort (std::ostream& out, const ParameterManager::ParamData& data, std::uint32_t index)
{
    const auto step = data.range.interval;
    out << "        a lv2:InputPort , lv2:ControlPort ;\n"
        << "        lv2:index " << index << " ;\n"
        << "        lv2:symbol " << quoted (data.id) << " ;\n"
        << "        lv2:name " << quoted (data.name) << " ;\n"
        << "        lv2:default " << number (data.defaultValue, step) << " ;\n"
        << "        lv2:minimum " << number (data.range.start, step) << " ;\n"
        << "        lv2:maximum " << number (data.range.end, step) << " ;\n";

    // A switch ends at its toggled property: it gets no unit, step count or scale points.
    if (ParameterText::isSwitch (data))
    {
        out << "        lv2:portProperty lv2:toggled\n";
        return;
    }

    if (const auto* unit = unitOf (data))
        out << "        units:unit " << unit << " ;\n";

    // Left without a terminator: whether " ;" or a newline follows depends on whether scale points
    // come next.
    out << "        pprop:rangeSteps " << stepCount (data);

    // A few steps are worth naming, so a host can offer them as a list.
    if (! ParameterManager::offersItsSteps (data.range))
    {
        out << "\n";
        return;
    }

    // The named steps are the only values the parameter takes: hosts then offer just these, in a
    // list, rather than a slider whose values in between the plug-in would round away.
    out << " ;\n        lv2:portProperty lv2:enumeration ;\n        lv2:scalePoint ";
    // One scale point per step, from the range start upward: a start of 1 with a step of 1 and
    // four steps gives 1, 2, 3 and 4, each labelled with the value's text and the parameter's
    // label.
    for (auto i = 0; i < stepCount (data); ++i)
    {
        const auto value = data.range.start + static_cast<float> (i) * step;
        out << (i == 0 ? "" : " , ") << "[ rdfs:label " << quoted (juce::String (value, 0) + " " + data.label)
            << " ; rdf:value " << number (value, step) << " ]";
    }
    out << "\n";
}

// A host shows these as it shows any output control: the level as a bar from 0 to 1, the clip flag
// as a light, the held peak in dB.
void writeMeterPort (std::ostream& out, const MeterPorts::Port& port, std::uint32_t index)
{
    // The meter's symbol and name are written between quotes as they stand, with no escaping.
    out << "        a lv2:OutputPort , lv2:ControlPort ;\n"
        << "        lv2:index " << index << " ;\n"
        << "        lv2:symbol \"" << port.symbol << "\" ;\n"
        << "        lv2:name \"" << port.name << "\" ;\n";

    // Each reading closes its own last line without a semicolon, ending the port.
    switch (port.reading)
    {
    case MeterPorts::Reading::level:
        out << "        lv2:default 0.0 ;\n"
            << "        lv2:minimum 0.0 ;\n"
            << "        lv2:maximum 1.0\n";
        break;
    case MeterPorts::Reading::clip:
        out << "        lv2:default 0 ;\n"
            << "        lv2:minimum 0 ;\n"
            << "        lv2:maximum 1 ;\n"
            << "        lv2:portProperty lv2:toggled\n";
        break;
    case MeterPorts::Reading::peak:
        out << "        units:unit units:db ;\n"
            << "        lv2:default " << number (MeterPorts::silentPeakDecibels, 1.0f) << " ;\n"
            << "        lv2:minimum " << number (MeterPorts::silentPeakDecibels, 1.0f) << " ;\n"
            << "        lv2:maximum 48.0\n";
        break;
    }
}

void writeAudioPort (std::ostream& out, std::uint32_t index, bool input, const char* symbol, const char* name)
{
    out << "        a lv2:" << (input ? "InputPort" : "OutputPort") << " , lv2:AudioPort ;\n"
        << "        lv2:index " << index << " ;\n"
        << "        lv2:symbol \"" << symbol << "\" ;\n"
        << "        lv2:name \"" << name << "\"\n";
}
} // namespace

namespace TurtleWriter
{
// Letters and digits are kept in lower case; each run of other characters becomes one hyphen, and
// no hyphen is written before the first letter or digit. For example "Drum Bus (Heavy)!" becomes
// "drum-bus-heavy": the space before "(" gives one hyphen, the "(" is skipped, and the hyphen from
// ")!" is trimmed below.
std::string presetUri (const std::string& label)
{
    std::string slug;
    for (const auto c : label)
    {
        if (std::isalnum (static_cast<unsigned char> (c)))
            slug += static_cast<char> (std::tolower (static_cast<unsigned char> (c)));
        else if (! slug.empty() && slug.back() != '-')
            slug += '-';
    }
    while (! slug.empty() && slug.back() == '-')
        slug.pop_back();

    return std::string (Lv2Uris::plugin) + "#preset-" + slug;
}

// The plug-in and its editor name the same binary and point to dravlen2lite.ttl; each preset
// points to presets.ttl, where its port values are.
std::string manifest (const std::string& binary, const std::vector<Preset>& presets)
{
    std::ostringstream out;
    out << prefixes;
    out << "<" << Lv2Uris::plugin << ">\n"
        << "    a lv2:Plugin ;\n"
        << "    lv2:binary <" << binary << "> ;\n"
        << "    rdfs:seeAlso <dravlen2lite.ttl> .\n\n";
    out << "<" << Lv2Uris::ui << ">\n"
        << "    a ui:X11UI ;\n"
        << "    ui:binary <" << binary << "> ;\n"
        << "    rdfs:seeAlso <dravlen2lite.ttl> .\n";

    for (const auto& preset : presets)
        out << "\n<" << presetUri (preset.label) << ">\n"
            << "    a pset:Preset ;\n"
            << "    lv2:appliesTo <" << Lv2Uris::plugin << "> ;\n"
            << "    rdfs:seeAlso <presets.ttl> .\n";

    return out.str();
}

// Writes audio ports, then one control port per table entry, then the bypass port, then the meter
// outputs. The port index follows that order, so the table's order decides each parameter's port.
std::string plugin (const Table& table, const std::string& binary)
{
    std::ostringstream out;
    out << prefixes;
    out << "<" << Lv2Uris::plugin << ">\n"
        << "    a lv2:Plugin , lv2:DynamicsPlugin , doap:Project ;\n"
        << "    doap:name \"Dravlen 2 Lite\" ;\n"
        << "    doap:shortdesc \"Stereo dynamics: transient shaper, multiband and parallel compression\" ;\n"
        << "    doap:description \"A stereo dynamics processor: a transient shaper, a four-band compressor and a "
           "parallel compressor, each with its amount and its power switch, then an output gain. A master power "
           "switch cross-fades the whole chain against the untouched input.\" ;\n"
        << "    doap:license <https://spdx.org/licenses/GPL-3.0-or-later> ;\n"
        << "    doap:homepage <https://www.zolmerton.com> ;\n"
        << "    doap:maintainer [\n"
        << "        a foaf:Organization ;\n"
        << "        foaf:name \"Zolmerton\" ;\n"
        << "        foaf:homepage <https://www.zolmerton.com>\n"
        << "    ] ;\n"
        << "    doap:release [ doap:revision \"2.0.0\" ] ;\n"
        << "    lv2:minorVersion 0 ;\n"
        << "    lv2:microVersion 0 ;\n"
        << "    lv2:optionalFeature lv2:hardRTCapable , urid:map , opts:options ;\n"
        << "    lv2:extensionData state:interface ;\n"
        << "    ui:ui <" << Lv2Uris::ui << "> ;\n"
        << "    lv2:port [\n";

    writeAudioPort (out, PortLayout::audioInLeft, true, "in_left", "In Left");
    out << "    ] , [\n";
    writeAudioPort (out, PortLayout::audioInRight, true, "in_right", "In Right");
    out << "    ] , [\n";
    writeAudioPort (out, PortLayout::audioOutLeft, false, "out_left", "Out Left");
    out << "    ] , [\n";
    writeAudioPort (out, PortLayout::audioOutRight, false, "out_right", "Out Right");

    // The table's position gives the index: entry i becomes port firstParameter + i.
    for (size_t i = 0; i < table.size(); ++i)
    {
        out << "    ] , [\n";
        writeControlPort (out, table[i], PortLayout::firstParameter + static_cast<std::uint32_t> (i));
    }

    // The host's bypass, declared with the lv2:enabled designation so the host drives it instead
    // of showing it as a parameter.
    out << "    ] , [\n"
        << "        a lv2:InputPort , lv2:ControlPort ;\n"
        << "        lv2:index " << PortLayout::enabled << " ;\n"
        << "        lv2:symbol \"enabled\" ;\n"
        << "        lv2:name \"Enabled\" ;\n"
        << "        lv2:designation lv2:enabled ;\n"
        << "        lv2:default 1 ;\n"
        << "        lv2:minimum 0 ;\n"
        << "        lv2:maximum 1 ;\n"
        << "        lv2:portProperty lv2:toggled , lv2:integer\n";

    // The meter outputs come after the bypass, at firstMeter + i, in the order of
    // MeterPorts::ports.
    for (std::uint32_t i = 0; i < PortLayout::meterCount; ++i)
    {
        out << "    ] , [\n";
        writeMeterPort (out, MeterPorts::ports[i], PortLayout::firstMeter + i);
    }

    out << "    ] .\n\n";

    // The window runs on the ports alone where the host gives neither the instance nor a parent
    // window; the meter's readings come as port events, which the host is asked to send.
    out << "<" << Lv2Uris::ui << ">\n"
        << "    a ui:X11UI ;\n"
        << "    ui:binary <" << binary << "> ;\n"
        << "    lv2:requiredFeature ui:idleInterface ;\n"
        << "    lv2:optionalFeature ui:parent , ui:resize , ui:touch , opts:options , urid:map , "
           "<http://lv2plug.in/ns/ext/instance-access> ;\n"
        << "    lv2:extensionData ui:idleInterface , ui:showInterface ;\n"
        << "    ui:portNotification ";

    // One notification per meter port, joined by commas; the statement is closed after the loop.
    for (std::uint32_t i = 0; i < PortLayout::meterCount; ++i)
        out << (i == 0 ? "" : " , ") << "[\n"
            << "        ui:plugin <" << Lv2Uris::plugin << "> ;\n"
            << "        lv2:symbol \"" << MeterPorts::ports[i].symbol << "\" ;\n"
            << "        ui:protocol ui:floatProtocol\n"
            << "    ]";

    out << " .\n";

    return out.str();
}

// Pairs each preset's values with the table by position and stops at whichever is shorter. Each
// value is written with as many places as its parameter's step has, so the host restores it
// exactly.
std::string presets (const Table& table, const std::vector<Preset>& presets)
{
    std::ostringstream out;
    out << prefixes;

    for (const auto& preset : presets)
    {
        // The label is read as UTF-8 so quoted can escape it as text; the URI uses the same label
        // through presetUri.
        out << "<" << presetUri (preset.label) << ">\n"
            << "    a pset:Preset ;\n"
            << "    lv2:appliesTo <" << Lv2Uris::plugin << "> ;\n"
            << "    rdfs:label " << quoted (juce::String::fromUTF8 (preset.label.c_str())) << " ;\n"
            << "    lv2:port ";

        for (size_t i = 0; i < table.size() && i < preset.values.size(); ++i)
            out << (i == 0 ? "[\n" : " , [\n") << "        lv2:symbol " << quoted (table[i].id) << " ;\n"
                << "        pset:value " << number (preset.values[i], table[i].range.interval) << "\n    ]";

        out << " .\n\n";
    }

    return out.str();
}
} // namespace TurtleWriter
