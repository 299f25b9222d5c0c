#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <string>

// File names on Linux are bytes, not text. The renderer carries every path as a string in which
// each byte that is not part of valid UTF-8 stands as one private code point (U+F780 to U+F7FF,
// the byte plus 0xF700), so the bytes come back exactly when a file is opened, and shows such a
// byte as "\xNN" wherever a path is printed, in text and in JSON alike. A name that really holds
// one of those private code points is taken byte by byte too, so the mapping is exact both ways.
namespace NativePaths
{
juce::String fromBytes (const std::string& bytes);
std::string toBytes (const juce::String& path);
std::string toBytes (const juce::File& file);

// The path for people: each stand-in code point as "\xNN".
juce::String visible (const juce::String& text);

// The file opened by its bytes, or nothing.
std::unique_ptr<juce::InputStream> openForReading (const juce::File& file);
} // namespace NativePaths
