/*
 * Serialises a juce::var into one line of JSON by recursion. writeValue picks the form by the
 * value's type, passes strings to writeString and doubles to writeNumber, and nests arrays and
 * objects with ", " separators.
 */
#include "cli/JsonText.h"

#include "audiofile/NativePaths.h"

#include <cmath>
#include <locale>
#include <sstream>

namespace JsonText
{
namespace
{
void writeString (juce::String& out, const juce::String& text)
{
    out << "\"";
    const auto shown = NativePaths::visible (text);
    for (auto pointer = shown.getCharPointer(); ! pointer.isEmpty();)
    {
        const auto character = pointer.getAndAdvance();
        if (character == '"' || character == '\\')
            out << "\\" << juce::String::charToString (character);
        else if (character < 0x20 || character == 0x7F)
            out << "\\u" << juce::String::toHexString (static_cast<int> (character)).paddedLeft ('0', 4);
        else
            out << juce::String::charToString (character);
    }
    out << "\"";
}

void writeNumber (juce::String& out, double number)
{
    if (! std::isfinite (number))
    {
        out << "null";
        return;
    }
    std::ostringstream text;
    // The classic locale keeps the decimal point a dot whatever the user's locale, and 15
    // significant digits turn 0.1 into "0.1".
    text.imbue (std::locale::classic());
    text.precision (15);
    text << number;
    out << text.str();
}

void writeValue (juce::String& out, const juce::var& value)
{
    // Integers are tested before doubles so they print without a fraction; any other kind of var,
    // such as a method, becomes null.
    if (value.isVoid() || value.isUndefined())
        out << "null";
    else if (value.isBool())
        out << (static_cast<bool> (value) ? "true" : "false");
    else if (value.isInt() || value.isInt64())
        out << juce::String (static_cast<juce::int64> (value));
    else if (value.isDouble())
        writeNumber (out, static_cast<double> (value));
    else if (value.isString())
        writeString (out, value.toString());
    else if (const auto* array = value.getArray())
    {
        out << "[";
        for (int i = 0; i < array->size(); ++i)
        {
            out << (i > 0 ? ", " : "");
            writeValue (out, array->getReference (i));
        }
        out << "]";
    }
    else if (auto* object = value.getDynamicObject())
    {
        out << "{";
        auto first = true;
        // Properties come out in the order the object holds them.
        for (const auto& property : object->getProperties())
        {
            out << (first ? "" : ", ");
            first = false;
            writeString (out, property.name.toString());
            out << ": ";
            writeValue (out, property.value);
        }
        out << "}";
    }
    else
        out << "null";
}
} // namespace

juce::String write (const juce::var& value)
{
    juce::String out;
    writeValue (out, value);
    return out;
}
} // namespace JsonText
